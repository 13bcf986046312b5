/* Embeds the interpreter twice in one process: initialise, import kavlen._kavlen, finalise,
 * initialise again and import again, as an application that restarts its embedded Python does.
 *
 * Usage: reinit SITE_DIR EXERCISE_DIR, where SITE_DIR holds the kavlen package under test and
 * EXERCISE_DIR the module exercise.py, whose run(module) puts the imported module through
 * arithmetic, pickling, a transform, an error with its traceback entry and an iterator.
 * Prints one line per round:
 *   round N: working           Vec2 is a class and exercise.run(module) returned
 *   round N: Type: message     the import raised (ImportError: a clean refusal)
 *   round N: broken: ...       the import gave a module that does not work (a stale module,
 *                              or exercise.run raised: the exception follows)
 * and exits 0 unless the interpreter itself could not be set up or finalised. */
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <stdio.h>
#include <string.h>

/* The pending exception as "TypeName: message" (the exception is cleared). */
static const char* take_error(void) {
    static char text[512];
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    PyObject* message = value ? PyObject_Str(value) : NULL;
    const char* utf8 = message ? PyUnicode_AsUTF8(message) : NULL;
    snprintf(text, sizeof text, "%s: %s", value ? Py_TYPE(value)->tp_name : "?", utf8 ? utf8 : "?");
    Py_XDECREF(message);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    PyErr_Clear();
    return text;
}

/* repr(obj) as UTF-8, in a static buffer. */
static const char* show(PyObject* obj) {
    static char text[256];
    PyObject* repr = PyObject_Repr(obj);
    const char* utf8 = repr ? PyUnicode_AsUTF8(repr) : NULL;
    snprintf(text, sizeof text, "%s", utf8 ? utf8 : take_error());
    Py_XDECREF(repr);
    return text;
}

static void probe(int round) {
    PyObject* module = PyImport_ImportModule("kavlen._kavlen");
    if (!module) {
        printf("round %d: %s\n", round, take_error());
        return;
    }
    PyObject* vec2 = PyObject_GetAttrString(module, "Vec2");
    if (!vec2) {
        printf("round %d: broken: no Vec2 (%s)\n", round, take_error());
    } else if (!PyType_Check(vec2)) {
        printf("round %d: broken: Vec2 is %s\n", round, show(vec2));
    } else {
        PyObject* exercise = PyImport_ImportModule("exercise");
        PyObject* done = exercise ? PyObject_CallMethod(exercise, "run", "O", module) : NULL;
        if (!done)
            printf("round %d: broken: %s\n", round, take_error());
        else
            printf("round %d: working\n", round);
        Py_XDECREF(done);
        Py_XDECREF(exercise);
    }
    Py_XDECREF(vec2);
    Py_DECREF(module);
}

/* Puts a directory first on sys.path; 0 on success. */
static int prepend_path(const char* directory) {
    PyObject* path = PySys_GetObject("path"); /* borrowed */
    PyObject* entry = PyUnicode_DecodeFSDefault(directory);
    int failed = !path || !entry || PyList_Insert(path, 0, entry) < 0;
    Py_XDECREF(entry);
    return failed;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s SITE_DIR EXERCISE_DIR\n", argv[0]);
        return 2;
    }
    setvbuf(stdout, NULL, _IOLBF, 0); /* each line out before a crash could lose it */
    for (int round = 1; round <= 2; ++round) {
        Py_Initialize();
        for (int k = 1; k <= 2; ++k) {
            if (prepend_path(argv[k])) {
                fprintf(stderr, "round %d: cannot put %s on sys.path\n", round, argv[k]);
                return 1;
            }
        }
        probe(round);
        if (Py_FinalizeEx() < 0) {
            fprintf(stderr, "round %d: Py_FinalizeEx failed\n", round);
            return 1;
        }
    }
    return 0;
}
