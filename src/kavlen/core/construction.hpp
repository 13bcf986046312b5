// The constructor every value class (vector or transform) shares, and its fast path.
#pragma once

#include "core/args.hpp"
#include "core/convert.hpp"
#include "core/members.hpp"

namespace kavlen {

enum class FastPath { NotTaken, Done, Failed };

// One exact number per field (a float or an int; for the integer family an int only): only the
// all-numbers form fits, so no matching is needed. Every type is checked before the first
// conversion, as in the full dispatch.
template <Family F, int Count>
FastPath from_exact_numbers(PyObject* const* args, ScalarOf<F> (&values)[Count]) noexcept {
    for (int k = 0; k < Count; ++k) {
        if (is_plain_number<F>(args[k])) [[likely]] continue;
        if (!PyLong_CheckExact(args[k])) return FastPath::NotTaken;
    }
    for (int k = 0; k < Count; ++k) {
        const auto value = number_from<F>(args[k]);
        if (!value) return FastPath::Failed;
        values[k] = *value;
    }
    return FastPath::Done;
}

// `slot = d` with integer operations and stores for a normal double or a zero: sign, exponent
// rebiased, explicit integer bit, fraction at the top. The plain conversion is an x87 load and
// an 80-bit store, which cost more than these over a transform's dozen fields (over a vector's
// few they do not pay). Subnormals, infinities and NaNs, which the load normalises or quiets,
// still take the plain conversion, so every field gets the bits it would have got.
[[gnu::always_inline]] inline void widen(py_float& slot, const double& d) noexcept {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof(bits));
    const uint64_t biased = bits >> 52 & 0x7ff;
    uint64_t significand = bits << 11 | uint64_t{1} << 63;
    uint64_t sign_exponent = bits >> 63 << 15 | (biased + (16383 - 1023));
    if (((biased + 1) & 0x7fe) == 0) [[unlikely]] {  // zero, subnormal, infinity or NaN
        if (bits << 1 != 0) {
            slot = d;
            return;
        }
        significand = 0;
        sign_exponent = bits >> 63 << 15;
    }
    std::memcpy(&slot, &significand, sizeof(significand));
    std::memcpy(reinterpret_cast<char*>(&slot) + 8, &sign_exponent, sizeof(sign_exponent));
}

// Exact floats, one per field, cannot fail to convert: each is stored as it is read, with no
// dispatch. False, with nothing written, when any argument is not an exact float. `Widened`
// stores them through `widen`.
template <int Count, bool Widened = false>
[[gnu::always_inline]] inline bool store_exact_floats(py_float* fields, PyObject* const* args) noexcept {
    bool floats = true;
    for (int k = 0; k < Count; ++k) floats &= PyFloat_CheckExact(args[k]);
    if (!floats) return false;
    if constexpr (Widened) {
#pragma GCC unroll 12  // a counted loop adds some 5% to a transform's construction
        for (int k = 0; k < Count; ++k) widen(fields[k], PyFloat_AS_DOUBLE(args[k]));
        return true;
    }
    for (int k = 0; k < Count; ++k) fields[k] = PyFloat_AS_DOUBLE(args[k]);
    return true;
}

// __init__ of a class of up to `Class::positions` positional arguments and no keywords.
// `Class::initialise_fast(record, args)` takes the common full set of positions or declines,
// writing nothing; `Class::initialise(record, args, nargs)` writes every field or, failing, none.
template <class Class>
struct Constructor {
    static constexpr Signature signature{"__init__", Signature::Kind::PositionalOnly, 0, Class::positions,
                                         Class::positions};

    static int tp_init(PyObject* self, PyObject* args, PyObject* kwargs) noexcept {
        if (!kwargs && PyTuple_GET_SIZE(args) == Class::positions &&
            Class::initialise_fast(Class::record(self), &PyTuple_GET_ITEM(args, 0))) [[likely]]
            return 0;
        return initialise_otherwise(self, args, kwargs);
    }

private:
    // Kept out of line so that the fast path above needs no stack frame.
    [[gnu::noinline]] static int initialise_otherwise(PyObject* self, PyObject* args, PyObject* kwargs) noexcept {
        return entered<Class::id, "__init__", &initialise>(self, args, kwargs);
    }

    static Status initialise(PyObject* self, PyObject* args, PyObject* kwargs) noexcept {
        const Py_ssize_t nargs = PyTuple_GET_SIZE(args);
        PyObject* const* items = &PyTuple_GET_ITEM(args, 0);
        if ((kwargs && PyDict_GET_SIZE(kwargs)) || nargs > Class::positions) [[unlikely]]
            return argument_error(items, nargs, kwargs);
        return Class::initialise(Class::record(self), items, nargs);
    }

    // A keyword is reported before the count, whatever the positional arguments are.
    [[gnu::cold, gnu::noinline]] static Status argument_error(PyObject* const* items, Py_ssize_t nargs,
                                                              PyObject* kwargs) noexcept {
        PyObject* slots[Class::positions];
        if (reject_keyword_dict(signature.name, kwargs)) parse_arguments(signature, items, nargs, nullptr, slots);
        return -1;
    }
};

}  // namespace kavlen
