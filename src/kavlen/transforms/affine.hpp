// Affine math on plain rows, shared by both dimensions. No Python objects here: the transform
// slots unbox, call these and box the result. Everything is extended precision, each product
// and each sum rounded once, sums taken left to right; callers never pass an output that
// aliases an input.
#pragma once

#include "transforms/record.hpp"

namespace kavlen {

// The linear part applied to p: out[j] = ((p0 row0[j] + p1 row1[j]) + p2 row2[j]).
template <int N>
void apply_linear(const Rows<N>& t, const py_float (&p)[N], py_float (&out)[N]) noexcept {
    for (int j = 0; j < N; ++j) {
        py_float sum = p[0] * t[0][j];
        for (int k = 1; k < N; ++k) sum += p[k] * t[k][j];
        out[j] = sum;
    }
}

// The point p mapped: the linear part, then the origin added last.
template <int N>
void map_point(const Rows<N>& t, const py_float (&p)[N], py_float (&out)[N]) noexcept {
    apply_linear(t, p, out);
    for (int j = 0; j < N; ++j) out[j] += t[N][j];
}

// t after u (u applied first): u's axes carried through t's linear part, u's origin mapped by t.
template <int N>
void compose(const Rows<N>& t, const Rows<N>& u, Rows<N>& out) noexcept {
    for (int i = 0; i < N; ++i) apply_linear(t, u[i], out[i]);
    map_point(t, u[N], out[N]);
}

// The inverse from the adjugate of the linear part (row i of `adjugate` becomes axis i once
// divided by the determinant). No test for a zero determinant: a singular transform gives
// infinities and NaN, as the hardware does.
template <int N>
void invert(const Rows<N>& t, const py_float (&adjugate)[N][N], Rows<N>& out) noexcept {
    py_float determinant = adjugate[0][0] * t[0][0];
    for (int k = 1; k < N; ++k) determinant += adjugate[0][k] * t[k][0];
    const py_float reciprocal = 1 / determinant;
    for (int i = 0; i < N; ++i)
        for (int k = 0; k < N; ++k) out[i][k] = adjugate[i][k] * reciprocal;
    apply_linear(out, t[N], out[N]);  // the new axes, already divided, carry the old origin
    for (int j = 0; j < N; ++j) out[N][j] = -out[N][j];
}

// v * t: v relative to t's origin, measured along each axis of t as a dot product.
template <int N>
void project(const Rows<N>& t, const py_float (&v)[N], py_float (&out)[N]) noexcept {
    py_float d[N];
    for (int k = 0; k < N; ++k) d[k] = v[k] - t[N][k];
    for (int i = 0; i < N; ++i) {
        py_float sum = d[0] * t[i][0];
        for (int k = 1; k < N; ++k) sum += d[k] * t[i][k];
        out[i] = sum;
    }
}

}  // namespace kavlen
