// Vector arithmetic on plain component arrays, per scalar family. No Python objects here:
// the vector slots unbox, call these, and box the result.
#pragma once

#include <cmath>

#include "core/convert.hpp"

namespace kavlen {

template <Family F>
struct Arithmetic;

template <>
struct Arithmetic<Family::Float> {
    using Scalar = py_float;
    static Scalar add(Scalar a, Scalar b) noexcept { return a + b; }
    static Scalar subtract(Scalar a, Scalar b) noexcept { return a - b; }
    static Scalar multiply(Scalar a, Scalar b) noexcept { return a * b; }
    static Scalar negate(Scalar a) noexcept { return -a; }  // a sign flip: zero becomes -0.0
    // Float division has no zero test: it gives infinities and NaN as the hardware does.
    static bool can_divide_by(Scalar) noexcept { return true; }
    static Scalar divide(Scalar a, Scalar b) noexcept { return a / b; }
};

// Sums, differences, products and negations wrap modulo 2^64: computed in uint64_t, since
// signed overflow is undefined in C++.
template <>
struct Arithmetic<Family::Int> {
    using Scalar = py_int;
    static Scalar add(Scalar a, Scalar b) noexcept { return wrapped(bits(a) + bits(b)); }
    static Scalar subtract(Scalar a, Scalar b) noexcept { return wrapped(bits(a) - bits(b)); }
    static Scalar multiply(Scalar a, Scalar b) noexcept { return wrapped(bits(a) * bits(b)); }
    static Scalar negate(Scalar a) noexcept { return wrapped(0 - bits(a)); }
    // Checked for every component before anything is computed or written.
    static bool can_divide_by(Scalar b) noexcept { return b != 0; }
    // Truncates toward zero; INT64_MIN / -1 wraps to INT64_MIN instead of trapping.
    static Scalar divide(Scalar a, Scalar b) noexcept { return b == -1 ? negate(a) : a / b; }

private:
    static uint64_t bits(Scalar v) noexcept { return static_cast<uint64_t>(v); }
    static Scalar wrapped(uint64_t v) noexcept { return static_cast<Scalar>(v); }
};

// The products and metrics both families share, in the family's own arithmetic.
template <Family F, int N>
struct VectorMath {
    using Ops = Arithmetic<F>;
    using Scalar = ScalarOf<F>;

    // Left to right: ((a0 b0 + a1 b1) + a2 b2) + ...
    static Scalar dot(const Scalar* a, const Scalar* b) noexcept {
        Scalar sum = Ops::multiply(a[0], b[0]);
        for (int k = 1; k < N; ++k) sum = Ops::add(sum, Ops::multiply(a[k], b[k]));
        return sum;
    }

    static Scalar distance_sqr(const Scalar* a, const Scalar* b) noexcept {
        Scalar d = Ops::subtract(a[0], b[0]);
        Scalar sum = Ops::multiply(d, d);
        for (int k = 1; k < N; ++k) {
            d = Ops::subtract(a[k], b[k]);
            sum = Ops::add(sum, Ops::multiply(d, d));
        }
        return sum;
    }

    // The squares in the family's arithmetic, their sum in extended precision: for integers
    // the squares may wrap but the sum does not.
    static py_float length(const Scalar* a) noexcept {
        py_float sum = convert_scalar<py_float>(Ops::multiply(a[0], a[0]));
        for (int k = 1; k < N; ++k) sum += convert_scalar<py_float>(Ops::multiply(a[k], a[k]));
        return sqrtl(sum);
    }

    static void cross(Scalar* out, const Scalar* u, const Scalar* v) noexcept
        requires(N == 3)
    {
        const auto term = [](Scalar a, Scalar b, Scalar c, Scalar d) { return Ops::subtract(Ops::multiply(a, b), Ops::multiply(c, d)); };
        out[0] = term(u[1], v[2], u[2], v[1]);
        out[1] = term(u[2], v[0], u[0], v[2]);
        out[2] = term(u[0], v[1], u[1], v[0]);
    }
};

}  // namespace kavlen
