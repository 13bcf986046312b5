// The hash fold shared by every vector and transform.
#pragma once

#include "core/common.hpp"

namespace kavlen {

// The low 64 bits of the 80-bit value: its significand with the explicit integer bit.
// (x86 is little-endian: the significand is the first 8 bytes of the slot.)
inline py_int bitcast_float(py_float f) noexcept {
    py_int significand;
    std::memcpy(&significand, &f, sizeof(significand));
    return significand;
}

// True when two extended values have the same 80 bits and are not NaN, which makes them equal.
// Read as integers: an x87 load of an 80-bit value costs several integer loads.
inline bool same_bits_not_nan(const py_float& a, const py_float& b) noexcept {
    uint64_t significand_a, significand_b;
    uint16_t exponent_a, exponent_b;  // sign and exponent, after the significand
    std::memcpy(&significand_a, &a, 8);
    std::memcpy(&significand_b, &b, 8);
    std::memcpy(&exponent_a, reinterpret_cast<const char*>(&a) + 8, 2);
    std::memcpy(&exponent_b, reinterpret_cast<const char*>(&b) + 8, 2);
    return significand_a == significand_b && exponent_a == exponent_b && (exponent_a & 0x7fff) != 0x7fff;
}

// A left rotation only when bit 63 is clear: the right half shifts arithmetically,
// so a set sign bit smears ones into the top bits (stored hashes depend on this).
inline py_int rotl_ratio(py_int num, int i, int total) noexcept {
    const int shift = (64 / total) * i;
    if (i == 0) return num;
    const auto left = static_cast<py_int>(static_cast<uint64_t>(num) << shift);
    return left | (num >> (64 - shift));
}

inline py_int hash_bits(py_float f) noexcept { return bitcast_float(f); }
inline py_int hash_bits(py_int i) noexcept { return i; }

// XOR of the rotated fields; -1 is reserved by CPython for errors.
template <class Scalar>
inline Py_hash_t hash_fields(const Scalar* fields, int count) noexcept {
    py_int h = 0;
    for (int k = 0; k < count; ++k) h ^= rotl_ratio(hash_bits(fields[k]), k, count);
    return h == -1 ? -2 : static_cast<Py_hash_t>(h);
}

}  // namespace kavlen
