// Shared foundations: the Python C API, the two scalar families and what the code relies on.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace kavlen {

// Float components are x87 80-bit extended precision held in a 16-byte slot.
using py_float = long double;
// Integer components are signed 64-bit and wrap on overflow.
using py_int = int64_t;

static_assert(std::numeric_limits<py_float>::digits == 64, "py_float must be the x87 80-bit format");
static_assert(std::numeric_limits<py_float>::max_exponent == 16384, "py_float must be the x87 80-bit format");
static_assert(sizeof(py_float) == 16, "py_float occupies a 16-byte slot");
static_assert(sizeof(double) == 8 && std::numeric_limits<double>::is_iec559);

// Callback types that CPython takes, spelled once.
using Getter = PyObject* (*)(PyObject*, void*);
using Setter = int (*)(PyObject*, PyObject*, void*);

inline PyObject* new_ref(PyObject* o) noexcept {
    Py_INCREF(o);
    return o;
}

inline PyObject* not_implemented() noexcept { return new_ref(Py_NotImplemented); }

inline PyObject* to_py_bool(bool b) noexcept { return new_ref(b ? Py_True : Py_False); }

// A py_float crosses into Python rounded once to the nearest double.
inline PyObject* to_py_float(py_float v) noexcept { return PyFloat_FromDouble(static_cast<double>(v)); }

inline PyObject* to_py(py_float v) noexcept { return to_py_float(v); }
inline PyObject* to_py(py_int v) noexcept { return PyLong_FromLongLong(v); }

}  // namespace kavlen
