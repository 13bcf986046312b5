/* Embeds the interpreter twice in one process: initialise, import kavlen._kavlen, finalise,
 * initialise again and import again, as an application that restarts its embedded Python does.
 *
 * Usage: reinit SITE_DIR, where SITE_DIR holds the kavlen package under test.
 * Prints one line per round:
 *   round N: working           Vec2 is a class and Vec2(1, 2) + Vec2(3, 4) is Vec2(4.0, 6.0)
 *   round N: Type: message     the import raised (ImportError: a clean refusal)
 *   round N: broken: ...       the import gave a module that does not work (a stale module,
 *                              an exception or a wrong sum)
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
        PyObject* a = PyObject_CallFunction(vec2, "ii", 1, 2);
        PyObject* b = a ? PyObject_CallFunction(vec2, "ii", 3, 4) : NULL;
        PyObject* sum = b ? PyNumber_Add(a, b) : NULL;
        if (!sum)
            printf("round %d: broken: Vec2(1, 2) + Vec2(3, 4) raised %s\n", round, take_error());
        else if (strcmp(show(sum), "Vec2(4.0, 6.0)") != 0)
            printf("round %d: broken: Vec2(1, 2) + Vec2(3, 4) is %s\n", round, show(sum));
        else
            printf("round %d: working\n", round);
        Py_XDECREF(sum);
        Py_XDECREF(b);
        Py_XDECREF(a);
    }
    Py_XDECREF(vec2);
    Py_DECREF(module);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s SITE_DIR\n", argv[0]);
        return 2;
    }
    setvbuf(stdout, NULL, _IOLBF, 0); /* each line out before a crash could lose it */
    for (int round = 1; round <= 2; ++round) {
        Py_Initialize();
        PyObject* path = PySys_GetObject("path"); /* borrowed */
        PyObject* site = PyUnicode_DecodeFSDefault(argv[1]);
        if (!path || !site || PyList_Insert(path, 0, site) < 0) {
            fprintf(stderr, "round %d: cannot put %s on sys.path\n", round, argv[1]);
            return 1;
        }
        Py_DECREF(site);
        probe(round);
        if (Py_FinalizeEx() < 0) {
            fprintf(stderr, "round %d: Py_FinalizeEx failed\n", round);
            return 1;
        }
    }
    return 0;
}
