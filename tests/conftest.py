"""What every test module shares: the table of the module's classes, the helpers that
read and build vectors, the number-like test doubles, the hypothesis profile of CI runs
and the skip for tests that pin free-list reuse.

Test modules import these names with ``from conftest import ...``.
"""

import math
import os
from dataclasses import dataclass
from fractions import Fraction
from typing import Optional

import pytest
from hypothesis import settings
from hypothesis import strategies as st

from kavlen import _kavlen

# CI (which sets CI=true) draws the same examples on every run, so that a failure there
# reproduces with `CI=true python3.10 -m pytest ...`; a shared CI machine is too slow for deadlines.
settings.register_profile("ci", derandomize=True, database=None, print_blob=True, deadline=None)
if os.environ.get("CI") == "true":
    settings.load_profile("ci")

# The sanitizer stage builds the module with KAVLEN_FREE_LISTS=OFF and says so through the
# environment variable of the same name; a test that pins free-list reuse is skipped then.
FREE_LISTS = os.environ.get("KAVLEN_FREE_LISTS", "1") != "0"
free_lists = pytest.mark.skipif(not FREE_LISTS, reason="free lists are off in this build (KAVLEN_FREE_LISTS=0)")


def pytest_report_header(config):
    profile = "ci, derandomized" if os.environ.get("CI") == "true" else "default"
    reuse = "run" if FREE_LISTS else "skipped (KAVLEN_FREE_LISTS=0)"
    return [f"hypothesis profile: {profile}; free-list reuse tests: {reuse}"]


# ---------------------------------------------------------------------------
# The class table


@dataclass(frozen=True)
class Row:
    """One class of the module and what the tests need to know of it."""

    cls: type
    family: str  # "float" or "int": what a component holds
    size: int  # the number of components; a transform's dimension
    iterator: Optional[type]  # the class of iter(instance); None for a class without one
    cross: bool = False  # has the cross product `^`

    @property
    def name(self):
        return self.cls.__name__

    @property
    def letters(self):
        return "xyzw"[: self.size]

    @property
    def is_vector(self):
        return self.iterator is not None

    @property
    def point(self):
        """The float vector class a transform maps."""
        return POINT[self.cls]

    @property
    def row_names(self):
        """A transform's rows as properties: its axes, then its origin."""
        return ("x", "y", "z")[: self.size] + ("origin",)

    @property
    def field_count(self):
        """A transform's fields: an axis per dimension and the origin."""
        return self.size * (self.size + 1)

    @property
    def typed_operators(self):
        """The binary operators whose right operand must be an instance of the class."""
        return ("@", "|", "^") if self.cross else ("@", "|")

    def __repr__(self):
        return self.name


# In the order the module registers them. A new class is one more row: the integer
# vectors with family "int", the transforms with no iterator class.
CLASSES = [
    Row(_kavlen.Vec2, "float", 2, _kavlen._Vec2iterator),
    Row(_kavlen.Vec3, "float", 3, _kavlen._Vec3iterator, cross=True),
    Row(_kavlen.Vec4, "float", 4, _kavlen._Vec4iterator),
    Row(_kavlen.Vec2i, "int", 2, _kavlen._Vec2iiterator),
    Row(_kavlen.Vec3i, "int", 3, _kavlen._Vec3iiterator, cross=True),
    Row(_kavlen.Vec4i, "int", 4, _kavlen._Vec4iiterator),
    Row(_kavlen.Transform2D, "float", 2, None),
    Row(_kavlen.Transform3D, "float", 3, None),
]
ROW = {row.cls: row for row in CLASSES}
VECTORS = [row for row in CLASSES if row.is_vector]
TRANSFORMS = [row for row in CLASSES if not row.is_vector]
# The float vector a transform maps (its size is the transform's dimension).
POINT = {t.cls: next(v.cls for v in VECTORS if v.family == "float" and v.size == t.size) for t in TRANSFORMS}
FLOAT_VECTORS = [row for row in VECTORS if row.family == "float"]
INT_VECTORS = [row for row in VECTORS if row.family == "int"]
# Most vector tests of one family are parametrized by the class itself.
FLOAT_CLASSES = [row.cls for row in FLOAT_VECTORS]
INT_CLASSES = [row.cls for row in INT_VECTORS]
SIZE = {row.cls: row.size for row in CLASSES}


def full_name(cls):
    return f"kavlen._kavlen.{cls.__name__}"


# ---------------------------------------------------------------------------
# Reading and building vectors


def comps(v):
    """The components of a vector, read through its component properties."""
    return tuple(getattr(v, letter) for letter in ROW[type(v)].letters)


def mk(cls, *values):
    """A vector of `cls` from the given leading components (those beyond its size
    dropped), the rest zero."""
    n = SIZE[cls]
    return cls(*(values[:n] + (0,) * (n - len(values))))


def same_float(a, b):
    """Equal including the sign of zero; a NaN matches a NaN of either sign."""
    if math.isnan(a) or math.isnan(b):
        return math.isnan(a) and math.isnan(b)
    return a == b and math.copysign(1.0, a) == math.copysign(1.0, b)


def assert_comps(v, expected):
    got = comps(v)
    assert len(got) == len(expected)
    assert all(same_float(a, b) for a, b in zip(got, expected)), (got, expected)


# ---------------------------------------------------------------------------
# 64-bit integer models


def wrap64(n):
    """n reduced modulo 2**64 into the signed 64-bit range."""
    return (n + 2**63) % 2**64 - 2**63


def rotl_ratio(num, i, total):
    """The hash's rotation of field i of `total`: left by 64 // total * i, the right half
    shifted arithmetically, so a negative field smears ones into the top bits."""
    if i == 0:
        return num
    shift = 64 // total * i
    return wrap64(num << shift) | (num >> (64 - shift))


def hash_fold(fields):
    """The hash of a value from its fields as signed 64-bit ints: -1 is taken by errors."""
    h = 0
    for i, field in enumerate(fields):
        h ^= rotl_ratio(field, i, len(fields))
    return -2 if h == -1 else h


# ---------------------------------------------------------------------------
# Number-like test doubles


class FloatSub(float):
    def __float__(self):  # never consulted: the stored value is used
        return 99.0


class IntFloatFails(int):
    def __float__(self):
        raise ArithmeticError("conversion refused")


class FormatFails:
    def __format__(self, spec):
        raise LookupError("cannot render")


class IntOnly:
    """Offers only __int__, returning whatever it was given."""

    def __init__(self, value):
        self.value = value

    def __int__(self):
        return self.value


class IndexOnly:
    """Offers only __index__, which integer conversions must refuse."""

    def __index__(self):
        return 1


# ---------------------------------------------------------------------------
# An exact model of extended precision (x87, 64-bit significand)
#
# Values are Fractions; ``ext`` rounds one exact result to the nearest 64-bit-significand
# value, as every extended-precision operation does. Results are read back exactly through
# what Python can see: a component rounded to double, and its 64-bit significand, which the
# hash of a swizzle with a zero (``v.xo``) exposes whole.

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


def model_hash(values):
    """The hash of float fields from their exact extended values."""
    return hash_fold([significand(c) for c in values])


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


# ---------------------------------------------------------------------------
# Transforms: exact readers of their fields and a model of their arithmetic

def exact_rows(t):
    """The exact extended fields of t, row by row, read through its (exact) properties."""
    return [components(getattr(t, name)) for name in ROW[type(t)].row_names]


def exact_fields(t):
    return [f for row in exact_rows(t) for f in row]


def doubles(t):
    """The fields of t rounded to double (signed zeros kept), in declaration order."""
    dim = ROW[type(t)]
    return [getattr(getattr(t, name), c) for name in dim.row_names for c in "xyz"[: dim.size]]


def same(a, b):
    """Equal float sequences, signed zeros told apart and NaN equal to NaN."""
    return all((math.isnan(x) and math.isnan(y)) or (x == y and math.copysign(1, x) == math.copysign(1, y))
               for x, y in zip(a, b, strict=True))


def numbered(dim):
    """The transform whose fields are 1, 2, 3, ... in declaration order."""
    return dim.cls(*[float(k + 1) for k in range(dim.field_count)])


def identity_fields(dim):
    n = dim.size
    return [float(i == k) for i in range(n + 1) for k in range(n)]


def with_extended_fields(dim, values, divisor=3):
    """A transform whose fields are values / divisor, rounded once in extended precision
    (built from vectors, whose arithmetic is extended, through the axes form)."""
    n = dim.size
    rows = [dim.point(*values[i * n:(i + 1) * n]) / divisor for i in range(n + 1)]
    return dim.cls(*rows)


# --- the model: every product and every sum rounded once, sums left to right ---

def model_linear(rows, p):
    n = len(p)
    return [ext_sum_of_products((p[k], rows[k][j]) for k in range(n)) for j in range(n)]


def model_map(rows, p):
    n = len(p)
    return [ext(s + rows[n][j]) for j, s in enumerate(model_linear(rows, p))]


def model_compose(t, u):
    """t after u: u applied first."""
    n = len(t) - 1
    return [model_linear(t, u[i]) for i in range(n)] + [model_map(t, u[n])]


def model_project(rows, v):
    n = len(v)
    d = [ext(Fraction(v[k]) - rows[n][k]) for k in range(n)]
    return [ext_sum_of_products(zip(d, rows[i])) for i in range(n)]


def flat(rows):
    return [f for row in rows for f in row]


# --- hypothesis strategies: values whose doubles and significands round-trip exactly ---

finite = st.floats(min_value=-1e6, max_value=1e6, allow_nan=False).filter(lambda f: f == 0 or abs(f) > 1e-6)


def transforms(dim):
    """Transforms whose fields may carry more than double precision."""
    return st.builds(lambda values, divisor: with_extended_fields(dim, values, divisor),
                     st.lists(finite, min_size=dim.field_count, max_size=dim.field_count), st.sampled_from([1, 3, 7]))


def points(dim):
    return st.lists(finite, min_size=dim.size, max_size=dim.size).map(lambda c: dim.point(*c) / 3)
