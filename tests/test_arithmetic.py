"""Arithmetic of the float vectors Vec2, Vec3 and Vec4.

Covers ``+ - * /`` with a vector or a number on the right, their in-place
forms, unary ``+`` and ``-``, the errors for a wrong right operand, the absence
of reflected and other numeric operators, and the extended precision kept by
results while number operands enter as doubles. The operators that no vector
has are tabled over the integer vectors too; the rest of their arithmetic is in
test_int_vectors.py.
"""

import math
import operator
from decimal import Decimal
from fractions import Fraction

import pytest

from conftest import (BINARY, FLOAT_CLASSES as CLASSES, IN_PLACE, INF, NAN, SIZE, VECTORS, FloatSub, FormatFails,
                      IntFloatFails, IntWithFloat, assert_comps, comps, full_name, mk)
from kavlen import Vec2, Vec3, Vec4


A = (1.0, 2.0, 3.0, 4.0)
B = (2.0, 4.0, 8.0, 16.0)  # powers of two: every expected value below is exact


def ieee(op, a, b):
    """Python's float operators, with division by zero giving inf/nan."""
    if op == "/" and b == 0:
        return NAN if a == 0 else math.copysign(INF, a) * math.copysign(1.0, b)
    return BINARY[op](a, b)


class Greedy:
    """Would answer any reflected operator, if it were ever asked."""

    def __radd__(self, other):
        return "reflected"

    __rsub__ = __rmul__ = __rtruediv__ = __radd__

    def __format__(self, spec):
        return "Greedy"


# ---------------------------------------------------------------------------
# Results

@pytest.mark.parametrize("cls", CLASSES)
@pytest.mark.parametrize("op", list(BINARY))
@pytest.mark.parametrize(
    "right, value",
    [("vector", None), (2, 2.0), (0.5, 0.5), (True, 1.0), (FloatSub(0.25), 0.25), (-0.0, -0.0)],
    ids=["vector", "int", "float", "bool", "float-subclass", "negative-zero"],
)
def test_binary_operator_makes_new_vector(cls, op, right, value):
    fn = BINARY[op]
    left = mk(cls, *A)
    operand = mk(cls, *B) if isinstance(right, str) else right
    rights = B if isinstance(operand, cls) else (value,) * 4

    result = fn(left, operand)

    assert type(result) is cls
    assert result is not left and result is not operand
    assert_comps(result, tuple(ieee(op, a, b) for a, b in zip(A, rights))[: SIZE[cls]])
    assert comps(left) == A[: SIZE[cls]]
    if isinstance(operand, cls):
        assert comps(operand) == B[: SIZE[cls]]


@pytest.mark.parametrize("cls", CLASSES)
@pytest.mark.parametrize("op", list(IN_PLACE))
@pytest.mark.parametrize("right", ["vector", 2, 0.5, True], ids=["vector", "int", "float", "bool"])
def test_inplace_operator_changes_and_returns_same_object(cls, op, right):
    fn = IN_PLACE[op]
    v = mk(cls, *A)
    alias = v
    operand = mk(cls, *B) if isinstance(right, str) else right
    rights = B if isinstance(operand, cls) else (float(right),) * 4

    result = fn(v, operand)

    assert result is alias
    assert comps(alias) == tuple(ieee(op[0], a, b) for a, b in zip(A, rights))[: SIZE[cls]]


@pytest.mark.parametrize("cls", CLASSES)
def test_inplace_with_itself(cls):
    n = SIZE[cls]
    v = mk(cls, *A)
    v += v
    assert comps(v) == tuple(2 * a for a in A[:n])
    v *= v
    assert comps(v) == tuple((2 * a) ** 2 for a in A[:n])
    v /= v
    assert comps(v) == (1.0,) * n
    v -= v
    assert comps(v) == (0.0,) * n


@pytest.mark.parametrize("cls", CLASSES)
def test_scalar_stands_on_the_right(cls):
    v = cls(8)
    assert comps(v - 2) == (6.0,) * SIZE[cls]
    assert comps(v / 2) == (4.0,) * SIZE[cls]


@pytest.mark.parametrize("cls", CLASSES)
def test_multiplication_is_component_by_component(cls):
    assert comps(mk(cls, 2, 3, 4, 5) * mk(cls, 4, 5, 6, 7)) == (8.0, 15.0, 24.0, 35.0)[: SIZE[cls]]


@pytest.mark.parametrize("cls", CLASSES)
def test_multiplying_by_false_gives_signed_zeros(cls):
    v = mk(cls, 1.0, -2.0, INF, NAN)
    assert_comps(v * False, (0.0, -0.0, NAN, NAN)[: SIZE[cls]])


# ---------------------------------------------------------------------------
# Number operands

@pytest.mark.parametrize("cls", CLASSES)
@pytest.mark.parametrize("op", ["+", "+="])
def test_int_subclass_operand_converted_once_by_its_own_conversion(cls, op):
    fn = BINARY.get(op) or IN_PLACE[op]
    IntWithFloat.log.clear()
    result = fn(cls(1), IntWithFloat(7))
    assert IntWithFloat.log == [7]
    assert comps(result) == (71.0,) * SIZE[cls]


@pytest.mark.parametrize("cls", CLASSES)
def test_int_operand_is_rounded_to_a_double(cls):
    n = SIZE[cls]
    v = cls() + (2**53 + 1)
    assert comps(v) == (2.0**53,) * n
    # The stored value really is 2**53, not 2**53 + 1 waiting to be rounded.
    assert comps(v - 2.0**53) == (0.0,) * n


@pytest.mark.parametrize("cls", CLASSES)
@pytest.mark.parametrize("op", list(BINARY) + list(IN_PLACE))
@pytest.mark.parametrize(
    "operand, error",
    [(10**400, OverflowError), (IntFloatFails(1), ArithmeticError)],
    ids=["huge-int", "failing-int-subclass"],
)
def test_failed_operand_conversion_propagates(cls, op, operand, error):
    fn = BINARY.get(op) or IN_PLACE[op]
    v = mk(cls, *A)
    with pytest.raises(error):
        fn(v, operand)
    assert comps(v) == A[: SIZE[cls]]


# ---------------------------------------------------------------------------
# Precision

@pytest.mark.parametrize("cls", CLASSES)
def test_intermediate_results_keep_extended_precision(cls):
    n = SIZE[cls]
    # Double arithmetic would lose the 1 in each of these.
    assert comps((cls(1e16) + 1) - 1e16) == (1.0,) * n
    assert comps((cls(2.0**53) + 1.0) - cls(2.0**53)) == (1.0,) * n
    v = cls(1e16)
    v += 1
    v -= 1e16
    assert comps(v) == (1.0,) * n


@pytest.mark.parametrize("cls", CLASSES)
def test_intermediate_results_keep_extended_range(cls):
    n = SIZE[cls]
    big = cls(2.0**1000) * 2.0**100
    assert comps(big) == (INF,) * n  # beyond a double when read out...
    assert comps(big / 2.0**100) == (2.0**1000,) * n  # ...but not in the vector
    tiny = cls(1e-300) * 1e-300
    assert comps(tiny) == (0.0,) * n
    assert comps(tiny * 1e300) != (0.0,) * n


# ---------------------------------------------------------------------------
# Division never raises

@pytest.mark.parametrize(
    "left, right, expected",
    [
        (Vec2(1, -1), 0, (INF, -INF)),
        (Vec2(0, 1), 0.0, (NAN, INF)),
        (Vec2(1, 1), Vec2(0, -0.0), (INF, -INF)),
        (Vec2(1, 1), -0.0, (-INF, -INF)),
        (Vec3(1, -1, 0), 0, (INF, -INF, NAN)),
        (Vec3(1, 1, -1), Vec3(0.0, -0.0, -0.0), (INF, -INF, INF)),
        (Vec4(1, -1, 0, 0), 0, (INF, -INF, NAN, NAN)),
        (Vec4(1, 1, 0, -1), Vec4(0.0, -0.0, 0.0, 0.0), (INF, -INF, NAN, -INF)),
    ],
)
def test_division_by_zero_gives_inf_and_nan(left, right, expected):
    assert_comps(left / right, expected)
    v = type(left)(left)
    v /= right
    assert_comps(v, expected)


# ---------------------------------------------------------------------------
# Unary operators

@pytest.mark.parametrize("cls", CLASSES)
def test_negation_flips_the_sign_bit(cls):
    n = SIZE[cls]
    assert_comps(-cls(), (-0.0,) * n)  # a subtraction from zero would give +0.0
    assert_comps(-cls(-0.0), (0.0,) * n)
    assert_comps(-mk(cls, 1.5, -INF, 0.0, -2.0), (-1.5, INF, -0.0, 2.0)[:n])
    negated_nan = (-cls(NAN)).x
    assert math.isnan(negated_nan)
    assert math.copysign(1.0, negated_nan) == -math.copysign(1.0, NAN)
    # The sign change is exact in extended precision.
    assert comps(-(cls(1e16) + 1) + 1e16) == (-1.0,) * n


@pytest.mark.parametrize("cls", CLASSES)
def test_unary_plus_is_a_new_bit_copy(cls):
    v = mk(cls, -0.0, NAN, INF, 5.0)
    p = +v
    assert p is not v and type(p) is cls
    assert_comps(p, comps(v))
    ext = cls(1e16) + 1
    assert comps(+ext - 1e16) == (1.0,) * SIZE[cls]


# ---------------------------------------------------------------------------
# Wrong right operands

def _texts(cls):
    plain = f"The 2th parameter expected {cls.__name__} | float | int, got "
    mul = {
        Vec2: "The 2th parameter expected Vec2 | float | int | Transform2D, got ",
        Vec3: "The 2th parameter expected Vec3 | float | int | Transform3D, got ",
        Vec4: plain,
    }[cls]
    return plain, mul


OTHER_VECTOR = {Vec2: Vec3(1, 2, 3), Vec3: Vec2(1, 2), Vec4: Vec3(1, 2, 3)}


@pytest.mark.parametrize("cls", CLASSES)
@pytest.mark.parametrize("op", list(BINARY) + list(IN_PLACE))
def test_wrong_operand_error_text(cls, op):
    fn = BINARY.get(op) or IN_PLACE[op]
    plain, mul = _texts(cls)
    text = mul if op == "*" else plain  # `*=` uses the plain text
    wrong = [
        (None, "None"),
        ("abc", "abc"),
        ([1, 2], "[1, 2]"),
        ((1, 2), "(1, 2)"),
        (1j, "1j"),
        (Decimal("2.5"), "2.5"),
        (Fraction(1, 3), "1/3"),
        (OTHER_VECTOR[cls], repr(OTHER_VECTOR[cls])),
        (Greedy(), "Greedy"),  # its reflected operator is never consulted
    ]
    v = mk(cls, *A)
    for operand, shown in wrong:
        with pytest.raises(TypeError) as info:
            fn(v, operand)
        assert info.value.args == (text + shown,)
        assert comps(v) == A[: SIZE[cls]]


@pytest.mark.parametrize("cls", CLASSES)
@pytest.mark.parametrize("op", list(BINARY) + list(IN_PLACE))
def test_rendering_failure_replaces_operand_error(cls, op):
    fn = BINARY.get(op) or IN_PLACE[op]
    v = mk(cls, *A)
    with pytest.raises(LookupError, match="cannot render"):
        fn(v, FormatFails())
    assert comps(v) == A[: SIZE[cls]]


# ---------------------------------------------------------------------------
# Operators that do not exist

# A number on the left of a vector: its own operator declines, and the vector's reflected slot
# declines too, products included.
@pytest.mark.parametrize("row", VECTORS, ids=str)
@pytest.mark.parametrize(
    "left",
    [3, 2.5, True, FloatSub(1.0)],
    ids=["int", "float", "bool", "float-subclass"],
)
@pytest.mark.parametrize("op", list(BINARY) + ["@", "|"])
def test_no_reflected_forms(row, left, op):
    fn = {**BINARY, "@": operator.matmul, "|": operator.or_}[op]
    with pytest.raises(TypeError) as info:
        fn(left, mk(row.cls, 1, 2, 3, 4))
    message = str(info.value)
    assert "unsupported operand type(s)" in message
    assert f"'{full_name(row.cls)}'" in message


@pytest.mark.parametrize("cls", CLASSES)
def test_reflected_wrappers_only_swap_operands(cls):
    v = mk(cls, *A)
    u = mk(cls, *B)
    assert v.__radd__(3) is NotImplemented
    assert v.__rmul__(2.0) is NotImplemented
    assert comps(v.__rsub__(u)) == comps(u - v)
    assert comps(v.__rtruediv__(u)) == comps(u / v)


ABSENT = {
    "//": lambda v: v // 2,
    "%": lambda v: v % 2,
    "**": lambda v: v**2,
    "divmod": lambda v: divmod(v, 2),
    "abs": abs,
    "~": lambda v: ~v,
    "float": float,
    "int": int,
    "index": operator.index,
    "<<": lambda v: v << 1,
    ">>": lambda v: v >> 1,
    "&": lambda v: v & 1,
    "& vector": lambda v: v & v,
}


@pytest.mark.parametrize("row", VECTORS, ids=str)
@pytest.mark.parametrize("fn", list(ABSENT.values()), ids=list(ABSENT))
def test_absent_numeric_operators(row, fn):
    with pytest.raises(TypeError):
        fn(mk(row.cls, 1, 2, 3, 4))


@pytest.mark.parametrize("cls", CLASSES)
def test_absent_inplace_operators(cls):
    v = mk(cls, *A)
    with pytest.raises(TypeError):
        v //= 2
    with pytest.raises(TypeError):
        v %= 2
    with pytest.raises(TypeError):
        v **= 2
    assert comps(v) == A[: SIZE[cls]]


@pytest.mark.parametrize("cls", CLASSES)
def test_matmul_and_or_assignment_rebind_to_a_float(cls):
    v = mk(cls, *A)
    u = mk(cls, *B)
    original = v
    v @= u
    assert type(v) is float
    assert v == sum(a * b for a, b in zip(A, B[: SIZE[cls]]))
    assert comps(original) == A[: SIZE[cls]]

    w = cls(3)
    w |= cls(3)
    assert type(w) is float and w == 0.0
