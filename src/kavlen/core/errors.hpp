// Errors that every class raises the same way.
#pragma once

#include "core/common.hpp"

namespace kavlen {

// Deleting any settable attribute ends here.
[[gnu::cold, gnu::noinline]] int property_delete_error() noexcept;

// TypeError: the fixed text of an operation and position followed by format(value, "").
[[gnu::cold, gnu::noinline]] PyObject* overload_error(PyObject* text, PyObject* value) noexcept;

[[gnu::cold, gnu::noinline]] bool argument_type_error(PyObject* value, PyTypeObject* expected, const char* name) noexcept;

// A parameter declared as one of the module's classes takes exactly that class.
inline bool check_argument_type(PyObject* value, PyTypeObject* expected, const char* name) noexcept {
    if (Py_TYPE(value) == expected) [[likely]] return true;
    if (value != Py_None && PyType_IsSubtype(Py_TYPE(value), expected)) return true;
    return argument_type_error(value, expected, name);
}

[[gnu::cold, gnu::noinline]] int subscript_delete_error(PyObject* self) noexcept;

// ZeroDivisionError "integer division by zero"; returns false.
[[gnu::cold, gnu::noinline]] bool zero_division_error() noexcept;

}  // namespace kavlen
