"""Conversions and arithmetic of the integer vectors Vec2i, Vec3i and Vec4i.

Components are signed 64-bit: sums, differences, products and negations wrap
modulo 2**64, division truncates toward zero, and a float vector converts by
truncation (anything without an int64 value becomes -2**63). The arithmetic is
checked against a Python model of those rules over values at the 64-bit edges.
The constructor forms and errors, allocation, and the operators no vector has
are tabled together with the float vectors' in test_construction.py and
test_arithmetic.py.
"""

from itertools import product

import pytest

from conftest import BINARY, IN_PLACE, INF, INT_CLASSES as CLASSES, MAX, MIN, NAN, SIZE, IntSub, comps, mk, wrap64
from kavlen import Transform2D, Transform3D, Vec2, Vec2i, Vec3, Vec3i, Vec4, Vec4i

FLOAT_OF = {Vec2i: Vec2, Vec3i: Vec3, Vec4i: Vec4}


def truncating_quotient(a, b):
    q = abs(a) // abs(b)
    return wrap64(q if (a < 0) == (b < 0) else -q)


# ---------------------------------------------------------------------------
# Conversion from and to float vectors


# A float vector with every component base + offset, computed in extended
# precision (so values a double cannot hold are reachable), and the int each
# component truncates to.
TRUNCATIONS = [
    (1.9, 0, 1),
    (-1.9, 0, -1),
    (-0.0, 0, 0),
    (2.0**62, 0, 2**62),
    (-(2.0**63), 0, MIN),  # the bottom of the range, exactly
    (-(2.0**63), 1, MIN + 1),
    (NAN, 0, MIN),
    (INF, 0, MIN),
    (-INF, 0, MIN),
    (1e30, 0, MIN),
    (-1e30, 0, MIN),
    (2.0**63, 0, MIN),  # one past the top of the range
    (2.0**63, -1, MAX),  # 2**63 - 1 exactly
    (2.0**63, -0.5, MAX),  # 9223372036854775807.5 truncates into the range
    (-(2.0**63), -1, MIN),  # -2**63 - 1 is out of range
    (2.0**53, 1, 2**53 + 1),  # converted from the extended value, not from a double
]


@pytest.mark.parametrize("cls", CLASSES)
@pytest.mark.parametrize("base, offset, expected", TRUNCATIONS)
def test_float_vector_converts_by_truncation(cls, base, offset, expected):
    source = FLOAT_OF[cls](base) + offset
    assert comps(cls(source)) == (expected,) * SIZE[cls]


def test_float_vector_components_convert_independently():
    assert comps(Vec2i(Vec2(NAN, INF))) == (MIN, MIN)
    assert comps(Vec3i(Vec3(1e19, -1e19, NAN))) == (MIN, MIN, MIN)
    assert comps(Vec4i(Vec4(-2.5, NAN, 3.99, -(2.0**63)))) == (-2, MIN, 3, MIN)


@pytest.mark.parametrize("cls", CLASSES)
def test_float_vector_from_int_vector_is_exact(cls):
    values = (MAX, MIN, 2**53 + 1, -(2**53) - 1)[: SIZE[cls]]
    f = FLOAT_OF[cls](cls(*values))
    assert type(f) is FLOAT_OF[cls]
    # Held in extended precision, so the round trip gives the ints back ...
    assert comps(cls(f)) == values
    # ... while each component leaves the module rounded to a double.
    assert comps(f) == tuple(float(c) for c in values)


# ---------------------------------------------------------------------------
# Arithmetic

EDGES = [0, 1, -1, 2, -2, 7, -7, 2**31, 2**32, 3037000500, 2**62, MAX, MIN, MIN + 1]

MODEL = {
    "+": lambda a, b: wrap64(a + b),
    "-": lambda a, b: wrap64(a - b),
    "*": lambda a, b: wrap64(a * b),
    "/": truncating_quotient,  # -2**63 / -1 wraps to -2**63
}


@pytest.mark.parametrize("cls", CLASSES)
@pytest.mark.parametrize("op", list(MODEL))
def test_arithmetic_wraps_and_truncates_like_64_bit_integers(cls, op):
    n = SIZE[cls]
    binary, in_place = BINARY[op], IN_PLACE[op + "="]
    failures = []
    for a, b in product(EDGES, EDGES):
        if op == "/" and b == 0:
            continue
        expected = (MODEL[op](a, b),) * n
        for right in (cls(b), b):
            left = cls(a)
            result = binary(left, right)
            if type(result) is not cls or comps(result) != expected or comps(left) != (a,) * n:
                failures.append((a, op, right, result))
            if in_place(left, right) is not left or comps(left) != expected:
                failures.append((a, op + "=", right, left))
    assert failures == []


@pytest.mark.parametrize(
    "expression, expected",
    [
        (lambda: Vec2i(MAX, 0) + 1, Vec2i(MIN, 1)),
        (lambda: Vec2i(2**62, 3) * 2, Vec2i(MIN, 6)),
        (lambda: Vec3i(2**32, 3, -3) * 2**32, Vec3i(0, 3 * 2**32, -3 * 2**32)),
        (lambda: Vec4i(2**62, 2**62, 1, 1) * Vec4i(4, 2, 1, 1), Vec4i(0, MIN, 1, 1)),
        (lambda: Vec2i(7, -7) / 2, Vec2i(3, -3)),
        (lambda: Vec2i(-7, 7) / Vec2i(2, -2), Vec2i(-3, -3)),
        (lambda: Vec2i(1, 2) / 3, Vec2i(0, 0)),
        (lambda: Vec3i(7, -7, MIN) / 2, Vec3i(3, -3, -(2**62))),
        (lambda: Vec3i(7, -7, 1) / Vec3i(2, 2, -1), Vec3i(3, -3, -1)),
        (lambda: Vec4i(-7, 7, -7, 7) / -2, Vec4i(3, -3, 3, -3)),
        (lambda: Vec4i(7, -7, 1, -1) / Vec4i(2, 2, 3, 3), Vec4i(3, -3, 0, 0)),
        (lambda: Vec2i(MIN, 5) / -1, Vec2i(MIN, -5)),
        (lambda: Vec4i(MIN, MIN, 1, 1) / Vec4i(-1, 1, 1, 1), Vec4i(MIN, MIN, 1, 1)),
        (lambda: Vec2i(1, 2) + True, Vec2i(2, 3)),
        (lambda: Vec4i(1, 2, 3, 4) * False, Vec4i(0, 0, 0, 0)),
        (lambda: Vec3i(1, 2, 3) + IntSub(5), Vec3i(6, 7, 8)),
        (lambda: Vec2i(1, 2) + MIN, Vec2i(MIN + 1, MIN + 2)),
        (lambda: -Vec2i(MIN, 1), Vec2i(MIN, -1)),
        (lambda: -Vec3i(MIN, 1, 0), Vec3i(MIN, -1, 0)),
        (lambda: -Vec4i(MIN, 0, 1, -1), Vec4i(MIN, 0, -1, 1)),
    ],
)
def test_worked_examples(expression, expected):
    result = expression()
    assert type(result) is type(expected)
    assert comps(result) == comps(expected)


DIVISORS_WITH_A_ZERO = [0, False, "vector x", "vector last"]


def zero_divisor(cls, which):
    if which == "vector x":
        return mk(cls, 0, 1, 1, 1)
    if which == "vector last":
        return cls(*[1] * (SIZE[cls] - 1), 0)
    return which


@pytest.mark.parametrize("cls", CLASSES)
@pytest.mark.parametrize("which", DIVISORS_WITH_A_ZERO)
def test_division_by_zero_raises_before_anything_is_written(cls, which):
    divisor = zero_divisor(cls, which)
    v = mk(cls, 6, 8, 10, 12)
    before = comps(v)
    with pytest.raises(ZeroDivisionError) as info:
        v / divisor
    assert info.value.args == ("integer division by zero",)
    with pytest.raises(ZeroDivisionError):
        v /= divisor
    # No component was divided, not even those before the zero divisor.
    assert comps(v) == before


@pytest.mark.parametrize("cls", CLASSES)
def test_in_place_operators_change_and_return_the_same_object(cls):
    v = mk(cls, 3, -4, 5, -6)
    w = v
    v += 1
    assert v is w and comps(w) == comps(mk(cls, 4, -3, 6, -5))
    v += v
    assert comps(v) == comps(mk(cls, 8, -6, 12, -10))
    v *= v
    assert comps(v) == comps(mk(cls, 64, 36, 144, 100))
    v -= 1
    v /= v
    assert comps(v) == (1,) * SIZE[cls]
    v -= v
    assert v is w and comps(v) == (0,) * SIZE[cls]


# ---------------------------------------------------------------------------
# Times a transform: the coordinates along the transform's axes from its origin, a float vector


@pytest.mark.parametrize(
    "product, expected",
    [
        (lambda: Vec2i(3, 5) * Transform2D(Vec2(0, 1), Vec2(-1, 0), Vec2(1, 2)), Vec2(3, -2)),
        (lambda: Vec2i(3, 4) * Transform2D(), Vec2(3, 4)),
        (lambda: Vec3i(1, 2, 3) * Transform3D(), Vec3(1, 2, 3)),
        (lambda: Vec3i(1, 2, 3) * Transform3D(Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(1, 1, 1)), Vec3(0, 1, 2)),
        (lambda: Vec3i(1, 2, 3) * Transform3D(Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3()), Vec3(2, 1, 3)),
    ],
)
def test_times_a_transform_gives_a_float_vector(product, expected):
    result = product()
    assert type(result) is type(expected) and result == expected


@pytest.mark.parametrize("cls, transform", [(Vec2i, Transform2D), (Vec3i, Transform3D)])
def test_times_a_transform_converts_components_exactly(cls, transform):
    # The components enter the projection exactly (2**63 - 1 is no double) ...
    v = mk(cls, MAX, MIN, 2**53 + 1)
    assert comps(cls(v * transform())) == comps(v)
    # ... and the result is bit for bit the one of the float vector holding the same values.
    rows = [FLOAT_OF[cls](*[k + 1] * SIZE[cls]) / 7 for k in range(SIZE[cls] + 1)]
    t = transform(*rows)
    for values in [(3, -5, 7), (MAX, 1, -1), (MIN, 2**40, 3)]:
        v = mk(cls, *values)
        assert hash(v * t) == hash(FLOAT_OF[cls](v) * t)
        assert comps(v) == comps(mk(cls, *values)) and t == transform(*rows)


@pytest.mark.parametrize(
    "v, transform, text",
    [
        (Vec2i(1, 2), Transform3D(), "The 2th parameter expected Vec2i | int | Transform2D, got "),
        (Vec3i(1, 2, 3), Transform2D(), "The 2th parameter expected Vec3i | int | Transform3D, got "),
        (Vec4i(1, 2, 3, 4), Transform3D(), "The 2th parameter expected Vec4i | int, got "),
    ],
)
def test_only_the_transform_of_the_vectors_size_multiplies(v, transform, text):
    with pytest.raises(TypeError) as info:
        v * transform
    assert info.value.args == (text + repr(transform),)


@pytest.mark.parametrize("v, transform", [(Vec2i(1, 2), Transform2D()), (Vec3i(1, 2, 3), Transform3D())])
def test_in_place_multiplication_refuses_a_transform(v, transform):
    before = comps(v)
    with pytest.raises(TypeError) as info:
        v *= transform
    assert info.value.args == (f"The 2th parameter expected {type(v).__name__} | int, got {transform!r}",)
    assert comps(v) == before


@pytest.mark.parametrize("cls", CLASSES)
def test_unary_operators_make_new_vectors(cls):
    v = mk(cls, 1, -2, 3, MIN)
    plus, minus = +v, -v
    assert plus is not v and comps(plus) == comps(v)
    assert comps(-minus) == comps(v)


def operand_texts(cls):
    name = cls.__name__
    a = f"The 2th parameter expected {name} | int, got "
    transform = {Vec2i: "Transform2D", Vec3i: "Transform3D"}.get(cls)
    b = f"The 2th parameter expected {name} | int | {transform}, got " if transform else a
    # `*=` never takes a transform, so it shows the two-type text.
    return {"+": a, "-": a, "*": b, "/": a, "+=": a, "-=": a, "*=": a, "/=": a}


WRONG_OPERANDS = [
    (1.5, "1.5"),
    (2.0, "2.0"),
    (None, "None"),
    ("abc", "abc"),
    ((1, 2), "(1, 2)"),
    (Vec2(1, 2), "Vec2(1.0, 2.0)"),
    (Vec3i(1, 2, 3), "Vec3i(1, 2, 3)"),
    (Vec4(1, 2, 3, 4), "Vec4(1.0, 2.0, 3.0, 4.0)"),
    (Vec2i(5, 6), "Vec2i(5, 6)"),
]


@pytest.mark.parametrize("cls", CLASSES)
@pytest.mark.parametrize("op", list(BINARY) + list(IN_PLACE))
def test_wrong_operand_error_text(cls, op):
    texts = operand_texts(cls)
    fn = {**BINARY, **IN_PLACE}[op]
    for operand, shown in WRONG_OPERANDS:
        if type(operand) is cls:
            continue
        v = mk(cls, 1, 2, 3, 4)
        with pytest.raises(TypeError) as info:
            fn(v, operand)
        assert info.value.args == (texts[op] + shown,)
        assert comps(v) == comps(mk(cls, 1, 2, 3, 4))


@pytest.mark.parametrize("cls", CLASSES)
@pytest.mark.parametrize("op", list(BINARY) + list(IN_PLACE))
@pytest.mark.parametrize("operand", [2**63, -(2**63) - 1, 2**64])
def test_int_operand_beyond_64_bits_overflows(cls, op, operand):
    v = mk(cls, 1, 2, 3, 4)
    with pytest.raises(OverflowError):
        {**BINARY, **IN_PLACE}[op](v, operand)
    assert comps(v) == comps(mk(cls, 1, 2, 3, 4))


@pytest.mark.parametrize("cls", [Vec2i, Vec4i])
def test_only_vec3i_has_a_cross_product(cls):
    with pytest.raises(TypeError):
        mk(cls, 1, 2) ^ mk(cls, 3, 4)


@pytest.mark.parametrize("cls", CLASSES)
def test_products_have_no_in_place_forms(cls):
    v = w = mk(cls, 1, 2, 3, 4)
    v @= w
    assert type(v) is int
    v = mk(cls, 1, 2, 3, 4)
    v |= mk(cls, 1, 2, 3, 4)
    assert v == 0.0 and type(v) is float
    if cls is Vec3i:
        v = w = Vec3i(1, 0, 0)
        v ^= Vec3i(0, 1, 0)
        assert v is not w and comps(v) == (0, 0, 1) and comps(w) == (1, 0, 0)


@pytest.mark.parametrize("cls", CLASSES)
def test_sum_needs_a_vector_start(cls):
    vectors = [mk(cls, 1, 2), mk(cls, 3, 4)]
    with pytest.raises(TypeError):
        sum(vectors)
    assert comps(sum(vectors, cls())) == comps(mk(cls, 4, 6))
