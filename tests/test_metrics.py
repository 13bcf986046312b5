"""Dot and cross products, distances, lengths, normalisation and is_close of
the float vectors.

Vector arithmetic runs in x87 extended precision (64-bit significand).  A
small exact model of that arithmetic (rationals rounded to 64 significant
bits) lets the property tests check every rounding step, and the hash,
which reads the stored 64-bit significands, exposes the extended bits of
vector-valued results such as ``normalized`` and ``^``.
"""

import math

import pytest
from hypothesis import assume, given, settings
from hypothesis import strategies as st

from conftest import (FLOAT_CLASSES as CLASSES, INF, NAN, ROW, SIZE, TYPED, Plain, comps, exact, ext, ext_sqrt,
                      full_name, mk, model_hash)
from kavlen import Vec2, Vec3, Vec4


def ext_dot(a, b):
    total = ext(a[0] * b[0])
    for p, q in zip(a[1:], b[1:]):
        total = ext(total + ext(p * q))
    return total


def ext_diff(a, b):
    return [ext(p - q) for p, q in zip(a, b)]


def ext_normalized(a):
    length = ext_sqrt(ext_dot(a, a))
    return [ext(c / length) for c in a]


def ext_cross(a, b):
    return [
        ext(ext(a[1] * b[2]) - ext(a[2] * b[1])),
        ext(ext(a[2] * b[0]) - ext(a[0] * b[2])),
        ext(ext(a[0] * b[1]) - ext(a[1] * b[0])),
    ]


finite = st.floats(min_value=-1e6, max_value=1e6, allow_nan=False).filter(
    lambda f: f == 0 or abs(f) > 1e-6
)


def vectors(cls):
    return st.tuples(*[finite] * SIZE[cls])


def pairs():
    return st.sampled_from(CLASSES).flatmap(
        lambda cls: st.tuples(st.just(cls), vectors(cls), vectors(cls))
    )


# --------------------------------------------------------------------------
# Dot product, lengths, distances
# --------------------------------------------------------------------------


@pytest.mark.parametrize(
    "a, b, expected",
    [
        (Vec2(1, 2), Vec2(3, 4), 11.0),
        (Vec3(1, 2, 3), Vec3(4, 5, 6), 32.0),
        (Vec4(1, 2, 3, 4), Vec4(5, 6, 7, 8), 70.0),
        # Extended precision: double arithmetic gives 0.05000000000000001
        # and 0.14 respectively.
        (Vec2(0.1, 0.2), Vec2(0.1, 0.2), 0.05),
        (Vec3(0.1, 0.2, 0.3), Vec3(0.1, 0.2, 0.3), 0.13999999999999999),
        # Summed left to right: 2**64 + 1 rounds to 2**64 before the last
        # term cancels it.
        (Vec3(2**32, 1, -(2**32)), Vec3(2**32, 1, 2**32), 0.0),
    ],
)
def test_dot_product(a, b, expected):
    assert a @ b == expected
    assert b @ a == expected


@pytest.mark.parametrize(
    "v, length, length_sqr",
    [
        (Vec2(3, 4), 5.0, 25.0),
        (Vec3(2, 3, 6), 7.0, 49.0),
        (Vec4(3, 4, 0, 0), 5.0, 25.0),
        # The root is taken of the extended sum, not of the rounded double:
        # math.sqrt(0.05) is 0.22360679774997896.
        (Vec2(0.1, 0.2), 0.223606797749979, 0.05),
        (Vec3(0.1, 0.2, 0.3), 0.3741657386773941, 0.13999999999999999),
        (Vec2(-3, NAN), NAN, NAN),
        (Vec3(1, -INF, 2), INF, INF),
    ],
)
def test_length_and_length_sqr(v, length, length_sqr):
    for got, want in ((v.length, length), (v.length_sqr, length_sqr)):
        assert type(got) is float
        assert got == want or (math.isnan(got) and math.isnan(want))


@pytest.mark.parametrize("cls", CLASSES)
def test_length_has_no_overflow_or_underflow_of_its_square(cls):
    # The square is formed in extended precision and the root is taken
    # before rounding to double, so only length_sqr overflows/underflows.
    big, tiny = mk(cls, 1e200), mk(cls, 0, -1e-200)
    assert big.length == 1e200 and big.length_sqr == INF
    assert tiny.length == 1e-200 and tiny.length_sqr == 0.0
    assert mk(cls, 1e300, 0) | mk(cls, -1e300, 0) == 2e300
    assert mk(cls, 1e300, 1e300).length == pytest.approx(
        math.sqrt(2) * 1e300, rel=1e-15
    )


@pytest.mark.parametrize(
    "a, b, dist",
    [
        (Vec2(1, 1), Vec2(4, 5), 5.0),
        (Vec3(1, 2, 3), Vec3(3, 5, 9), 7.0),
        (Vec4(1, 2, 3, 4), Vec4(2, 4, 5, 8), 5.0),
        (Vec4(1, 2, 3, 4), Vec4(1, 2, 3, 4), 0.0),
    ],
)
def test_distances(a, b, dist):
    assert a.distance_to(b) == dist
    assert b.distance_to(a) == dist
    assert (a | b) == dist
    assert a.distance_sqr_to(b) == dist * dist
    assert b.distance_sqr_to(a) == dist * dist


@pytest.mark.parametrize("cls", CLASSES)
def test_metric_operations_do_not_change_operands(cls):
    a = mk(cls, 1, 2)
    b = mk(cls, 3, -4)
    a @ b, a | b, a.distance_to(b), a.distance_sqr_to(b)
    a.length, a.length_sqr, a.normalized, a.is_close(b)
    assert comps(a) == comps(mk(cls, 1, 2))
    assert comps(b) == comps(mk(cls, 3, -4))


@settings(max_examples=300, deadline=None)
@given(pairs())
def test_scalar_metrics_match_extended_model(case):
    cls, p, q = case
    a, b = cls(*p), cls(*q)
    ea, eb = exact(p), exact(q)
    d = ext_diff(ea, eb)
    assert a @ b == float(ext_dot(ea, eb))
    assert a.length_sqr == float(ext_dot(ea, ea))
    assert a.length == float(ext_sqrt(ext_dot(ea, ea)))
    assert a.distance_sqr_to(b) == float(ext_dot(d, d))
    assert a.distance_to(b) == (a | b) == float(ext_sqrt(ext_dot(d, d)))


@pytest.mark.parametrize("cls", CLASSES)
def test_metric_properties_are_read_only(cls):
    v = mk(cls, 1, 2)
    for name in ("length", "length_sqr", "normalized"):
        with pytest.raises(AttributeError):
            setattr(v, name, 1)
        with pytest.raises(AttributeError):
            delattr(v, name)


@pytest.mark.parametrize("cls", CLASSES)
def test_distance_methods_take_exactly_one_positional_argument(cls):
    v = mk(cls, 1, 2)
    for method in (v.distance_to, v.distance_sqr_to):
        with pytest.raises(TypeError):
            method()
        with pytest.raises(TypeError):
            method(v, v)
        with pytest.raises(TypeError):
            method(other=v)


@pytest.mark.parametrize("cls", CLASSES)
def test_in_place_dot_and_distance_rebind_to_float(cls):
    v = w = mk(cls, 3, 4)
    v @= mk(cls, 1, 0)
    assert v == 3.0 and type(v) is float
    u = w
    u |= mk(cls, 3, 4)
    assert u == 0.0 and type(u) is float
    assert comps(w) == comps(mk(cls, 3, 4))


# --------------------------------------------------------------------------
# normalized
# --------------------------------------------------------------------------


@pytest.mark.parametrize(
    "v, expected",
    [
        (Vec2(3, 4), (0.6, 0.8)),
        (Vec4(0, 0, 3, 4), (0.0, 0.0, 0.6, 0.8)),
        # Double arithmetic gives 0.7071067811865475 and 0.5773502691896258.
        (Vec2(1, 1), (0.7071067811865476, 0.7071067811865476)),
        (Vec3(1, 1, 1), (0.5773502691896257,) * 3),
        # Huge and tiny lengths normalise without overflow or underflow.
        (Vec2(1e200, 0), (1.0, 0.0)),
        (Vec3(0, -1e-200, 0), (0.0, -1.0, 0.0)),
        (Vec4(1e300, 0, 0, -1e300), (0.7071067811865476, 0, 0, -0.7071067811865476)),
    ],
)
def test_normalized_values(v, expected):
    n = v.normalized
    assert type(n) is type(v)
    assert comps(n) == expected


@pytest.mark.parametrize("cls", CLASSES)
def test_normalized_returns_a_new_vector_each_time(cls):
    v = mk(cls, 3, 4)
    a, b = v.normalized, v.normalized
    assert a is not b and a is not v
    assert a == b


@pytest.mark.parametrize("cls", CLASSES)
def test_normalized_zero_vector_gives_nan(cls):
    n = cls().normalized
    assert all(math.isnan(c) for c in comps(n))


@pytest.mark.parametrize(
    "v, expected",
    [
        (Vec2(INF, 0), (NAN, 0.0)),
        (Vec3(0, -INF, 5), (0.0, NAN, 0.0)),
        (Vec4(INF, 1, 0, 0), (NAN, 0.0, 0.0, 0.0)),
        (Vec4(INF, -1, 0, -INF), (NAN, -0.0, 0.0, NAN)),
    ],
)
def test_normalized_with_infinite_component(v, expected):
    got = comps(v.normalized)
    for g, e in zip(got, expected):
        if math.isnan(e):
            assert math.isnan(g)
        else:
            assert g == e and math.copysign(1, g) == math.copysign(1, e)


def test_normalized_keeps_extended_precision():
    n = Vec3(1, 1, 1).normalized
    rounded = Vec3(n.x, n.y, n.z)
    assert n == rounded
    assert hash(n) != hash(rounded)


@pytest.mark.parametrize(
    "v",
    # Chosen so that multiplying by a reciprocal 1/l gives a different hash.
    [Vec2(3, 5), Vec3(3, 1, 2), Vec4(3, 1, 2, 5), Vec4(-3, 1, 1, 4)],
)
def test_normalized_divides_by_extended_length(v):
    # Each component is one true division by the unrounded extended
    # length; multiplying by a reciprocal or rounding the length to double
    # changes the low significand bits, which the hash reads.
    e = exact(comps(v))
    expected = ext_normalized(e)
    n = v.normalized
    assert comps(n) == tuple(float(c) for c in expected)
    assert hash(n) == model_hash(expected)


@settings(max_examples=200, deadline=None)
@given(st.sampled_from(CLASSES).flatmap(lambda c: st.tuples(st.just(c), vectors(c))))
def test_normalized_matches_extended_model(case):
    cls, p = case
    assume(any(p))
    expected = ext_normalized(exact(p))
    n = cls(*p).normalized
    assert comps(n) == tuple(float(c) for c in expected)
    assert hash(n) == model_hash(expected)


# --------------------------------------------------------------------------
# Cross product (Vec3 only)
# --------------------------------------------------------------------------


@pytest.mark.parametrize(
    "a, b, expected",
    [
        (Vec3(1, 2, 3), Vec3(4, 5, 6), (-3.0, 6.0, -3.0)),
        (Vec3(1, 0, 0), Vec3(0, 1, 0), (0.0, 0.0, 1.0)),
        (Vec3(0, 1, 0), Vec3(1, 0, 0), (0.0, 0.0, -1.0)),
        (Vec3(0, 1, 0), Vec3(0, 0, 1), (1.0, 0.0, 0.0)),
        (Vec3(0, 0, 1), Vec3(1, 0, 0), (0.0, 1.0, 0.0)),
        (Vec3(2, 3, 4), Vec3(2, 3, 4), (0.0, 0.0, 0.0)),
    ],
)
def test_cross_product_values(a, b, expected):
    c = a ^ b
    assert type(c) is Vec3
    assert comps(c) == expected
    assert comps(b ^ a) == tuple(-x for x in expected)


def test_cross_product_keeps_extended_precision():
    # Double arithmetic gives -0.03.
    c = Vec3(0.1, 0.2, 0.3) ^ Vec3(0.4, 0.5, 0.6)
    assert c.x == -0.029999999999999992
    expected = ext_cross(exact((0.1, 0.2, 0.3)), exact((0.4, 0.5, 0.6)))
    assert hash(c) == model_hash(expected)


@settings(max_examples=300, deadline=None)
@given(vectors(Vec3), vectors(Vec3))
def test_cross_product_matches_extended_model(p, q):
    a, b = Vec3(*p), Vec3(*q)
    expected = ext_cross(exact(p), exact(q))
    c = a ^ b
    assert comps(c) == tuple(float(x) for x in expected)
    assert hash(c) == model_hash(expected)
    assert c == -(b ^ a)
    assert comps(a) == p and comps(b) == q


def test_cross_product_returns_new_vector_and_xor_assign_rebinds():
    a = old = Vec3(1, 0, 0)
    b = Vec3(0, 1, 0)
    c = a ^ b
    assert c is not a and c is not b
    a ^= b
    assert a is not old
    assert comps(a) == (0.0, 0.0, 1.0)
    assert comps(old) == (1.0, 0.0, 0.0)


@pytest.mark.parametrize("cls", [cls for cls in CLASSES if not ROW[cls].cross])
def test_no_cross_product_where_the_class_has_none(cls):
    with pytest.raises(TypeError):
        mk(cls, 1) ^ mk(cls, 0, 1)


# --------------------------------------------------------------------------
# Operand types, reflected forms
# --------------------------------------------------------------------------


def _binary_forms(cls):
    forms = [
        ("@", lambda v, o: v @ o),
        ("|", lambda v, o: v | o),
        ("distance_to", lambda v, o: v.distance_to(o)),
        ("distance_sqr_to", lambda v, o: v.distance_sqr_to(o)),
        ("is_close", lambda v, o: v.is_close(o)),
    ]
    if ROW[cls].cross:
        forms.append(("^", lambda v, o: v ^ o))
    return forms


OPERAND_CASES = [
    (cls, name, op)
    for cls in CLASSES
    for name, op in _binary_forms(cls)
]


@pytest.mark.parametrize(
    "cls, name, op", OPERAND_CASES, ids=[f"{c.__name__}{n}" for c, n, _ in OPERAND_CASES]
)
def test_other_operand_must_be_same_class(cls, name, op):
    v = mk(cls, 1, 2)
    others = [c for c in CLASSES if c is not cls]
    bad = [
        (None, "NoneType"),
        (3, "int"),
        (1.5, "float"),
        (True, "bool"),
        ((1, 2, 3, 4), "tuple"),
        (Plain(), "Plain"),
    ] + [(mk(c, 1, 2), full_name(c)) for c in others]
    for value, got in bad:
        with pytest.raises(TypeError) as exc:
            op(v, value)
        assert exc.value.args == (TYPED.format("other", cls.__name__, got),)


@pytest.mark.parametrize("cls", CLASSES)
def test_vector_on_right_of_metric_operator_is_unsupported(cls):
    v = mk(cls, 1, 2)
    for left in (3, None, True, [1, 2]):
        with pytest.raises(TypeError, match="unsupported operand"):
            left @ v
        with pytest.raises(TypeError, match="unsupported operand"):
            left | v
    if ROW[cls].cross:
        for left in (3, True, None):
            with pytest.raises(TypeError, match="unsupported operand"):
                left ^ v


@pytest.mark.parametrize("cls", CLASSES)
def test_reflected_wrappers(cls):
    v, u = mk(cls, 1, 2), mk(cls, 4, 6)
    names = ["__rmatmul__", "__ror__"] + (["__rxor__"] if ROW[cls].cross else [])
    for name in names:
        assert getattr(v, name)(3) is NotImplemented
        assert getattr(v, name)(None) is NotImplemented
    # With a vector of the class the wrapper swaps the operands.
    assert v.__rmatmul__(u) == u @ v
    assert v.__ror__(u) == u | v
    if ROW[cls].cross:
        a, b = mk(cls, 1), mk(cls, 0, 1)
        assert b.__rxor__(a) == a ^ b == mk(cls, 0, 0, 1)


# --------------------------------------------------------------------------
# Operator docstrings
# --------------------------------------------------------------------------

OPERATOR_DOCS = {
    "__matmul__": "Vector dot product",
    "__or__": "Equivalent to distance_to()",
    "__xor__": "Vector cross product",
}
DOCS = [
    (cls, name, doc)
    for cls in CLASSES
    for name, doc in OPERATOR_DOCS.items()
    if name != "__xor__" or ROW[cls].cross
]


@pytest.mark.parametrize("cls, name, doc", DOCS)
def test_operator_docstrings(cls, name, doc):
    assert getattr(cls, name).__doc__ == doc
    assert getattr(mk(cls, 1, 2), name).__doc__ == doc
    # The reflected wrapper keeps the interpreter's own text.
    reflected = getattr(cls, "__r" + name[2:])
    assert reflected.__doc__ != doc and reflected.__doc__


@pytest.mark.parametrize("cls", CLASSES)
def test_other_wrappers_keep_host_docstrings(cls):
    v = mk(cls, 1, 2)
    standard = {
        "__rmatmul__": "Return value@self.",
        "__ror__": "Return value|self.",
        "__add__": "Return self+value.",
        "__mul__": "Return self*value.",
        "__eq__": "Return self==value.",
    }
    if ROW[cls].cross:
        standard["__rxor__"] = "Return value^self."
    for name, doc in standard.items():
        assert getattr(cls, name).__doc__ == doc
        assert getattr(v, name).__doc__ == doc
    for name in ("is_close", "distance_to", "distance_sqr_to"):
        assert getattr(cls, name).__doc__ is None
    for name in ("length", "length_sqr", "normalized"):
        assert getattr(cls, name).__doc__ is None



# --------------------------------------------------------------------------
# is_close
# --------------------------------------------------------------------------


@pytest.mark.parametrize(
    "a, b, args, kwargs, expected",
    [
        # relative tolerance (default 1e-09)
        (Vec2(1, 2), Vec2(1 + 1e-10, 2), (), {}, True),
        (Vec2(1, 2), Vec2(1 + 1e-8, 2), (), {}, False),
        (Vec3(1, 2, 3), Vec3(1, 2, 3 + 1e-9), (), {}, True),
        (Vec3(1, 2, 3), Vec3(1, 2, 3 + 1e-8), (), {}, False),
        (Vec4(1, 2, 3, 4), Vec4(1, 2, 3, 4 + 1e-8), (), {}, False),
        (Vec4(1, 2, 3, 4), Vec4(1, 2, 3, 4 + 1e-8), (1e-8,), {}, True),
        # absolute tolerance (default 1e-15)
        (Vec2(0, 0), Vec2(1e-16, 0), (), {}, True),
        (Vec2(0, 0), Vec2(1e-14, 0), (), {}, False),
        (Vec3(0, 0, 0), Vec3(0, 0, 1e-16), (), {}, True),
        (Vec3(0, 0, 0), Vec3(0, 0, 1e-14), (), {}, False),
        (Vec2(0, 0), Vec2(1e-14, 0), (), {"abs_tol": 1e-13}, True),
        (Vec4(0, 0, 0, 0), Vec4(0, 0, 0, 0.5), (), {"abs_tol": 1.0}, True),
        (Vec4(0, 0, 0, 0), Vec4(0, 0, 0, 0.5), (0, 0.4), {}, False),
        # the relative test is tried against each value
        (Vec2(1, 2), Vec2(1, 2.5), (0.2,), {}, True),
        (Vec2(1, 2.5), Vec2(1, 2), (0.2,), {}, True),
        (Vec2(1, 2), Vec2(1, 2.5), (0.19,), {}, False),
        # a negative tolerance acts by its magnitude
        (Vec2(1, 2), Vec2(1, 2.5), (-0.2,), {}, True),
        (Vec2(0, 0), Vec2(0, 0.5), (0, -0.5), {}, True),
        (Vec2(0, 0), Vec2(0, 0.5), (), {"abs_tol": -0.4}, False),
        # bool and int tolerances are converted to float
        (Vec4(1, 1, 1, 1), Vec4(1.9, 1, 1, 1), (True,), {}, True),
        (Vec4(1, 1, 1, 1), Vec4(-1.5, 1, 1, 1), (True,), {}, False),
        (Vec4(1, 1, 1, 1), Vec4(-1.5, 1, 1, 1), (True, 2.5), {}, True),
        (Vec3(0, 0, 0), Vec3(0, 0, 2), (0, 2), {}, True),
        # both tolerances zero: exact equality only, -0.0 equals 0.0
        (Vec3(1, 2, 3), Vec3(1, 2, 3), (0, 0), {}, True),
        (Vec3(-0.0, 2, 3), Vec3(0.0, 2, 3), (0, 0), {}, True),
        (Vec3(1, 2, 3), Vec3(1, 2, 3 + 4e-16), (0, 0), {}, False),
        # NaN tolerances never make unequal values close
        (Vec2(1, 2), Vec2(1, 2.5), (NAN,), {}, False),
        (Vec2(1, 2), Vec2(1, 2), (NAN, NAN), {}, True),
        (Vec2(0, 0), Vec2(1e-16, 0), (NAN,), {}, True),
        (Vec2(0, 0), Vec2(1e-16, 0), (), {"abs_tol": NAN}, False),
        (Vec2(1, 2), Vec2(1 + 1e-10, 2), (), {"abs_tol": NAN}, True),
        # an infinite relative tolerance makes any finite values close
        (Vec2(1, 2), Vec2(1e300, -5), (INF,), {}, True),
        (Vec2(0, 0), Vec2(5, -5), (INF,), {}, True),
        # infinities: only equal ones are close
        (Vec2(INF, 1), Vec2(INF, 1), (), {}, True),
        (Vec3(1, -INF, 1), Vec3(1, -INF, 1), (0, 0), {}, True),
        (Vec2(INF, 1), Vec2(-INF, 1), (), {}, False),
        (Vec4(1, 1, 1, INF), Vec4(1, 1, 1, 1e308), (INF, INF), {}, False),
        (Vec4(1, 1, 1, 1e308), Vec4(1, 1, 1, INF), (INF, INF), {}, False),
    ],
)
def test_is_close_cases(a, b, args, kwargs, expected):
    assert a.is_close(b, *args, **kwargs) is expected


@pytest.mark.parametrize(
    "cls, pos", [(cls, pos) for cls in CLASSES for pos in range(SIZE[cls])]
)
def test_nan_is_never_close(cls, pos):
    values = [1.0] * SIZE[cls]
    values[pos] = NAN
    v = cls(*values)
    assert v.is_close(v) is False
    assert v.is_close(v, INF, INF) is False
    assert v.is_close(cls(*values)) is False


@pytest.mark.parametrize("cls", CLASSES)
def test_is_close_default_absolute_tolerance_is_the_double_1e15(cls):
    # The double 1e-15 lies above the real 1e-15; the default is that
    # double widened, so a difference of exactly that double is close.
    boundary = 1e-15
    assert cls().is_close(mk(cls, boundary)) is True
    assert cls().is_close(mk(cls, math.nextafter(boundary, 1))) is False
    assert cls().is_close(mk(cls, 0, boundary), 1e-09, 1e-15) is True


@pytest.mark.parametrize("cls", CLASSES)
def test_is_close_sees_values_beyond_double_range_as_finite(cls):
    big = mk(cls, 1e300) * 1e300
    assert big.x == INF
    assert big.is_close(mk(cls, INF)) is False
    assert mk(cls, INF).is_close(big) is False
    assert big.is_close(big) is True


@pytest.mark.parametrize("cls", CLASSES)
def test_is_close_tolerance_objects_use_float_conversion(cls):
    class Tol:
        def __float__(self):
            return 0.5

    class Index:
        def __index__(self):
            return 1

    a, b = mk(cls, 1, 1), mk(cls, 1, 1.4)
    assert a.is_close(b, Tol()) is True
    assert a.is_close(b, 0, Tol()) is True
    assert a.is_close(b, Index()) is True
    assert a.is_close(b, abs_tol=Index()) is True


@pytest.mark.parametrize("cls", CLASSES)
def test_is_close_keyword_tolerances(cls):
    a, b = mk(cls, 1, 2), mk(cls, 1, 2.5)
    assert a.is_close(b, rel_tol=0.2) is True
    assert a.is_close(b, rel_tol=0.19) is False
    assert a.is_close(b, abs_tol=0.5) is True
    assert a.is_close(b, abs_tol=0.49) is False
    assert a.is_close(b, abs_tol=0.49, rel_tol=0.2) is True
    assert a.is_close(b, 0.0, abs_tol=0.5) is True


@pytest.mark.parametrize("cls", CLASSES)
@pytest.mark.parametrize(
    "args, kwargs, message",
    [
        ((), {}, "is_close() takes at least 1 positional argument (0 given)"),
        ((), {"other": "w"}, "is_close() takes at least 1 positional argument (0 given)"),
        ((), {"rel_tol": 0.1}, "is_close() takes at least 1 positional argument (0 given)"),
        (("w", 1, 2, 3), {}, "is_close() takes at most 3 positional arguments (4 given)"),
        (
            ("w", 1, 2, 3, 4),
            {"tol": 1},
            "is_close() takes at most 3 positional arguments (5 given)",
        ),
        (
            ("w", 1e-9),
            {"rel_tol": 1e-9},
            "is_close() got multiple values for keyword argument 'rel_tol'",
        ),
        (
            ("w", 1e-9, 0.0),
            {"abs_tol": 1e-9},
            "is_close() got multiple values for keyword argument 'abs_tol'",
        ),
        (("w",), {"tol": 1}, "is_close() got an unexpected keyword argument 'tol'"),
        (("w",), {"other": "w"}, "is_close() got an unexpected keyword argument 'other'"),
        # argument errors come before any conversion
        (
            (None, "a"),
            {"rel_tol": "b"},
            "is_close() got multiple values for keyword argument 'rel_tol'",
        ),
    ],
)
def test_is_close_argument_errors(cls, args, kwargs, message):
    v = mk(cls, 1, 2)
    w = mk(cls, 1, 2)
    args = tuple(w if a == "w" else a for a in args)
    kwargs = {k: (w if a == "w" else a) for k, a in kwargs.items()}
    with pytest.raises(TypeError) as exc:
        v.is_close(*args, **kwargs)
    assert exc.value.args == (message,)


@pytest.mark.parametrize("cls", CLASSES)
def test_is_close_non_string_keyword(cls):
    v = mk(cls, 1, 2)
    with pytest.raises(TypeError, match="keywords must be strings"):
        v.is_close(v, **{1: 2})


@pytest.mark.parametrize("cls", CLASSES)
@pytest.mark.parametrize(
    "args, kwargs, error",
    [
        # None is not "use the default"
        (("w", None), {}, TypeError),
        (("w", 0.1, None), {}, TypeError),
        (("w", 10**400), {}, OverflowError),
        (("w",), {"abs_tol": 10**400}, OverflowError),
        # tolerances are converted before other is type-tested
        ((None, "a"), {}, TypeError),
        ((3, 10**400), {}, OverflowError),
        ((None, 0.1, 10**400), {}, OverflowError),
        (("vec2", 0.1, "a"), {}, TypeError),
        # rel_tol is converted before abs_tol, whatever the keyword order
        (("w", "a", 10**400), {}, TypeError),
        (("w", 10**400, "a"), {}, OverflowError),
        (("w",), {"abs_tol": "a", "rel_tol": 10**400}, OverflowError),
        (("w",), {"abs_tol": 10**400, "rel_tol": "a"}, TypeError),
    ],
)
def test_is_close_tolerance_conversion_errors(cls, args, kwargs, error):
    v = mk(cls, 1, 2)
    w = mk(cls, 1, 2)
    other_class = Vec3 if cls is Vec2 else Vec2
    subst = {"w": w, "vec2": mk(other_class, 1, 2)}
    args = tuple(subst.get(a, a) if isinstance(a, str) else a for a in args)
    with pytest.raises(error) as exc:
        v.is_close(*args, **kwargs)
    assert "Argument 'other'" not in str(exc.value)


def test_is_close_tolerance_text_is_never_parsed():
    v = Vec3(1, 2, 3)
    with pytest.raises(TypeError) as exc:
        v.is_close(Vec2(1, 2), "0.5")
    assert str(exc.value) == "must be real number, not str"
    with pytest.raises(TypeError):
        v.is_close(v, abs_tol="1")
