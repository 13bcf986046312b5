// The integer conversion at 64, 32 and 16 bits.
#include "core/convert.hpp"

namespace kavlen {

template <int Bits>
std::optional<int64_t> integer_from(PyObject* o) noexcept {
    PyObject* number = o;
    // Ints and their subclasses are read as they are; anything else goes through nb_int alone.
    if (!PyLong_Check(o)) {
        PyNumberMethods* nb = Py_TYPE(o)->tp_as_number;
        if (!nb || !nb->nb_int) {
            PyErr_SetString(PyExc_TypeError, "an integer is required");
            return std::nullopt;
        }
        number = nb->nb_int(o);
        if (!number) return std::nullopt;
        if (!PyLong_CheckExact(number)) {
            if (!PyLong_Check(number)) {
                PyErr_Format(PyExc_TypeError, "__%.4s__ returned non-%.4s (type %.200s)", "int", "int",
                             Py_TYPE(number)->tp_name);
                Py_DECREF(number);
                return std::nullopt;
            }
            // An int subclass returned from __int__ is accepted with a warning. When warnings are
            // raised as errors, the conversion fails along with it.
            if (PyErr_WarnFormat(PyExc_DeprecationWarning, 1,
                                 "__int__ returned non-int (type %.200s).  The ability to return an instance of a "
                                 "strict subclass of int is deprecated, and may be removed in a future version of "
                                 "Python.",
                                 Py_TYPE(number)->tp_name) < 0) {
                Py_DECREF(number);
                return std::nullopt;
            }
        }
    }
    const long value = PyLong_AsLong(number);  // 64 bits here; its OverflowError is the host's wording
    // The reference from nb_int is dropped before the error test; the pending exception is
    // unaffected.
    if (number != o) Py_DECREF(number);
    if (value == -1 && PyErr_Occurred()) return std::nullopt;
    // Narrower widths are range-checked after the 64-bit read. For example, 40000 at 16 bits
    // exceeds 32767 and raises an OverflowError worded for short.
    if constexpr (Bits == 32) {
        if (value < INT32_MIN || value > INT32_MAX) {
            PyErr_SetString(PyExc_OverflowError, "value too large to convert to int");
            return std::nullopt;
        }
    } else if constexpr (Bits == 16) {
        if (value < INT16_MIN || value > INT16_MAX) {
            PyErr_SetString(PyExc_OverflowError, "value too large to convert to short");
            return std::nullopt;
        }
    }
    return value;
}

// The three widths the header declares extern are instantiated here, so other units link against
// these.
template std::optional<int64_t> integer_from<64>(PyObject*) noexcept;
template std::optional<int64_t> integer_from<32>(PyObject*) noexcept;
template std::optional<int64_t> integer_from<16>(PyObject*) noexcept;

}  // namespace kavlen
