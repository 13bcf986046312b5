"""What every test module shares: the table of the module's classes (the vectors, their
iterators and the transforms, with what their pickles hold), the helpers that read, build and
compare instances, the test doubles, the tables of what every class shares (operators,
constructor argument errors), the exact model of extended precision, the hypothesis profile
of CI runs and the skip for tests that pin free-list reuse.

Test modules import these names with ``from conftest import ...``.
"""

import math
import operator
import os
import struct
from dataclasses import dataclass
from fractions import Fraction
from typing import Optional

import pytest
from hypothesis import settings
from hypothesis import strategies as st

from kavlen import Transform2D, Transform3D, Vec2, Vec2i, Vec3, Vec3i, Vec4, Vec4i, _kavlen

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

# Pickle layouts: the stored field names in declaration order, with their checksums, the one
# written first, then the two others accepted. Names, checksums and field order are the stored
# format, so they are written out here literally rather than read from the module.
CHECKSUMS = {
    "x y": (0x887FCEA, 0x73DEC59, 0xC8D1AE9),
    "x y z": (0x00D9BF1, 0xA8641F1, 0xA0971F3),
    "x y z w": (0x5DA3DE2, 0x5DDB5CE, 0x49FEEEE),
    "x y index": (0x11CEF95, 0x53B5C68, 0x51BD4FB),
    "x y z index": (0xE15DAB8, 0x8F7327B, 0x6BB2E17),
    "x y z w index": (0x8E54669, 0xEF871AF, 0x9739772),
    "xx xy yx yy ox oy": (0x7BD0BEB, 0x47A24FB, 0x11833A1),
    "xx xy xz yx yy yz zx zy zz ox oy oz": (0x85E46DA, 0x250495E, 0x1F20A20),
}


@dataclass(frozen=True)
class Row:
    """One class of the module and what the tests need to know of it."""

    cls: type
    kind: str  # "vector", "iterator" or "transform"
    family: str  # "float" or "int": what a component holds (a transform's fields are floats)
    size: int  # the number of components; a transform's dimension
    iterator: Optional[type] = None  # a vector's iterator class, the class of iter(instance)
    vector: Optional[type] = None  # an iterator's vector class
    cross: bool = False  # has the cross product `^`

    @property
    def name(self):
        return self.cls.__name__

    @property
    def letters(self):
        return "xyzw"[: self.size]

    @property
    def is_vector(self):
        return self.kind == "vector"

    @property
    def is_iterator(self):
        return self.kind == "iterator"

    @property
    def scalar(self):
        """The type of a component as Python reads it."""
        return float if self.family == "float" else int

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

    # --- as pickles show the class ---

    @property
    def fields(self):
        """The stored fields in declaration order: the components (a transform's rows
        axis by axis, the origin last), then an iterator's position."""
        if self.kind == "transform":
            return [row + c for row in self.letters + "o" for c in self.letters]
        return list(self.letters) + (["index"] if self.is_iterator else [])

    @property
    def state_names(self):
        """The fields in the order of a state: ascending by name."""
        return sorted(self.fields)

    @property
    def value_fields(self):
        """The fields that hold values, the position left out."""
        return [name for name in self.fields if name != "index"]

    @property
    def checksums(self):
        return CHECKSUMS[" ".join(self.fields)]

    @property
    def unpickle(self):
        """The reconstruction function that the module binds for the class, looked up now."""
        return getattr(_kavlen, "__pyx_unpickle_" + self.name)

    def sample_values(self):
        """Distinct values by field name: exact doubles, or ints at the 64-bit extremes."""
        if self.family == "float":
            numbers = [(k + 1.5) * (-1) ** k for k in range(len(self.value_fields))]
        else:
            numbers = [-(2**63), 2**63 - 1, 7, -9][: self.size]
        return dict(zip(self.value_fields, numbers))

    def sample(self, position=1):
        """An instance holding sample_values(); an iterator `position` steps along."""
        values = list(self.sample_values().values())
        if not self.is_iterator:
            return self.cls(*values)
        it = iter(self.vector(*values))
        for _ in range(position):
            next(it, None)
        return it

    def sample_state(self, position=1):
        """The state of sample(position)."""
        values = dict(self.sample_values(), index=position)
        return tuple(values[name] for name in self.state_names)

    def checksum_message(self, given):
        """The refusal of a checksum, `given` in hexadecimal digits."""
        listed = ", ".join(f"0x{c:07x}" for c in self.checksums)
        return f"Incompatible checksums (0x{given} vs ({listed}) = ({', '.join(self.state_names)}))"

    def __repr__(self):
        return self.name


# The vectors and transforms in the order the module registers them. A new class is one more
# row: the integer vectors with family "int", the transforms with kind "transform".
CLASSES = [
    Row(_kavlen.Vec2, "vector", "float", 2, _kavlen._Vec2iterator),
    Row(_kavlen.Vec3, "vector", "float", 3, _kavlen._Vec3iterator, cross=True),
    Row(_kavlen.Vec4, "vector", "float", 4, _kavlen._Vec4iterator),
    Row(_kavlen.Vec2i, "vector", "int", 2, _kavlen._Vec2iiterator),
    Row(_kavlen.Vec3i, "vector", "int", 3, _kavlen._Vec3iiterator, cross=True),
    Row(_kavlen.Vec4i, "vector", "int", 4, _kavlen._Vec4iiterator),
    Row(_kavlen.Transform2D, "transform", "float", 2),
    Row(_kavlen.Transform3D, "transform", "float", 3),
]
VECTORS = [row for row in CLASSES if row.is_vector]
TRANSFORMS = [row for row in CLASSES if row.kind == "transform"]
# The iterator classes, one per vector class, described from their vector's row.
ITERATORS = [Row(v.iterator, "iterator", v.family, v.size, vector=v.cls) for v in VECTORS]
# All fourteen classes in registration order: each vector class with its iterator class right
# after it, then the transforms.
EVERY_CLASS = [row for pair in zip(VECTORS, ITERATORS) for row in pair] + TRANSFORMS
ROW = {row.cls: row for row in EVERY_CLASS}
# The float vector a transform maps (its size is the transform's dimension).
POINT = {t.cls: next(v.cls for v in VECTORS if v.family == "float" and v.size == t.size) for t in TRANSFORMS}
FLOAT_VECTORS = [row for row in VECTORS if row.family == "float"]
INT_VECTORS = [row for row in VECTORS if row.family == "int"]
# Most vector tests of one family are parametrized by the class itself.
FLOAT_CLASSES = [row.cls for row in FLOAT_VECTORS]
INT_CLASSES = [row.cls for row in INT_VECTORS]
SIZE = {row.cls: row.size for row in EVERY_CLASS}


def full_name(cls):
    return f"kavlen._kavlen.{cls.__name__}"


MIN, MAX = -(2**63), 2**63 - 1  # the range of an integer component
NAN, INF = float("nan"), float("inf")


# ---------------------------------------------------------------------------
# Reading, building and comparing instances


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


def same(a, b):
    """Equal sequences item by item: the same type, and for floats the same value with the sign
    of zero counting and a NaN matching a NaN."""
    return len(a) == len(b) and all(
        type(x) is type(y) and (same_float(x, y) if type(x) is float else x == y) for x, y in zip(a, b))


def state(obj):
    """The state an instance pickles: its fields by ascending name, float fields rounded to double."""
    return obj.__reduce__()[1][2]


def bits(x):
    """A float's bit pattern (the sign of zero and of NaN included); an int as it is."""
    return struct.pack("<d", x) if type(x) is float else x


def fingerprint(obj):
    """Every bit of an instance that Python can see, to tell that a call changed nothing: a
    vector's printed form, its hash and, per component, the double's bits and the 64-bit
    significand (the hash of a swizzle with a zero); a transform's printed form and hash and
    the fingerprints of its rows (exact vectors); an iterator's pickled state."""
    row = ROW[type(obj)]
    if row.is_iterator:
        return tuple(map(bits, state(obj)))
    if row.kind == "transform":
        return repr(obj), hash(obj), tuple(fingerprint(getattr(obj, name)) for name in row.row_names)
    return (repr(obj), hash(obj), tuple(bits(getattr(obj, c)) for c in row.letters),
            tuple(hash(getattr(obj, c + "o")) for c in row.letters))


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
# Test doubles
#
# The ones that are not numbers have a repr of their own, which stays the same from one
# process to the next: parametrized test ids show it, and parallel workers must agree on them.


class FloatSub(float):
    """A float subclass: its stored value counts, its own __float__ is never consulted."""

    def __float__(self):
        return 99.0


class IntSub(int):
    """An int subclass whose __int__ and __index__ lie: its stored value must be used."""

    def __int__(self):
        return 0

    def __index__(self):
        return 0


class IntFloatFails(int):
    def __float__(self):
        raise ArithmeticError("conversion refused")


class IntWithFloat(int):
    """An int subclass whose own float conversion is honoured (ten times its value) and logged."""

    log = []

    def __float__(self):
        IntWithFloat.log.append(int(self))
        return int(self) * 10.0


class FormatFails:
    """Its rendering in an error message fails."""

    def __format__(self, spec):
        raise LookupError("cannot render")

    def __repr__(self):
        return "FormatFails()"


class _OneConversion:
    """A number-like object with a single conversion, which returns the value it was given."""

    def __init__(self, value):
        self.value = value

    def __repr__(self):
        return f"{type(self).__name__}({self.value!r})"


class IntOnly(_OneConversion):
    """Offers only __int__, returning whatever it was given (a non-int too)."""

    def __int__(self):
        return self.value


class IndexOnly(_OneConversion):
    """Offers only __index__, which integer conversions must refuse and float ones may use."""

    def __index__(self):
        return self.value


class FloatOnly(_OneConversion):
    """Offers only __float__."""

    def __float__(self):
        return self.value


class Plain:
    """An object with nothing a number or a vector has."""

    def __repr__(self):
        return "Plain()"


# ---------------------------------------------------------------------------
# What every class shares: the number operators, the argument errors of the constructor,
# and the message of a typed parameter

BINARY = {"+": operator.add, "-": operator.sub, "*": operator.mul, "/": operator.truediv}
IN_PLACE = {"+=": operator.iadd, "-=": operator.isub, "*=": operator.imul, "/=": operator.itruediv}

def too_many(most, given):
    return f"__init__() takes at most {most} positional arguments ({given} given)"


def unexpected(keyword):
    return f"__init__() got an unexpected keyword argument '{keyword}'"


# (class, arguments, keywords, message): the argument count and the keyword checks of __init__,
# which vectors and transforms share; a keyword is reported even when the positional
# arguments alone would fit.
ARGUMENT_ERRORS = [
    (Vec2, (1, 2, 3), {}, too_many(2, 3)),
    (Vec3, (1, 2, 3, 4), {}, too_many(3, 4)),
    (Vec4, (1, 2, 3, 4, 5), {}, too_many(4, 5)),
    (Vec2, (), {"x": 1}, unexpected("x")),
    (Vec2, (1, 2, 3), {"x": 1}, unexpected("x")),
    (Vec3, (), {"z": 1}, unexpected("z")),
    (Vec3, (1, 2, 3, 4), {"q": 1}, unexpected("q")),
    (Vec4, (1, 2, 3, 4, 5), {"x": 1}, unexpected("x")),
    (Vec4, (1,), {"b": 1, "a": 2}, unexpected("b")),
    (Vec4, (1, 2, 3, 4), {"w": 4}, unexpected("w")),
    (Vec2i, (1, 2, 3), {}, too_many(2, 3)),
    (Vec3i, (1, 2, 3, 4), {}, too_many(3, 4)),
    (Vec4i, (1, 2, 3, 4, 5), {}, too_many(4, 5)),
    (Vec2i, (), {"x": 1}, unexpected("x")),
    (Vec2i, (1, 2, 3), {"x": 1}, unexpected("x")),
    (Vec4i, (), {"p0": 1}, unexpected("p0")),
    (Vec4i, (1, 2, 3, 4, 5), {"x": 1}, unexpected("x")),
    (Transform2D, (0,) * 7, {}, too_many(6, 7)),
    (Transform2D, (), {"p0": 1}, unexpected("p0")),
    (Transform2D, (1, 2), {"p0": 1}, unexpected("p0")),
    (Transform3D, (0,) * 13, {}, too_many(12, 13)),
    (Transform3D, (), {"p0": 1}, unexpected("p0")),
    (Transform3D, (1, 2), {"p0": 1}, unexpected("p0")),
]

# The refusal of an argument of the wrong type: the argument's name, the class expected (by
# name) and the type given (a class of the module by its full name).
TYPED = "Argument '{}' has incorrect type (expected kavlen._kavlen.{}, got {})"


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
