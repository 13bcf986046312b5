// Conversions of Python numbers into the module's scalars, and between the two scalar families.
#pragma once

#include <optional>

#include "core/classes.hpp"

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

// A dispatch "number": for the float family a float or an int, subclasses (bool) included;
// for the integer family an int or int subclass, never a float.
template <Family F>
inline bool is_number(PyObject* o) noexcept {
    if constexpr (F == Family::Float)
        return PyFloat_CheckExact(o) || PyLong_CheckExact(o) || PyFloat_Check(o) || PyLong_Check(o);
    else
        return PyLong_Check(o);
}

// The number each family meets most (an exact float, an exact int), tested first on hot paths.
template <Family F>
inline bool is_plain_number(PyObject* o) noexcept {
    if constexpr (F == Family::Float)
        return PyFloat_CheckExact(o);
    else
        return PyLong_CheckExact(o);
}

// integer_from<64> with the exact int read inline: the common case of every integer conversion.
// (The host's conversion to C long, which is 64 bits here, words the OverflowError.)
inline std::optional<int64_t> int64_from(PyObject* o) noexcept {
    static_assert(sizeof(long) == sizeof(int64_t));
    if (PyLong_CheckExact(o)) [[likely]] {
        const long value = PyLong_AsLong(o);
        if (value == -1 && PyErr_Occurred()) [[unlikely]] return std::nullopt;
        return value;
    }
    return integer_from<64>(o);
}

// A number as dispatch takes it: the float family's numbers are doubles until they meet an
// extended value, which keeps them in a register rather than an 80-bit slot in memory.
template <Family F>
using NumberOf = std::conditional_t<F == Family::Float, double, py_int>;

// A dispatch number's value, once its form is chosen.
template <Family F>
inline std::optional<NumberOf<F>> number_from(PyObject* o) noexcept {
    if constexpr (F == Family::Float) {
        if (PyFloat_CheckExact(o)) [[likely]] return PyFloat_AS_DOUBLE(o);
        const double d = PyLong_CheckExact(o) ? PyLong_AsDouble(o) : PyFloat_AsDouble(o);
        if (d == -1.0 && PyErr_Occurred()) return std::nullopt;
        return d;
    } else {
        return int64_from(o);
    }
}

// Outside dispatch (assignments): any float-convertible object, or any object with __int__.
template <Family F>
inline std::optional<ScalarOf<F>> assigned_from(PyObject* o) noexcept {
    if constexpr (F == Family::Float)
        return float_from(o);
    else
        return int64_from(o);
}

// Between the families: int to extended is exact; extended to int truncates toward zero, and
// what has no int64 value (NaN, infinities, out of range) becomes INT64_MIN by an explicit test.
template <class To, class From>
constexpr To convert_scalar(From v) noexcept {
    if constexpr (std::is_same_v<To, py_int> && std::is_same_v<From, py_float>) {
        if (!(v > -9223372036854775809.0L && v < 9223372036854775808.0L)) return INT64_MIN;
        return static_cast<py_int>(v);
    } else {
        return static_cast<To>(v);
    }
}

}  // namespace kavlen
