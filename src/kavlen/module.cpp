// The module frame: entry point, create and exec steps, and the class-registration table.
#include <array>
#include <utility>

#include "core/module_state.hpp"
#include "core/traceback.hpp"
#include "pickling/pickling.hpp"

namespace kavlen {

namespace {

// All state is process-wide: the classes are static, so one interpreter per process.
int64_t remembered_interpreter = -1;

struct ClassRow {
    ClassId id;
    const ClassRegistration& (*registration)() noexcept;
};

// Every class of the table, in registration order.
constexpr auto class_rows = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<ClassRow, class_count>{ClassRow{ClassId(I), &registration<ClassId(I)>}...};
}(std::make_index_sequence<class_count>{});

bool register_class(const ClassRow& row) noexcept {
    const ClassRegistration& steps = row.registration();
    PyTypeObject* type = steps.prepare();
    if (!type || PyType_Ready(type) < 0) return false;
    if (steps.readied && !steps.readied(type)) return false;
    if (PyDict_SetItem(module_state.namespace_, class_constants(row.id).name, reinterpret_cast<PyObject*>(type)) < 0)
        return false;
    return install_pickling(row.id);
}

bool complete_class(const ClassRow& row) noexcept {
    const ClassRegistration& steps = row.registration();
    return !steps.completed || steps.completed(&class_type(row.id));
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
                  3, 10, module_name.data(), "does not match", major, minor);
    return PyErr_WarnEx(PyExc_RuntimeWarning, message, 1) == 0;
}

// Caches one builtin at import; a missing name is a NameError. An exception slot whose builtin
// was replaced by something that is not an exception class keeps the host's own class, since
// raising a non-class would turn every later error into a SystemError.
bool cache_builtin(PyObject* name, PyObject** slot, PyObject* host_exception = nullptr) noexcept {
    PyObject* value = PyObject_GetAttr(module_state.builtins.builtins_module, name);
    if (!value) {
        if (PyErr_ExceptionMatches(PyExc_AttributeError)) {
            PyErr_Clear();
            PyErr_Format(PyExc_NameError, "name '%U' is not defined", name);
        }
        return false;
    }
    if (host_exception && !PyExceptionClass_Check(value)) Py_SETREF(value, new_ref(host_exception));
    if (slot) {
        Py_XSETREF(*slot, value);
    } else {
        Py_DECREF(value);
    }
    return true;
}

// Set once the interpreter is finalised (Py_FinalizeEx), after which the recorded module and
// everything cached from that interpreter are dead. Nothing is dropped at exit, so that an
// ordinary process ends with all of it still reachable.
bool interpreter_finalised = false;

void note_finalisation() noexcept { interpreter_finalised = true; }

// An embedding program that initialises Python again gets a new module, not the cleared one.
// The old references are dropped, not released: the interpreter that owned them is gone. The
// classes stay readied and serve the new module.
void forget_finalised_interpreter() noexcept {
    interpreter_finalised = false;
    remembered_interpreter = -1;
    forget_module_state();
    forget_traceback_entries();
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
    if (interpreter_finalised) forget_finalised_interpreter();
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
    if (module_state.module) return new_ref(module_state.module);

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
    Builtins& builtins = module_state.builtins;
    PyObject* builtins_module = PyImport_AddModule("builtins");
    if (!builtins_module) return false;
    Py_INCREF(builtins_module);
    Py_XSETREF(builtins.builtins_module, builtins_module);
    if (PyModule_AddObjectRef(module, "__builtins__", builtins_module) < 0) return false;
    if (!check_version()) return false;
    if (!create_module_state() || !create_pickling_constants()) return false;

    const Names& names = module_state.names;
    PyObject* registry = PyImport_GetModuleDict();
    const int registered = PyDict_Contains(registry, names.module_name);
    if (registered < 0 || (!registered && PyDict_SetItem(registry, names.module_name, module) < 0)) return false;

    if (!cache_builtin(names.staticmethod, &builtins.staticmethod) ||
        !cache_builtin(names.TypeError, &builtins.type_error, PyExc_TypeError) ||
        !cache_builtin(names.KeyError, &builtins.key_error, PyExc_KeyError) ||
        !cache_builtin(names.StopIteration, nullptr) ||
        !cache_builtin(names.IndexError, &builtins.index_error, PyExc_IndexError))
        return false;

    for (const ClassRow& row : class_rows)
        if (!register_class(row)) return false;
    for (const ClassRow& row : class_rows)
        if (!complete_class(row)) return false;
    // The reconstruction functions come last, in class order, once every class is complete.
    for (const ClassRow& row : class_rows)
        if (!bind_reconstruction_function(row.id)) return false;
    return true;
}

int exec_module(PyObject* module) noexcept {
    if (module_state.module) {
        if (module_state.module == module) return 0;
        PyErr_SetString(PyExc_RuntimeError,
                        "Module '_kavlen' has already been imported. Re-initialisation is not supported.");
        return -1;
    }
    module_state.module = new_ref(module);
    module_state.namespace_ = new_ref(PyModule_GetDict(module));
    if (fill_module(module) && Py_AtExit(note_finalisation) == 0) return 0;
    if (!PyErr_Occurred()) PyErr_SetString(PyExc_ImportError, "kavlen._kavlen: no room for an exit handler");
    Py_CLEAR(module_state.namespace_);
    Py_CLEAR(module_state.module);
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
