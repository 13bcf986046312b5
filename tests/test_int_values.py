"""What only the integer vectors do as values: equality, hashing, item access
and metrics on exact 64-bit components.

Equality and hashing work on the exact 64-bit components; dot products and
squared lengths wrap like the arithmetic, while distances and lengths are
square roots in extended precision returned as floats. `length` sums the
(possibly wrapped) squares in extended precision, `distance_to` sums them in
64 bits, so the two differ once a sum passes 2**63. The value behaviour both
families share (hash values, printed form, truth, item keys, deletions,
iteration) is tabled over every vector class in test_values.py.
"""

import ctypes
import math
import warnings

import pytest

from conftest import (INT_CLASSES as CLASSES, MAX, MIN, NAN, SIZE, IndexOnly, IntOnly, comps, full_name, hash_fold, mk,
                      wrap64)
from kavlen import Vec2, Vec2i, Vec3i, Vec4i


# ---------------------------------------------------------------------------
# Equality and hash


@pytest.mark.parametrize("cls", CLASSES)
def test_equality_compares_exact_components(cls):
    v = mk(cls, MAX, MIN, 1, 2)
    assert (v == mk(cls, MAX, MIN, 1, 2)) is True and (v != mk(cls, MAX, MIN, 1, 2)) is False
    for k in range(SIZE[cls]):
        other = mk(cls, MAX, MIN, 1, 2)
        other[k] ^= 1
        assert (v == other) is False and (v != other) is True
    # 2**53 + 1 and 2**53 are one double apart from each other only as ints.
    assert mk(cls, 2**53 + 1) != mk(cls, 2**53)


EDGES = [0, 1, -1, 2, -5, 2**21, 2**32 - 1, 2**48, -(2**40), 2**62, MAX, MIN]


@pytest.mark.parametrize("cls", CLASSES)
def test_hash_follows_the_rotation_of_each_component(cls):
    n = SIZE[cls]
    failures = []
    for k in range(n):
        for value in EDGES:
            values = [3] * n
            values[k] = value
            if hash(cls(*values)) != hash_fold(values):
                failures.append(values)
    assert failures == []


# ---------------------------------------------------------------------------
# Items and components


def sequence_item(v, index):
    """The interpreter's sequence protocol, which adds the length to a negative index."""
    get = ctypes.pythonapi.PySequence_GetItem
    get.argtypes, get.restype = [ctypes.py_object, ctypes.c_ssize_t], ctypes.py_object
    return get(v, index)


@pytest.mark.parametrize("cls", CLASSES)
def test_sequence_protocol_reads_items(cls):
    n = SIZE[cls]
    v = cls(*range(5, 5 + n))
    assert sequence_item(v, -1) == 4 + n and sequence_item(v, 0) == 5
    with pytest.raises(KeyError) as info:
        sequence_item(v, -n - 1)  # arrives as -1
    assert info.value.args == (f"{cls.__name__} index out of range: -1",)
    with pytest.raises(OverflowError, match="value too large to convert to int"):
        sequence_item(v, 2**31)


@pytest.mark.parametrize("cls", CLASSES)
@pytest.mark.parametrize(
    "value, stored",
    [(7.9, 7), (-7.9, -7), (True, 1), (MIN, MIN), (MAX, MAX), (IntOnly(-3), -3), (-0.5, 0)],
)
def test_item_and_component_writes_truncate(cls, value, stored):
    for k, letter in enumerate("xyzw"[: SIZE[cls]]):
        v, w = cls(), cls()
        v[k] = value
        setattr(w, letter, value)
        assert comps(v) == comps(w) == tuple(stored if j == k else 0 for j in range(SIZE[cls]))


@pytest.mark.parametrize("cls", CLASSES)
@pytest.mark.parametrize(
    "value, error, message",
    [
        (2**63, OverflowError, "Python int too large to convert to C long"),
        (-(2**63) - 1, OverflowError, "Python int too large to convert to C long"),
        ("3", TypeError, "an integer is required"),
        (None, TypeError, "an integer is required"),
        (IndexOnly(1), TypeError, "an integer is required"),
        (IntOnly(1.5), TypeError, "__int__ returned non-int (type float)"),
        (NAN, ValueError, None),
        (float("inf"), OverflowError, None),
    ],
)
def test_failed_writes_leave_the_vector_unchanged(cls, value, error, message):
    v = mk(cls, 1, 2, 3, 4)
    for action in (lambda: v.__setitem__(1, value), lambda: setattr(v, "y", value)):
        with pytest.raises(error) as info:
            action()
        if message:
            assert info.value.args == (message,)
    assert comps(v) == comps(mk(cls, 1, 2, 3, 4))


@pytest.mark.parametrize("cls", CLASSES)
def test_write_order_is_key_then_value_then_range(cls):
    v = mk(cls, 1, 2, 3, 4)
    with pytest.raises(TypeError, match="an integer is required"):
        v["a"] = "b"  # the key fails first
    with pytest.raises(TypeError, match="an integer is required"):
        v[9] = "b"  # then the value, before the range
    with pytest.raises(KeyError):
        v[9] = 1
    assert comps(v) == comps(mk(cls, 1, 2, 3, 4))


@pytest.mark.parametrize("cls", CLASSES)
def test_int_returning_int_subclass_warns_and_is_used(cls):
    v = cls()
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        v.x = IntOnly(True)
    assert v.x == 1 and caught[0].category is DeprecationWarning
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(DeprecationWarning):
            v.y = IntOnly(True)
    assert v.y == 0


# ---------------------------------------------------------------------------
# Metrics


@pytest.mark.parametrize(
    "a, b, dot, distance, distance_sqr",
    [
        (Vec2i(1, 2), Vec2i(3, 4), 11, math.hypot(2, 2), 8.0),
        (Vec2i(1, 2), Vec2i(4, 6), 16, 5.0, 25.0),
        (Vec2i(2**32, 0), Vec2i(2**32, 0), 0, 0.0, 0.0),  # 2**64 wraps to 0
        (Vec3i(1, 2, 3), Vec3i(4, 5, 6), 32, math.sqrt(27), 27.0),
        (Vec3i(3, 4, 0), Vec3i(0, 0, 0), 0, 5.0, 25.0),
        (Vec4i(1, 2, 3, 4), Vec4i(5, 6, 7, 8), 70, 8.0, 64.0),
        (Vec4i(0, 0, 0, 0), Vec4i(3, 4, 0, 0), 0, 5.0, 25.0),
        # The squared distance wraps in 64 bits: negative, so the distance is NaN.
        (Vec2i(0, 0), Vec2i(3037000499, 3037000499), 0, NAN, -11857053614.0),
        (Vec4i(0, 0, 0, 0), Vec4i(3037000500, 0, 0, 0), 0, NAN, -9.223372036709301e18),
        (Vec2i(MIN, 0), Vec2i(MAX, 0), wrap64(MIN * MAX), 1.0, 1.0),  # the difference wraps to 1
    ],
)
def test_dot_and_distances(a, b, dot, distance, distance_sqr):
    assert a @ b == dot and type(a @ b) is int
    for d in (a | b, a.distance_to(b)):
        assert type(d) is float
        assert math.isnan(d) if math.isnan(distance) else d == distance
    assert a.distance_sqr_to(b) == distance_sqr and type(a.distance_sqr_to(b)) is float


@pytest.mark.parametrize(
    "v, length, length_sqr",
    [
        (Vec2i(3, 4), 5.0, 25),
        (Vec3i(3, 4, 0), 5.0, 25),
        (Vec4i(1, 2, 3, 4), 5.477225575051661, 30),
        # The squares fit in 64 bits, their sum does not: length_sqr wraps, length sums in
        # extended precision (a double sum would give 4294967294.619657).
        (Vec2i(3037000499, 3037000499), 4294967294.6196575, -11857053614),
        (Vec3i(3037000499, 3037000499, 0), 4294967294.6196575, -11857053614),
        (Vec4i(3037000499, 3037000499, 0, 0), 4294967294.6196575, -11857053614),
        # A square that wraps negative makes the length NaN; one that wraps to 0 counts 0.
        (Vec2i(3037000500, 0), NAN, -9223372036709301616),
        (Vec4i(3037000500, 0, 0, 0), NAN, -9223372036709301616),
        (Vec4i(2**32, 0, 0, 0), 0.0, 0),
        (Vec3i(2**32, 3, 4), 5.0, 25),
    ],
)
def test_length_and_length_sqr(v, length, length_sqr):
    assert type(v.length) is float and type(v.length_sqr) is int
    assert math.isnan(v.length) if math.isnan(length) else v.length == length
    assert v.length_sqr == length_sqr


@pytest.mark.parametrize("cls", CLASSES)
def test_metric_identities_hold_wrapped_or_not(cls):
    zero = cls()
    for value in [0, 1, -7, 3037000499, 3037000500, 2**32, 2**62, MAX, MIN]:
        v = mk(cls, value, wrap64(-value), 3)
        assert v @ v == v.length_sqr == wrap64(sum(c * c for c in comps(v)))
        assert v.distance_sqr_to(zero) == float(v.length_sqr)
        assert v.distance_to(v) == 0.0 and v.is_close(v)


@pytest.mark.parametrize(
    "a, b, expected",
    [
        (Vec3i(1, 0, 0), Vec3i(0, 1, 0), Vec3i(0, 0, 1)),
        (Vec3i(0, 1, 0), Vec3i(1, 0, 0), Vec3i(0, 0, -1)),
        (Vec3i(1, 2, 3), Vec3i(4, 5, 6), Vec3i(-3, 6, -3)),
        (Vec3i(1, 2, 3), Vec3i(1, 2, 3), Vec3i(0, 0, 0)),
        (Vec3i(2**62, 0, 0), Vec3i(0, 4, 0), Vec3i(0, 0, 0)),  # 2**64 wraps to 0
        (Vec3i(0, MIN, 0), Vec3i(0, 0, -1), Vec3i(MIN, 0, 0)),
    ],
)
def test_cross_product_wraps(a, b, expected):
    c = a ^ b
    assert type(c) is Vec3i and comps(c) == comps(expected)


TYPED_CALLS = {
    "@": lambda v, o: v @ o,
    "|": lambda v, o: v | o,
    "^": lambda v, o: v ^ o,
    "distance_to": lambda v, o: v.distance_to(o),
    "distance_sqr_to": lambda v, o: v.distance_sqr_to(o),
    "is_close": lambda v, o: v.is_close(o),
}


@pytest.mark.parametrize(
    "cls, call",
    [(cls, call) for cls in CLASSES for call in TYPED_CALLS if call != "^" or cls is Vec3i],
)
@pytest.mark.parametrize(
    "other, type_name",
    [((1, 2), "tuple"), (None, "NoneType"), (3, "int"), (Vec2(1, 2), "kavlen._kavlen.Vec2"),
     (Vec4i(), "kavlen._kavlen.Vec4i"), (Vec2i(), "kavlen._kavlen.Vec2i")],
)
def test_other_must_be_of_the_same_class(cls, call, other, type_name):
    if type(other) is cls:
        return
    with pytest.raises(TypeError) as info:
        TYPED_CALLS[call](mk(cls, 1, 2), other)
    assert info.value.args == (f"Argument 'other' has incorrect type (expected {full_name(cls)}, got {type_name})",)


@pytest.mark.parametrize(
    "a, b, args, kwargs, expected",
    [
        (Vec2i(1, 2), Vec2i(1, 2), (), {}, True),
        (Vec2i(1000000000, 0), Vec2i(1000000001, 0), (), {}, True),
        (Vec4i(999999999, 0, 0, 0), Vec4i(1000000000, 0, 0, 0), (), {}, True),
        (Vec4i(999999998, 0, 0, 0), Vec4i(999999999, 0, 0, 0), (), {}, False),
        (Vec2i(1, 0), Vec2i(2, 0), (), {}, False),
        (Vec2i(1, 0), Vec2i(2, 0), (), {"abs_tol": 1}, True),
        (Vec2i(1, 0), Vec2i(2, 0), (0.5,), {}, True),
        (Vec3i(100, 0, 0), Vec3i(101, 0, 0), (), {}, False),
        (Vec3i(100, 0, 0), Vec3i(101, 0, 0), (0.01,), {}, True),
        (Vec3i(100, 0, 0), Vec3i(101, 0, 0), (-0.01,), {}, True),
        (Vec4i(100, 0, 0, 0), Vec4i(101, 0, 0, 0), (), {"abs_tol": -1}, True),
        # Equal components are close whatever the tolerances; others never with NaN.
        (Vec4i(MIN, MAX, 0, 0), Vec4i(MIN, MAX, 0, 0), (NAN, NAN), {}, True),
        (Vec4i(1, 0, 0, 0), Vec4i(2, 0, 0, 0), (NAN,), {"abs_tol": NAN}, False),
        # Components far apart are compared in extended precision, not wrapped.
        (Vec2i(MIN, 0), Vec2i(MAX, 0), (), {"abs_tol": 2.0**64}, True),
        (Vec2i(MIN, 0), Vec2i(MAX, 0), (), {"abs_tol": 2.0**63}, False),
        # Stops at the first pair that is not close.
        (Vec3i(0, 5, 0), Vec3i(1, 5, 0), (), {}, False),
    ],
)
def test_is_close(a, b, args, kwargs, expected):
    assert a.is_close(b, *args, **kwargs) is expected


@pytest.mark.parametrize("cls", CLASSES)
@pytest.mark.parametrize(
    "args, kwargs, error, message",
    [
        ((), {}, TypeError, "is_close() takes at least 1 positional argument (0 given)"),
        (("w", 1, 2, 3), {}, TypeError, "is_close() takes at most 3 positional arguments (4 given)"),
        ((), {"other": "w"}, TypeError, "is_close() takes at least 1 positional argument (0 given)"),
        (("w",), {"other": "w"}, TypeError, "is_close() got an unexpected keyword argument 'other'"),
        (("w", 0.1), {"rel_tol": 0.1}, TypeError, "is_close() got multiple values for keyword argument 'rel_tol'"),
        # Tolerances are converted before `other` is looked at.
        ((None, "a"), {}, TypeError, "must be real number, not str"),
        ((None,), {"abs_tol": 2**1024}, OverflowError, None),
    ],
)
def test_is_close_argument_errors(cls, args, kwargs, error, message):
    w = mk(cls, 1)
    args = tuple(w if a == "w" else a for a in args)
    kwargs = {k: w if v == "w" else v for k, v in kwargs.items()}
    with pytest.raises(error) as info:
        w.is_close(*args, **kwargs)
    if message:
        assert info.value.args == (message,)


@pytest.mark.parametrize("cls", CLASSES)
def test_docstrings_and_member_order(cls):
    assert cls.__doc__ is None
    assert cls.__matmul__.__doc__ == "Vector dot product"
    assert cls.__or__.__doc__ == "Equivalent to distance_to()"
    if cls is Vec3i:
        assert cls.__xor__.__doc__ == "Vector cross product"
    else:
        assert not hasattr(cls, "__xor__")
    assert not hasattr(cls, "normalized")  # no unit vector of integers
    for name in ("is_close", "distance_to", "distance_sqr_to", "length", "length_sqr", "x"):
        assert getattr(cls, name).__doc__ is None
    methods = ["__repr__", "is_close", "distance_to", "distance_sqr_to"]
    assert [name for name in vars(cls) if name in methods] == methods
