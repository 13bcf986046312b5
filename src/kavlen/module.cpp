// The module frame: entry point, create and exec steps, and the class-registration table.
#include <iterator>

#include "strings.hpp"

namespace kavlen {

PyTypeObject* setup_vec2() noexcept;
PyTypeObject* setup_vec2_iterator() noexcept;
PyTypeObject* setup_vec3() noexcept;
PyTypeObject* setup_vec3_iterator() noexcept;
PyTypeObject* setup_vec4() noexcept;
PyTypeObject* setup_vec4_iterator() noexcept;

namespace {

// All state is process-wide: the classes are static, so one interpreter per process.
int64_t remembered_interpreter = -1;
PyObject* module_record = nullptr;
PyObject* module_namespace = nullptr;

constexpr const char* dot_doc = "Vector dot product";
constexpr const char* cross_doc = "Vector cross product";
constexpr const char* distance_doc = "Equivalent to distance_to()";

struct Docstring {
    const char* slot;
    const char* text;
};

struct ClassRow {
    PyTypeObject* (*setup)() noexcept;
    Docstring docstrings[3];
    wrapperbase descriptions[3];  // module-owned copies of the slot descriptions we document
};

// Registration order is part of the module's contract; later classes join by adding a row.
ClassRow class_rows[] = {
    {setup_vec2, {{"__matmul__", dot_doc}, {"__or__", distance_doc}}, {}},
    {setup_vec2_iterator, {}, {}},
    {setup_vec3, {{"__matmul__", dot_doc}, {"__xor__", cross_doc}, {"__or__", distance_doc}}, {}},
    {setup_vec3_iterator, {}, {}},
    {setup_vec4, {{"__matmul__", dot_doc}, {"__or__", distance_doc}}, {}},
    {setup_vec4_iterator, {}, {}},
};

// Points the slot wrapper's description at a module-owned copy carrying the docstring.
bool attach_docstring(PyTypeObject* type, const Docstring& doc, wrapperbase& copy) noexcept {
    PyObject* attribute = PyObject_GetAttrString(reinterpret_cast<PyObject*>(type), doc.slot);
    if (!attribute) {
        if (!PyErr_ExceptionMatches(PyExc_AttributeError)) return false;
        PyErr_Clear();  // nothing to document; success must not leave an error set
        return true;
    }
    if (Py_IS_TYPE(attribute, &PyWrapperDescr_Type)) {
        auto* descriptor = reinterpret_cast<PyWrapperDescrObject*>(attribute);
        if (descriptor->d_base != &copy) {  // a retried import finds its copy in place
            copy = *descriptor->d_base;
            copy.doc = doc.text;
            descriptor->d_base = &copy;
        }
    }
    Py_DECREF(attribute);
    return true;
}

bool register_class(ClassRow& row, PyObject* name) noexcept {
    PyTypeObject* type = row.setup();
    if (PyType_Ready(type) < 0) return false;
    for (int i = 0; i < 3 && row.docstrings[i].slot; ++i)
        if (!attach_docstring(type, row.docstrings[i], row.descriptions[i])) return false;
    return PyDict_SetItem(module_namespace, name, reinterpret_cast<PyObject*>(type)) == 0;
}

// Major and minor of the running interpreter, from its version string.
void running_version(int& major, int& minor) noexcept {
    const char* text = Py_GetVersion();
    unsigned long number = 0;
    for (int component = 0; component < 4; ++component) {
        unsigned long value = 0;
        while (*text >= '0' && *text <= '9') value = value * 10 + static_cast<unsigned long>(*text++ - '0');
        number |= value << (24 - 8 * component);
        if (*text != '.') break;
        ++text;
    }
    major = static_cast<int>(number >> 24);
    minor = static_cast<int>(number >> 16 & 0xFF);
}

bool check_version() noexcept {
    int major, minor;
    running_version(major, minor);
    if (major == 3 && minor == 10) return true;
    char message[200];
    PyOS_snprintf(message, sizeof(message), "compile time Python version %d.%d of module '%.100s' %s runtime version %d.%d",
                  3, 10, "kavlen._kavlen", "does not match", major, minor);
    return PyErr_WarnEx(PyExc_RuntimeWarning, message, 1) == 0;
}

bool cache_builtin(PyObject* name, PyObject** slot) noexcept {
    PyObject* value = PyObject_GetAttr(builtins.builtins_module, name);
    if (!value) {
        if (PyErr_ExceptionMatches(PyExc_AttributeError)) {
            PyErr_Clear();
            PyErr_Format(PyExc_NameError, "name '%U' is not defined", name);
        }
        return false;
    }
    if (slot) {
        Py_XSETREF(*slot, value);
    } else {
        Py_DECREF(value);
    }
    return true;
}

// Copies one attribute of the import spec; a missing attribute is skipped.
bool copy_spec_attribute(PyObject* spec, PyObject* module_dict, const char* from, const char* to,
                         bool skip_none) noexcept {
    PyObject* value = PyObject_GetAttrString(spec, from);
    if (!value) {
        if (!PyErr_ExceptionMatches(PyExc_AttributeError)) return false;
        PyErr_Clear();
        return true;
    }
    int result = 0;
    if (!(skip_none && value == Py_None)) result = PyDict_SetItemString(module_dict, to, value);
    Py_DECREF(value);
    return result == 0;
}

PyObject* create_module(PyObject* spec, PyModuleDef*) noexcept {
    const int64_t interpreter = PyInterpreterState_GetID(PyThreadState_Get()->interp);
    if (remembered_interpreter == -1) {
        remembered_interpreter = interpreter;
        if (interpreter == -1) return nullptr;
    } else if (interpreter != remembered_interpreter) {
        PyErr_SetString(PyExc_ImportError,
                        "Interpreter change detected - this module can only be loaded into one interpreter per "
                        "process.");
        return nullptr;
    }
    if (module_record) return new_ref(module_record);

    PyObject* name = PyObject_GetAttrString(spec, "name");
    if (!name) return nullptr;
    PyObject* module = PyModule_NewObject(name);
    Py_DECREF(name);
    if (!module) return nullptr;
    PyObject* dict = PyModule_GetDict(module);
    if (!copy_spec_attribute(spec, dict, "loader", "__loader__", false) ||
        !copy_spec_attribute(spec, dict, "origin", "__file__", false) ||
        !copy_spec_attribute(spec, dict, "parent", "__package__", false) ||
        !copy_spec_attribute(spec, dict, "submodule_search_locations", "__path__", true)) {
        Py_DECREF(module);
        return nullptr;
    }
    return module;
}

bool fill_module(PyObject* module) noexcept {
    PyObject* builtins_module = PyImport_AddModule("builtins");
    if (!builtins_module) return false;
    Py_INCREF(builtins_module);
    Py_XSETREF(builtins.builtins_module, builtins_module);
    if (PyModule_AddObjectRef(module, "__builtins__", builtins_module) < 0) return false;
    if (!check_version()) return false;
    if (!create_strings() || !create_constants()) return false;

    PyObject* registry = PyImport_GetModuleDict();
    const int registered = PyDict_Contains(registry, strings.module_name);
    if (registered < 0 || (!registered && PyDict_SetItem(registry, strings.module_name, module) < 0)) return false;

    if (!cache_builtin(strings.staticmethod, &builtins.staticmethod) ||
        !cache_builtin(strings.TypeError, &builtins.type_error) ||
        !cache_builtin(strings.KeyError, &builtins.key_error) || !cache_builtin(strings.StopIteration, nullptr) ||
        !cache_builtin(strings.IndexError, &builtins.index_error))
        return false;

    for (std::size_t i = 0; i < std::size(class_rows); ++i)
        if (!register_class(class_rows[i], strings.class_names[i])) return false;
    return true;
}

int exec_module(PyObject* module) noexcept {
    if (module_record) {
        if (module_record == module) return 0;
        PyErr_SetString(PyExc_RuntimeError,
                        "Module '_kavlen' has already been imported. Re-initialisation is not supported.");
        return -1;
    }
    module_record = new_ref(module);
    module_namespace = new_ref(PyModule_GetDict(module));
    if (fill_module(module)) return 0;
    Py_CLEAR(module_namespace);
    Py_CLEAR(module_record);
    return -1;
}

PyModuleDef_Slot module_slots[] = {
    {Py_mod_create, reinterpret_cast<void*>(&create_module)},
    {Py_mod_exec, reinterpret_cast<void*>(&exec_module)},
    {0, nullptr},
};

PyModuleDef module_definition = {
    PyModuleDef_HEAD_INIT, "_kavlen", nullptr, 0, nullptr, module_slots, nullptr, nullptr, nullptr,
};

}  // namespace
}  // namespace kavlen

extern "C" PyMODINIT_FUNC PyInit__kavlen() { return PyModuleDef_Init(&kavlen::module_definition); }
