"""Value behaviour of the vectors: equality, hashing, printable form, truth
value, length, item access, component properties and iteration.

What both families share is tabled here over every vector class, the values
and expectations of each family in the table; what only the integer vectors do
(exact 64-bit components, truncating writes, their metrics) is in
test_int_values.py.

Float components are stored in extended precision.  Equality, repr and reads see
them rounded to double, the hash reads the stored 64-bit significands and
the truth value compares the stored values, so a few tests build vectors
whose components differ from every double (through vector arithmetic) to
show where these views part.
"""

import math
import operator
import warnings

import pytest
from hypothesis import given, strategies as st

from conftest import (FLOAT_CLASSES as CLASSES, INF, MAX, MIN, NAN, SIZE, VECTORS, FloatOnly, FloatSub, IndexOnly,
                      IntOnly, IntSub, comps, full_name, mk, same, same_float)
from kavlen import Vec2, Vec2i, Vec3, Vec3i, Vec4, Vec4i

NAMES = "xyzw"
H63 = -(2**63)


def seq(cls):
    """The vector (1, 2, ..., n)."""
    return cls(*range(1, SIZE[cls] + 1))


def positions():
    return [(cls, pos) for cls in CLASSES for pos in range(SIZE[cls])]


def every_position():
    return [(row, pos) for row in VECTORS for pos in range(row.size)]


def shown(value):
    """A test id: a class by name, a value by repr."""
    return value.__name__ if isinstance(value, type) else repr(value)


def key_error(cls, index):
    return (f"{cls.__name__} index out of range: {index}",)



# --------------------------------------------------------------------------
# Equality and ordering
# --------------------------------------------------------------------------


@pytest.mark.parametrize("cls", CLASSES)
def test_equal_vectors(cls):
    a, b = seq(cls), seq(cls)
    assert (a == b) is True
    assert (a != b) is False
    assert a.__eq__(b) is True and a.__ne__(b) is False


@pytest.mark.parametrize("cls, pos", positions())
def test_vectors_differing_in_one_component(cls, pos):
    values = list(range(1, SIZE[cls] + 1))
    values[pos] += 1
    a, b = seq(cls), cls(*values)
    assert (a == b) is False and (b == a) is False
    assert (a != b) is True and (b != a) is True


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_other_types_are_unequal(row):
    v = mk(row.cls, 1, 2, 3, 4)
    others = [
        comps(v),
        list(comps(v)),
        (1, 2, 3, 4),
        [1, 2, 3, 4],
        None,
        0,
        1,
        1.0,
        "Vec",
    ] + [mk(other.cls, 1, 2, 3, 4) for other in VECTORS if other is not row]  # the same numbers
    for other in others:
        assert (v == other) is False
        assert (v != other) is True
        assert (other == v) is False
        assert (other != v) is True
        assert v.__eq__(other) is False
        assert v.__ne__(other) is True


@pytest.mark.parametrize("cls, pos", positions())
def test_nan_component_is_unequal_to_itself(cls, pos):
    values = [1.0] * SIZE[cls]
    values[pos] = NAN
    v = cls(*values)
    assert (v == v) is False
    assert (v != v) is True
    assert (v == cls(*values)) is False
    assert NAN not in v
    # Containers still find the very same object by identity.
    assert v in [v]


@pytest.mark.parametrize("cls, pos", positions())
def test_infinite_component_equals_the_same_infinity(cls, pos):
    values = [1.0] * SIZE[cls]
    values[pos] = INF
    assert cls(*values) == cls(*values)
    assert not (cls(*values) != cls(*values))
    values_negative = list(values)
    values_negative[pos] = -INF
    assert cls(*values) != cls(*values_negative)


@pytest.mark.parametrize("cls", CLASSES)
def test_negative_zero_equals_zero(cls):
    neg = cls(*([-0.0] * SIZE[cls]))
    assert neg == cls()
    assert not (neg != cls())
    assert hash(neg) == hash(cls()) == 0


@pytest.mark.parametrize("cls", CLASSES)
def test_equality_uses_double_precision(cls):
    # 1 + 2**-60 is held exactly but reads as 1.0.
    a = mk(cls, 1) + mk(cls, 2**-60)
    assert a.x == 1.0
    assert a == mk(cls, 1)
    assert not (a != mk(cls, 1))
    assert hash(a) == -9223372036854775800
    assert hash(mk(cls, 1)) == H63


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_ordering_is_not_supported(row):
    a, b = mk(row.cls, 1), mk(row.cls, 2)
    for op in (operator.lt, operator.le, operator.gt, operator.ge):
        with pytest.raises(TypeError):
            op(a, b)
        with pytest.raises(TypeError):
            op(a, 3)
    for name in ("__lt__", "__le__", "__gt__", "__ge__"):
        assert getattr(a, name)(b) is NotImplemented
        assert getattr(a, name)(None) is NotImplemented


# --------------------------------------------------------------------------
# Hash
# --------------------------------------------------------------------------


# (class, arguments, hash): the fields are a float vector's 64-bit significands, an integer
# vector's components, each rotated by its position and folded (conftest's hash_fold).
HASHES = [
    (Vec2, (0, 0), 0),
    (Vec2, (1, 0), H63),
    (Vec2, (2, 0), H63),
    (Vec2, (-1, 0), H63),
    (Vec2, (0.5, 0), H63),
    (Vec2, (0, 1), -2147483648),
    (Vec2, (1, 1), 9223372034707292160),
    (Vec2, (1, 2), 9223372034707292160),
    (Vec2, (2, 0.5), 9223372034707292160),
    (Vec2, (-1, 1), 9223372034707292160),
    (Vec2, (2, 3), 9223372035781033984),
    (Vec3, (0, 0, 0), 0),
    (Vec3, (-0.0, 0, 0), 0),
    (Vec3, (1, 0, 0), H63),
    (Vec3, (0, 1, 0), -1048576),
    (Vec3, (0, 0, 1), -2199023255552),
    (Vec3, (1, 1, 1), -9223369837832568832),
    (Vec3, (1, 2, 3), -9223370937344196608),
    (Vec4, (0, 0, 0, 0), 0),
    (Vec4, (1, 0, 0, 0), H63),
    (Vec4, (-2, 0, 0, 0), H63),
    (Vec4, (0.5, 0, 0, 0), H63),
    (Vec4, (INF, 0, 0, 0), H63),
    (Vec4, (3, 0, 0, 0), -(2**62)),
    (Vec4, (0, 1, 0, 0), -(2**15)),
    (Vec4, (0, 0, 1, 0), -(2**31)),
    (Vec4, (0, 0, 0, 1), -(2**47)),
    (Vec4, (1, 1, 1, 1), 2**63 - 2**47 + 2**31 - 2**15),
    (Vec2i, (0, 0), 0),
    (Vec2i, (1, 0), 1),
    (Vec2i, (0, 1), 4294967296),
    (Vec2i, (1, 2), 8589934593),
    (Vec2i, (0, 4294967296), 1),
    (Vec2i, (-1, 0), -2),
    (Vec2i, (0, -1), -2),
    (Vec2i, (0, -2), -2),
    (Vec2i, (5, -1), -6),
    (Vec2i, (3, -4), -4),
    (Vec2i, (MIN, 0), MIN),
    (Vec3i, (0, 0, 0), 0),
    (Vec3i, (1, 2, 3), 13194143727617),
    (Vec3i, (0, 1, 0), 2097152),
    (Vec3i, (0, 0, 1), 4398046511104),
    (Vec3i, (-1, 0, 0), -2),
    (Vec3i, (0, -1, 0), -2),
    (Vec3i, (0, -5, 0), -2),
    (Vec3i, (5, -1, 0), -6),
    (Vec4i, (1, 2, 3, 4), 1125912791875585),
    (Vec4i, (0, 0, 0, 65536), 1),
    (Vec4i, (1, -2, 3, -4), 12884901889),
    (Vec4i, (-1, -1, -1, -1), 0),
    (Vec4i, (-1, 0, 0, 0), -2),
    (Vec4i, (0, -1, 0, 0), -2),
    (Vec4i, (0, -5, 0, 0), -2),
    (Vec4i, (0, 0, 0, -1), -2),
]


@pytest.mark.parametrize("cls, args, expected", HASHES, ids=shown)
def test_hash_values(cls, args, expected):
    assert hash(cls(*args)) == expected


@pytest.mark.parametrize("cls", CLASSES)
def test_hash_of_minus_one_becomes_minus_two(cls):
    # 1 - 2**-64 has all 64 significand bits set: the raw hash is -1.
    a = mk(cls, 1) - mk(cls, 2**-64)
    assert a == mk(cls, 1)
    assert hash(a) == -2


def test_hash_of_minus_one_vec4_below_double_precision():
    t = 2.0**64
    a = Vec4(t, 0, 0, 0) - Vec4(1, 0, 0, 0)
    assert a == Vec4(t, 0, 0, 0)
    assert repr(a) == "Vec4(1.8446744073709552e+19, 0.0, 0.0, 0.0)"
    assert hash(a) == -2
    assert hash(Vec4(t, 0, 0, 0)) == H63


@pytest.mark.parametrize("cls", CLASSES)
def test_hash_follows_changes(cls):
    v = mk(cls, 1)
    d = {v: "one"}
    assert hash(v) == H63
    v.x = 2.0  # same significand: same hash
    assert hash(v) == H63
    v.x = 3.0
    assert hash(v) == -(2**62)
    assert d.get(mk(cls, 1)) is None


@pytest.mark.parametrize("cls", CLASSES)
def test_hash_beyond_double_range_differs_from_infinity(cls):
    big = mk(cls, 1e300) * 1e300
    assert repr(big).startswith(f"{cls.__name__}(inf, ")
    assert big == mk(cls, INF)
    assert hash(big) != hash(mk(cls, INF))


# --------------------------------------------------------------------------
# Printable form, truth value, length
# --------------------------------------------------------------------------


# (class, arguments, printed form); a vector argument is copied bit for bit, extended
# components and all.
REPRS = [
    (Vec2, (1, 2), "Vec2(1.0, 2.0)"),
    (Vec2, (0.1, -0.0), "Vec2(0.1, -0.0)"),
    (Vec2, (1e16, 1e-05), "Vec2(1e+16, 1e-05)"),
    (Vec2, (NAN, -INF), "Vec2(nan, -inf)"),
    (Vec3, (1, 2, 3), "Vec3(1.0, 2.0, 3.0)"),
    (Vec3, (0.1, -0.0, NAN), "Vec3(0.1, -0.0, nan)"),
    (Vec4, (1, 2, 3, 4), "Vec4(1.0, 2.0, 3.0, 4.0)"),
    (Vec4, (), "Vec4(0.0, 0.0, 0.0, 0.0)"),
    (Vec4, (INF, -INF, NAN, -0.0), "Vec4(inf, -inf, nan, -0.0)"),
    (Vec3, (Vec3(1, 1, 1) / 3,), "Vec3(0.3333333333333333, 0.3333333333333333, 0.3333333333333333)"),
    (Vec2, (Vec2(1e300, -1e300) * 1e300,), "Vec2(inf, -inf)"),
    (Vec2i, (3, -4), "Vec2i(3, -4)"),
    (Vec2i, (MIN, MAX), "Vec2i(-9223372036854775808, 9223372036854775807)"),
    (Vec3i, (MIN, 0, 7), "Vec3i(-9223372036854775808, 0, 7)"),
    (Vec4i, (), "Vec4i(0, 0, 0, 0)"),
    (Vec4i, (MIN, MIN, MIN, MIN), "Vec4i(" + ", ".join(["-9223372036854775808"] * 4) + ")"),
]


@pytest.mark.parametrize("cls, args, text", REPRS, ids=shown)
def test_repr_and_str(cls, args, text):
    v = cls(*args)
    assert repr(v) == text
    assert str(v) == text
    assert v.__repr__() == text
    assert cls.__repr__(v) == text
    assert format(v, "") == text
    with pytest.raises(TypeError):
        v.__repr__(1)


@given(st.floats(allow_nan=False, width=64) | st.sampled_from([1e16, 9999999999999998.0, 1e-4, 1e-5, 5e-324,
                                                               1.7976931348623157e308, 123456789.123, 1e22]))
def test_repr_components_read_as_python_floats(x):
    # Components are printed by the module's own formatter; it must agree with float.__repr__
    # on every double, at both notation boundaries and at the ends of the range.
    assert repr(Vec3(x, -x, x / 3)) == f"Vec3({x!r}, {-x!r}, {x / 3!r})"


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_repr_is_a_plain_method_without_arguments(row):
    attr = row.cls.__dict__["__repr__"]
    assert type(attr).__name__ == "method_descriptor"
    assert attr.__doc__ is None
    with pytest.raises(TypeError):
        row.cls().__repr__(1)


@pytest.mark.parametrize("cls", CLASSES)
def test_tiny_component_is_zero_in_double_but_not_in_truth(cls):
    b = mk(cls, 1e-300) * 1e-300
    assert repr(b) == f"{cls.__name__}({', '.join(['0.0'] * SIZE[cls])})"
    assert b == cls()
    assert bool(b) is False
    assert hash(b) != 0


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_zero_vector_is_true(row):
    assert bool(row.cls()) is True
    assert bool(-row.cls()) is True  # a float vector's components -0.0
    assert (not row.cls()) is False


NON_ZERO = {"float": [1.0, -1e-300, NAN, INF], "int": [1, -1, MIN]}


@pytest.mark.parametrize(
    "row, pos, value",
    [(row, pos, value) for row, pos in every_position() for value in NON_ZERO[row.family]],
    ids=shown,
)
def test_any_non_zero_component_is_false(row, pos, value):
    v = row.cls()
    v[pos] = value
    assert bool(v) is False


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_len(row):
    assert len(row.cls()) == row.size
    assert len(seq(row.cls)) == row.size


# --------------------------------------------------------------------------
# Item read
# --------------------------------------------------------------------------


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_item_read_by_position(row):
    n = row.size
    v = row.cls(*range(4, 4 + n))
    assert same([v[i] for i in range(n)], [row.scalar(4 + i) for i in range(n)])
    assert v[True] == 5 and v[False] == 4
    # float keys truncate toward zero
    assert v[1.9] == 5
    assert v[-0.5] == 4 and v[-0.9] == 4
    assert v[n - 1 + 0.999] == 3 + n
    # __int__ objects and int subclasses (by stored value)
    assert v[IntOnly(1)] == 5
    assert v[IntSub(1)] == 5


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_item_key_out_of_range(row):
    v = seq(row.cls)
    n = row.size
    cases = [
        (n, n),
        (-1, -1),
        (n + 0.5, n),
        (float(n), n),
        (-1.5, -1),
        (7.9, 7),
        (IntOnly(-3), -3),
        (2**31 - 1, 2**31 - 1),
        (-(2**31), -(2**31)),
    ]
    for key, index in cases:
        for access in (lambda: v[key], lambda: v.__setitem__(key, 1)):
            with pytest.raises(KeyError) as exc:
                access()
            assert exc.value.args == key_error(row.cls, index)
    assert comps(v) == comps(seq(row.cls))


# Keys that do not convert to a C int: the error and, where the text is the module's or
# fixed, its message.
KEY_ERRORS = [
    ("0", TypeError, "an integer is required"),
    ("1", TypeError, "an integer is required"),
    (None, TypeError, "an integer is required"),
    (slice(0, 1), TypeError, "an integer is required"),
    (slice(0, 2), TypeError, "an integer is required"),
    ((0,), TypeError, "an integer is required"),
    (IndexOnly(1), TypeError, "an integer is required"),
    (Vec2i(), TypeError, "an integer is required"),
    (2**31, OverflowError, "value too large to convert to int"),
    (-(2**31) - 1, OverflowError, "value too large to convert to int"),
    (2**63 - 1, OverflowError, "value too large to convert to int"),
    (IntOnly(2**31), OverflowError, "value too large to convert to int"),
    (float(2**31), OverflowError, "value too large to convert to int"),
    (2**63, OverflowError, None),
    (2**64, OverflowError, "Python int too large to convert to C long"),
    (-(2**70), OverflowError, None),
    (NAN, ValueError, None),
    (INF, OverflowError, None),
    (IntOnly("1"), TypeError, "__int__ returned non-int (type str)"),
    (IntOnly(1.0), TypeError, "__int__ returned non-int (type float)"),
]


@pytest.mark.parametrize("row", VECTORS, ids=str)
@pytest.mark.parametrize("key, error, message", KEY_ERRORS)
def test_item_key_conversion_errors(row, key, error, message):
    v = seq(row.cls)
    before = comps(v)
    for access in (lambda: v[key], lambda: v.__setitem__(key, 1)):
        with pytest.raises(error) as exc:
            access()
        if message is not None:
            assert exc.value.args == (message,)
    assert comps(v) == before


@pytest.mark.parametrize("cls", CLASSES)
def test_key_int_vector_has_no_int_conversion(cls):
    with pytest.raises(TypeError) as exc:
        seq(cls)[seq(cls)]
    assert exc.value.args == ("an integer is required",)


@pytest.mark.parametrize("cls", CLASSES)
def test_key_int_raising_propagates(cls):
    class Boom:
        def __int__(self):
            raise ZeroDivisionError("boom")

    with pytest.raises(ZeroDivisionError):
        seq(cls)[Boom()]


DEPRECATION = (
    "__int__ returned non-int (type bool).  The ability to return an "
    "instance of a strict subclass of int is deprecated, and may be removed "
    "in a future version of Python."
)


@pytest.mark.parametrize("cls", CLASSES)
def test_key_int_returning_int_subclass_warns_and_is_used(cls):
    v = seq(cls)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert v[IntOnly(True)] == 2.0
    assert [str(w.message) for w in caught] == [DEPRECATION]
    assert caught[0].category is DeprecationWarning
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(DeprecationWarning) as exc:
            v[IntOnly(True)]
        assert str(exc.value) == DEPRECATION
        with pytest.raises(DeprecationWarning):
            v[IntOnly(True)] = 7.0
    assert comps(v) == comps(seq(cls))


# --------------------------------------------------------------------------
# Item write and delete
# --------------------------------------------------------------------------


@pytest.mark.parametrize("cls, pos", positions())
def test_item_write(cls, pos):
    v = seq(cls)
    expected = list(comps(v))
    v[pos] = 7
    expected[pos] = 7.0
    assert comps(v) == tuple(expected)
    v[float(pos) + 0.5] = True
    expected[pos] = 1.0
    assert comps(v) == tuple(expected)
    v[IntOnly(pos)] = FloatOnly(2.5)
    expected[pos] = 2.5
    assert comps(v) == tuple(expected)
    v[pos] = FloatSub(4.5)  # stored value, not __float__
    expected[pos] = 4.5
    assert comps(v) == tuple(expected)
    v[pos] = IndexOnly(1)  # a value may convert through __index__
    expected[pos] = 1.0
    assert comps(v) == tuple(expected)
    v[pos] = 2**53 + 1  # passes through double precision
    expected[pos] = 2.0**53
    assert comps(v) == tuple(expected)
    assert type(v[pos]) is float


@pytest.mark.parametrize("cls", CLASSES)
def test_item_write_checks_key_then_value_then_range(cls):
    v = seq(cls)
    n = SIZE[cls]
    before = comps(v)
    with pytest.raises(TypeError) as exc:
        v["a"] = "b"
    assert exc.value.args == ("an integer is required",)
    with pytest.raises(OverflowError) as exc:
        v[2**31] = "b"
    assert exc.value.args == ("value too large to convert to int",)
    # value conversion error wins over the range error
    with pytest.raises(TypeError) as exc:
        v[n] = "a"
    assert "integer" not in str(exc.value)
    with pytest.raises(OverflowError):
        v[n] = 10**400
    with pytest.raises(KeyError) as exc:
        v[n] = 1.0
    assert exc.value.args == key_error(cls, n)
    with pytest.raises(KeyError) as exc:
        v[-1] = 1.0
    assert exc.value.args == key_error(cls, -1)
    # a failed value conversion leaves a valid component unchanged
    for bad, error in (("1.0", TypeError), (None, TypeError), (10**400, OverflowError)):
        with pytest.raises(error):
            v[0] = bad
    assert comps(v) == before


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_deletions(row):
    v = seq(row.cls)
    for key in (0, 99, "a", None, 2**100):
        with pytest.raises(NotImplementedError) as exc:
            del v[key]
        assert exc.value.args == (f"Subscript deletion not supported by {full_name(row.cls)}",)
    with pytest.raises(NotImplementedError) as exc:
        del v.x
    assert exc.value.args == ("__del__",)
    for name in ("length", "length_sqr"):
        with pytest.raises(AttributeError):
            setattr(v, name, 1)
        with pytest.raises(AttributeError):
            delattr(v, name)
    assert comps(v) == comps(seq(row.cls))


# --------------------------------------------------------------------------
# Sequence protocol: reversed(), in, unpacking
# --------------------------------------------------------------------------


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_reversed_reads_live_components(row):
    v = seq(row.cls)
    n = row.size
    assert same(list(reversed(v)), [row.scalar(i) for i in range(n, 0, -1)])
    r = reversed(v)
    assert next(r) == n
    v[0] = 99
    rest = list(r)
    assert rest[-1] == 99
    assert len(rest) == n - 1


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_membership_walks_components(row):
    v = seq(row.cls)
    n = row.size
    assert 2.0 in v and 2 in v and float(n) in v
    assert (n + 1) not in v
    assert all(value in row.sample() for value in row.sample_values().values())
    assert not hasattr(row.cls, "__contains__")
    assert not hasattr(row.cls, "__reversed__")


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_unpacking(row):
    values = [row.scalar(i) for i in range(1, row.size + 1)]
    assert same(list(seq(row.cls)), values)
    *head, last = seq(row.cls)
    assert head + [last] == values
    with pytest.raises(ValueError):
        a, b, c, d, e = seq(row.cls)


# --------------------------------------------------------------------------
# Component properties
# --------------------------------------------------------------------------


@pytest.mark.parametrize("cls, pos", positions())
def test_component_property_assignment(cls, pos):
    name = NAMES[pos]
    v = seq(cls)
    for value, stored in (
        (2, 2.0),
        (True, 1.0),
        (-1.0, -1.0),
        (2**53 + 1, 2.0**53),
        (FloatOnly(2.5), 2.5),
        (FloatSub(0.25), 0.25),
        (IndexOnly(1), 1.0),
        (-0.0, -0.0),
    ):
        setattr(v, name, value)
        got = getattr(v, name)
        assert type(got) is float and same_float(got, stored)
        assert v[pos] == got or math.isnan(got)
    others = [c for i, c in enumerate(comps(seq(cls))) if i != pos]
    assert [c for i, c in enumerate(comps(v)) if i != pos] == others


@pytest.mark.parametrize("cls, pos", positions())
def test_component_property_failures_leave_value(cls, pos):
    name = NAMES[pos]
    v = seq(cls)
    before = comps(v)
    for bad, error in ((10**400, OverflowError), ("1", TypeError), (None, TypeError)):
        with pytest.raises(error):
            setattr(v, name, bad)
    with pytest.raises(NotImplementedError) as exc:
        delattr(v, name)
    assert exc.value.args == ("__del__",)
    assert comps(v) == before


@pytest.mark.parametrize("cls", CLASSES)
def test_component_read_rounds_to_double(cls):
    v = mk(cls, 1) / 3
    assert v.x == 1 / 3
    big = mk(cls, 0, 1e300) * 1e300
    assert big.y == INF and big[1] == INF


def test_vec3_has_no_w_and_vec2_no_z():
    with pytest.raises(AttributeError):
        Vec2().z
    with pytest.raises(AttributeError):
        Vec3().w


# --------------------------------------------------------------------------
# Iterators
# --------------------------------------------------------------------------


def counting(row):
    """The components of seq(row.cls) as its family's numbers."""
    return [row.scalar(i) for i in range(1, row.size + 1)]


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_iter_returns_new_iterator_of_its_class(row):
    v = seq(row.cls)
    it = iter(v)
    assert type(it) is row.iterator
    assert type(it).__module__ == "kavlen._kavlen"
    assert type(it).__name__ == f"_{row.name}iterator"
    assert iter(v) is not iter(v)
    assert iter(it) is it
    assert it.__iter__() is it


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_iterator_is_a_snapshot(row):
    # The sample values, integers among them at the 64-bit extremes, come back exactly.
    v = row.sample()
    it = iter(v)
    for i in range(row.size):
        v[i] = 99
    assert same(list(it), list(row.sample_values().values()))


@pytest.mark.parametrize("cls", CLASSES)
def test_iterator_yields_components_rounded_to_double(cls):
    v = mk(cls, 1, 1e300) / 3 * mk(cls, 1, 1e300)
    items = list(v)
    assert items[:2] == [1 / 3, INF]
    assert all(type(i) is float for i in items)
    assert items == [v[i] for i in range(SIZE[cls])]


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_iterator_exhaustion(row):
    it = iter(seq(row.cls))
    assert same([next(it) for _ in range(row.size)], counting(row))
    for _ in range(3):
        with pytest.raises(StopIteration) as exc:
            next(it)
        assert exc.value.args == ()
        with pytest.raises(StopIteration) as exc:
            it.__next__()
        assert exc.value.args == ()
        assert next(it, "done") == "done"
    assert list(it) == []


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_iterator_next_method(row):
    it = iter(seq(row.cls))
    assert it.__next__() == 1
    with pytest.raises(TypeError):
        it.__next__(1)
    assert next(it) == 2


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_iterator_next_is_a_plain_method(row):
    # __next__ is a method-table entry standing in for the slot wrapper,
    # so it carries no docstring.
    attr = row.iterator.__dict__["__next__"]
    assert type(attr).__name__ == "method_descriptor"
    assert attr.__doc__ is None
    assert type(row.iterator.__dict__["__length_hint__"]).__name__ == "method_descriptor"


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_length_hint_is_constant(row):
    n = row.size
    it = iter(seq(row.cls))
    for _ in range(n + 2):
        assert it.__length_hint__() == n
        assert operator.length_hint(it) == n
        next(it, None)


@pytest.mark.parametrize("row", VECTORS, ids=str)
@pytest.mark.parametrize(
    "args, kwargs, message",
    [
        ((1,), {}, "__length_hint__() takes exactly 0 positional arguments (1 given)"),
        ((1, 2), {}, "__length_hint__() takes exactly 0 positional arguments (2 given)"),
        ((1,), {"n": 1}, "__length_hint__() takes exactly 0 positional arguments (1 given)"),
        ((), {"n": 1}, "__length_hint__() got an unexpected keyword argument 'n'"),
        ((), {"n": 1, "m": 2}, "__length_hint__() got an unexpected keyword argument 'n'"),
    ],
)
def test_length_hint_argument_errors(row, args, kwargs, message):
    it = iter(seq(row.cls))
    with pytest.raises(TypeError) as exc:
        it.__length_hint__(*args, **kwargs)
    assert exc.value.args == (message,)
    assert next(it) == 1


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_iterator_direct_construction_ignores_arguments(row):
    klass = row.iterator
    for it in (
        klass(),
        klass(1, 2, 3, k=4),
        klass(seq(row.cls)),
        klass.__new__(klass),
        klass.__new__(klass, 5, key=6),
    ):
        assert same(list(it), [row.scalar(0)] * row.size)


# Writes to an iterator's component, each with what it stores: a float iterator converts as a
# float vector does, an integer one truncates as an integer vector does.
ITERATOR_WRITES = {
    "float": [(7, 7.0), (True, 1.0), (FloatOnly(2.5), 2.5)],
    "int": [(7, 7), (True, 1), (7.9, 7)],
}


@pytest.mark.parametrize("row, pos", every_position(), ids=shown)
def test_iterator_component_attributes(row, pos):
    name = NAMES[pos]
    it = iter(seq(row.cls))
    assert same([getattr(it, name)], [row.scalar(pos + 1)])
    for value, stored in ITERATOR_WRITES[row.family]:
        setattr(it, name, value)
        assert same([getattr(it, name)], [stored])
    expected = counting(row)
    expected[pos] = stored  # the last write is what is yielded
    assert same(list(it), expected)
    # after its item was yielded, a write only changes the attribute
    setattr(it, name, -4)
    assert same([getattr(it, name)], [row.scalar(-4)])
    assert list(it) == []


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_iterator_write_after_partial_run(row):
    it = iter(seq(row.cls))
    assert next(it) == 1
    it.y = 8
    it.x = 7
    assert next(it) == 8
    assert it.x == 7


# Values an iterator's component refuses, by family.
ITERATOR_REFUSALS = {
    "float": [("a", TypeError), (None, TypeError), (2**1024, OverflowError)],
    "int": [("a", TypeError), (None, TypeError), (2**63, OverflowError), (NAN, ValueError)],
}


@pytest.mark.parametrize("row, pos", every_position(), ids=shown)
def test_iterator_component_failures(row, pos):
    name = NAMES[pos]
    it = iter(seq(row.cls))
    for bad, error in ITERATOR_REFUSALS[row.family]:
        with pytest.raises(error):
            setattr(it, name, bad)
    with pytest.raises(NotImplementedError) as exc:
        delattr(it, name)
    assert exc.value.args == ("__del__",)
    assert same([getattr(it, name)], [row.scalar(pos + 1)])
    assert same(list(it), counting(row))


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_iterator_has_no_position_attribute(row):
    it = iter(seq(row.cls))
    with pytest.raises(AttributeError):
        it.index
    with pytest.raises(AttributeError):
        it.index = 1
    with pytest.raises(AttributeError):
        it.anything = 1


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_iterator_identity_semantics(row):
    v = seq(row.cls)
    it, other = iter(v), iter(v)
    assert hash(it) == object.__hash__(it)
    assert (it == it) is True
    assert (it == other) is False
    assert (it != other) is True
    with pytest.raises(TypeError):
        it < it
    assert repr(it).startswith(f"<{full_name(row.iterator)} object at 0x")
    assert str(it) == repr(it)
    assert type(it).__repr__ is object.__repr__
    assert {it: 1}[it] == 1


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_iterator_truth_and_missing_protocols(row):
    it = iter(seq(row.cls))
    assert bool(it) is True
    list(it)
    assert bool(it) is True
    with pytest.raises(TypeError):
        len(it)
    with pytest.raises(TypeError):
        it[0]
    with pytest.raises(TypeError):
        it + 1
