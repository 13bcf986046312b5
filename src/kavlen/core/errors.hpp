// Errors that every class raises the same way.
#pragma once

#include "core/common.hpp"

namespace kavlen {

// Deleting any settable attribute ends here.
[[gnu::cold, gnu::noinline]] int property_delete_error() noexcept;

// TypeError: the fixed text of an operation and position followed by format(value, "").
[[gnu::cold, gnu::noinline]] PyObject* overload_error(PyObject* text, PyObject* value) noexcept;

[[gnu::cold, gnu::noinline]] bool argument_type_error(PyObject* value, PyTypeObject* expected, const char* name) noexcept;

// A parameter declared as one of the module's classes takes exactly that class (none of them
// can be subclassed). Its refusal adds no traceback entry: a body returns `no_entry` for it.
inline bool check_argument_type(PyObject* value, PyTypeObject* expected, const char* name) noexcept {
    if (Py_TYPE(value) == expected) [[likely]] return true;
    return argument_type_error(value, expected, name);
}

[[gnu::cold, gnu::noinline]] int subscript_delete_error(PyObject* self) noexcept;

// ZeroDivisionError "integer division by zero"; returns false.
[[gnu::cold, gnu::noinline]] bool zero_division_error() noexcept;

}  // namespace kavlen
