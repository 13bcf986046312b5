// Affine math on plain rows, shared by both dimensions. No Python objects here: the transform
// slots unbox, call these and box the result. Everything is extended precision, each product
// and each sum rounded once, sums taken left to right. An output never aliases an input
// (`__restrict`): otherwise every 80-bit store would force the inputs to be loaded again, and
// those loads and stores, not the arithmetic, are what the x87 unit spends its time on.
#pragma once

#include <utility>

#include "records/transform_record.hpp"

namespace kavlen {

// The linear part applied to p, out[j] = ((p0 row0[j] + p1 row1[j]) + p2 row2[j]), and for a
// point the origin added last: each result is stored once, complete.
template <int N, bool Point>
void apply(const Rows<N>& __restrict t, const py_float (&__restrict p)[N], py_float (&__restrict out)[N]) noexcept {
    for (int j = 0; j < N; ++j) {
        py_float sum = p[0] * t[0][j];
        for (int k = 1; k < N; ++k) sum += p[k] * t[k][j];
        if constexpr (Point) sum += t[N][j];
        out[j] = sum;
    }
}

template <int N>
void apply_linear(const Rows<N>& __restrict t, const py_float (&__restrict p)[N], py_float (&__restrict out)[N]) noexcept {
    apply<N, false>(t, p, out);
}

template <int N>
void map_point(const Rows<N>& __restrict t, const py_float (&__restrict p)[N], py_float (&__restrict out)[N]) noexcept {
    apply<N, true>(t, p, out);
}

// t after u (u applied first): u's axes carried through t's linear part, u's origin mapped by t.
// Out of line, as the inverse: inlined into its caller, the 3D product runs slower.
template <int N>
[[gnu::noinline]] void compose(const Rows<N>& __restrict t, const Rows<N>& __restrict u, Rows<N>& __restrict out) noexcept {
    for (int i = 0; i < N; ++i) apply_linear(t, u[i], out[i]);
    map_point(t, u[N], out[N]);
}

// The inverse: the adjugate of the linear part over the determinant, the origin carried back.
// `Adjugate::entry<I, K>(t)` is entry K of row I, which becomes axis I once divided. No test
// for a zero determinant: a singular transform gives infinities and NaN, as the hardware does.
// Each 80-bit store costs several products, so every field is stored once, as it is final.
// Out of line: inlined into its caller, the 3D inverse spills.
template <class Adjugate, int N>
[[gnu::noinline]] void invert(const Rows<N>& __restrict t, Rows<N>& __restrict out) noexcept {
    const auto for_each_index = [](auto body) {
        [&]<int... K>(std::integer_sequence<int, K...>) { (body(std::integral_constant<int, K>{}), ...); }(
            std::make_integer_sequence<int, N>{});
    };
    // The adjugate's first row gives the determinant too. Each of its terms joins the sum as
    // soon as it is made: with fewer values live at once, none of them is spilled to memory.
    py_float first[N], determinant = 0;
    for_each_index([&](auto k) {
        first[k] = Adjugate::template entry<0, k>(t);
        if constexpr (k == 0)
            determinant = first[k] * t[k][0];
        else
            determinant += first[k] * t[k][0];
    });
    const py_float reciprocal = 1 / determinant;
    for (int k = 0; k < N; ++k) out[0][k] = first[k] * reciprocal;
    for_each_index([&](auto i) {
        if constexpr (i > 0) for_each_index([&](auto k) { out[i][k] = Adjugate::template entry<i, k>(t) * reciprocal; });
    });
    for (int j = 0; j < N; ++j) {  // the new axes, already divided, carry the old origin back
        py_float sum = t[N][0] * out[0][j];
        for (int k = 1; k < N; ++k) sum += t[N][k] * out[k][j];
        out[N][j] = -sum;
    }
}

}  // namespace kavlen
