"""An exact model of the module's extended precision (x87, 64-bit significand),
shared by the tests that check results rounding step by rounding step.

Values are Fractions; ``ext`` rounds one exact result to the nearest 64-bit-
significand value, as every extended-precision operation does. Results are
read back exactly through what Python can see: a component rounded to double,
and its 64-bit significand, which the hash of a swizzle with a zero
(``v.xo``) exposes whole.
"""

import math
from fractions import Fraction

M64 = (1 << 64) - 1


def _exponent(a):
    """e with 2**e <= a < 2**(e + 1), for a positive Fraction."""
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** e > a:
        e -= 1
    return e


def ext(q):
    """Round a rational to the nearest 64-bit-significand value, ties to even."""
    q = Fraction(q)
    if q == 0:
        return Fraction(0)
    a = abs(q)
    unit = Fraction(2) ** (_exponent(a) - 63)
    m = a / unit
    n, rem = divmod(m.numerator, m.denominator)
    half = Fraction(rem, m.denominator)
    if half > Fraction(1, 2) or (half == Fraction(1, 2) and n % 2):
        n += 1
    return (n * unit) if q > 0 else -(n * unit)


def ext_sqrt(q):
    """Correctly rounded extended square root of a non-negative rational."""
    if q == 0:
        return Fraction(0)
    k = (400 - _exponent(q)) // 2
    scaled = q * Fraction(4) ** k
    whole = scaled.numerator // scaled.denominator
    r = math.isqrt(whole)
    sticky = 0 if (r * r == scaled) else 1
    return ext(Fraction(2 * r + sticky, 2) / Fraction(2) ** k)


def significand(q):
    """The 64-bit significand (integer bit included) as a signed int64."""
    if q == 0:
        return 0
    a = abs(q)
    n = a / Fraction(2) ** (_exponent(a) - 63)
    assert n.denominator == 1, "not an extended-precision value"
    return n.numerator - (1 << 64)


def rotl_ratio(num, i, total):
    if i == 0:
        return num
    shift = (64 // total) * i
    r = ((num << shift) & M64) | ((num >> (64 - shift)) & M64)
    return r - (1 << 64) if r >> 63 else r


def model_hash(values):
    h = 0
    for k, c in enumerate(values):
        h ^= rotl_ratio(significand(c), k, len(values))
    return -2 if h == -1 else h


def ext_sum_of_products(pairs):
    """((a0 b0 + a1 b1) + a2 b2) ..., each product and each partial sum rounded."""
    total = None
    for a, b in pairs:
        p = ext(Fraction(a) * Fraction(b))
        total = p if total is None else ext(total + p)
    return total


def exact(values):
    return [Fraction(v) for v in values]


def view(q):
    """What Python can see of one exact model value: the double and the significand."""
    return float(q), significand(q)


def component_views(v):
    """The same for each component of a float vector, read from the vector itself."""
    letters = "xyzw"[: len(v)]
    return [(getattr(v, c), hash(getattr(v, c + "o"))) for c in letters]


def value_of(double, sig):
    """The exact extended value with this double rounding and this significand."""
    if sig == 0 or not math.isfinite(double):
        return Fraction(double)
    unsigned = sig & M64
    e = math.frexp(double)[1]
    for shift in (e - 64, e - 65):  # a value just below a power of two rounds up to it
        q = Fraction(unsigned) * Fraction(2) ** shift
        q = q if double > 0 else -q
        if float(q) == double:
            return q
    raise AssertionError((double, sig))


def components(v):
    """The exact extended components of a float vector."""
    return [value_of(d, s) for d, s in component_views(v)]
