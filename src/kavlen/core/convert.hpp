// Conversions of Python numbers into the module's scalars.
#pragma once

#include <optional>

#include "core/common.hpp"

namespace kavlen {

// Python's float conversion in double precision, widened exactly.
inline std::optional<py_float> float_from(PyObject* o) noexcept {
    if (PyFloat_CheckExact(o)) [[likely]] return static_cast<py_float>(PyFloat_AS_DOUBLE(o));
    const double d = PyFloat_AsDouble(o);
    if (d == -1.0 && PyErr_Occurred()) return std::nullopt;
    return static_cast<py_float>(d);
}

// __int__ only (an index or float conversion alone is refused), at 64, 32 or 16 bits.
template <int Bits>
std::optional<int64_t> integer_from(PyObject* o) noexcept;

extern template std::optional<int64_t> integer_from<64>(PyObject*) noexcept;
extern template std::optional<int64_t> integer_from<32>(PyObject*) noexcept;
extern template std::optional<int64_t> integer_from<16>(PyObject*) noexcept;

// A dispatch "number" of the float family: a float or an int, subclasses included.
inline bool is_float_family_number(PyObject* o) noexcept {
    return PyFloat_CheckExact(o) || PyLong_CheckExact(o) || PyFloat_Check(o) || PyLong_Check(o);
}

// A dispatch "number" of the integer family: an int or int subclass, never a float.
inline bool is_int_family_number(PyObject* o) noexcept { return PyLong_Check(o); }

}  // namespace kavlen
