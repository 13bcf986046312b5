// The error paths every class shares.
#include "core/errors.hpp"
#include "core/module_state.hpp"

namespace kavlen {

// Every property deletion, whatever the property, reports NotImplementedError with the text
// "__del__" and returns -1, the failure value of a setter slot.
int property_delete_error() noexcept {
    PyErr_SetString(PyExc_NotImplementedError, "__del__");
    return -1;
}

PyObject* overload_error(PyObject* text, PyObject* value) noexcept {
    // A str shows as itself; anything else as format(value, ""), whose own errors win.
    PyObject* shown = PyUnicode_CheckExact(value) ? new_ref(value) : PyObject_Format(value, module_state.texts.empty);
    // When format() fails, its own exception stays set and is not replaced by the TypeError.
    if (!shown) return nullptr;
    PyObject* message = PyUnicode_Concat(text, shown);
    Py_DECREF(shown);
    if (!message) return nullptr;
    // The TypeError raised is the one cached in module_state.builtins, so the module state must be
    // filled before any overload error can be reported.
    PyErr_SetObject(module_state.builtins.type_error, message);
    Py_DECREF(message);
    // Always null, so a body can return this call directly as its failed result.
    return nullptr;
}

bool argument_type_error(PyObject* value, PyTypeObject* expected, const char* name) noexcept {
    PyErr_Format(PyExc_TypeError, "Argument '%.200s' has incorrect type (expected %.200s, got %.200s)", name,
                 expected->tp_name, Py_TYPE(value)->tp_name);
    return false;
}

int subscript_delete_error(PyObject* self) noexcept {
    PyErr_Format(PyExc_NotImplementedError, "Subscript deletion not supported by %.200s", Py_TYPE(self)->tp_name);
    return -1;
}

// Returns false with the exception set, so a caller can return the call's value straight away.
bool zero_division_error() noexcept {
    PyErr_SetString(PyExc_ZeroDivisionError, "integer division by zero");
    return false;
}

}  // namespace kavlen
