/*
 * Runs steps on a class that has already been readied. One step gives a slot's wrapper descriptor
 * a docstring of its own by pointing it at a caller-owned copy of the shared slot description. The
 * other replaces a method in the class dict with a builtin bound to nothing, wrapped by the
 * module's staticmethod.
 */
#include "core/class_setup.hpp"

#include "core/module_state.hpp"

namespace kavlen {

bool attach_docstring(PyTypeObject* type, const char* slot, const char* text, wrapperbase& copy) noexcept {
    PyObject* attribute = PyObject_GetAttrString(reinterpret_cast<PyObject*>(type), slot);
    if (!attribute) return false;
    if (Py_IS_TYPE(attribute, &PyWrapperDescr_Type)) {
        auto* descriptor = reinterpret_cast<PyWrapperDescrObject*>(attribute);
        if (descriptor->d_base != &copy) {  // a retried import finds its copy in place
            // The copy keeps every other field of the shared description, so only the docstring
            // differs.
            copy = *descriptor->d_base;
            copy.doc = text;
            descriptor->d_base = &copy;
        }
    }
    Py_DECREF(attribute);
    return true;
}

bool make_static_method(PyTypeObject* type, PyObject* name) noexcept {
    PyMethodDef* method = type->tp_methods;
    while (method->ml_name && PyUnicode_CompareWithASCIIString(name, method->ml_name) != 0) ++method;
    if (!method->ml_name) {
        PyErr_Format(PyExc_SystemError, "%s has no method %U", type->tp_name, name);
        return false;
    }
    PyObject* function = PyCMethod_New(method, nullptr, module_state.names.module_name, nullptr);
    if (!function) return false;
    PyObject* static_method = PyObject_CallOneArg(module_state.builtins.staticmethod, function);
    Py_DECREF(function);
    if (!static_method) return false;
    const int stored = PyDict_SetItem(type->tp_dict, name, static_method);
    Py_DECREF(static_method);
    if (stored < 0) return false;
    // tp_dict was written directly, so the type is told it changed and its attribute caches are
    // refreshed.
    PyType_Modified(type);
    return true;
}

}  // namespace kavlen
