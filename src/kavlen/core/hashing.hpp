// The hash fold shared by every vector and transform.
#pragma once

#include <emmintrin.h>

#include <utility>

#include "core/common.hpp"

namespace kavlen {

// The low 64 bits of the 80-bit value: its significand with the explicit integer bit.
// (x86 is little-endian: the significand is the first 8 bytes of the slot.)
inline py_int bitcast_float(py_float f) noexcept {
    py_int significand;
    std::memcpy(&significand, &f, sizeof(significand));
    return significand;
}

// True when every a[K] has the same 80 bits as b[K] and none is a NaN or an infinity
// (exponent all ones), which makes them pairwise equal. A slot's 10 value bytes are compared
// as bytes, in SSE registers: an x87 load of an 80-bit value costs several integer loads.
template <int... K>
[[gnu::always_inline]] inline bool same_finite_extended(const py_float* a, const py_float* b,
                                                        std::integer_sequence<int, K...>) noexcept {
    const __m128i exponent_bits = _mm_set_epi16(0, 0, 0, 0x7fff, 0, 0, 0, 0);  // bytes 8 and 9
    const __m128i all_ones_exponent = _mm_set_epi16(1, 1, 1, 0x7fff, 1, 1, 1, 1);  // no other lane matches
    __m128i same = _mm_set1_epi8(-1), special = _mm_setzero_si128();
    const auto compare = [&](const py_float& x, const py_float& y) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&x));
        same = _mm_and_si128(same, _mm_cmpeq_epi8(bytes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&y))));
        special = _mm_or_si128(special, _mm_cmpeq_epi16(_mm_and_si128(bytes, exponent_bits), all_ones_exponent));
    };
    (compare(a[K], b[K]), ...);
    constexpr int value_bytes = 0x3ff;  // the first 10 bytes of a slot; the rest is padding
    return (_mm_movemask_epi8(_mm_andnot_si128(special, same)) & value_bytes) == value_bytes;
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
