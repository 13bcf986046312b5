"""Transforms as values: equality (exact, in extended precision), hashing, the printed form,
length and truth, rows by index, iteration, and is_close."""

import operator
from fractions import Fraction

import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

from conftest import (
    INF, NAN, TRANSFORMS, IntOnly, components, exact_fields, ext, model_hash, numbered, transforms,
    with_extended_fields,
)
from kavlen import Transform2D, Transform3D, Vec2, Vec3

T2D, T3D = TRANSFORMS  # the rows of Transform2D and Transform3D in the class table

X, Y, Z, O = "\u23a1X: (", "\u23a2Y: (", "\u23a2Z: (", "\u23a3O: ("


def with_field(dim, index, value):
    values = [0.0] * dim.field_count
    values[index] = value
    return dim.cls(*values)


# --- equality and hash --------------------------------------------------------------


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
def test_equality_is_exact(dim):
    assert dim.cls() == dim.cls() and not dim.cls() != dim.cls()
    assert (dim.cls() == 1) is False and (dim.cls() != 1) is True
    assert dim.cls() != dim.point() and dim.cls() != (T3D if dim is T2D else T2D).cls()
    nan = with_field(dim, 0, NAN)
    assert (nan == nan) is False and (nan != nan) is True
    assert with_field(dim, 1, -0.0) == with_field(dim, 1, 0.0)
    # Fields differing only below double precision are unequal (no rounding to double).
    a = with_extended_fields(dim, [1.0] * dim.field_count)
    b = dim.cls(*[1 / 3] * dim.field_count)
    assert repr(a) == repr(b) and a != b


def test_rotating_by_zero_equals_the_identity():
    assert Transform2D.rotating(0) == Transform2D()


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
@pytest.mark.parametrize("op", [operator.lt, operator.le, operator.gt, operator.ge])
def test_ordering_is_declined(dim, op):
    with pytest.raises(TypeError):
        op(dim.cls(), dim.cls())


@pytest.mark.parametrize(
    "t, expected",
    [
        (Transform2D(), 9223372036317904896),
        (Transform2D(2, 0, 0, 2, 0, 0), 9223372036317904896),  # only significands take part
        (Transform2D.__new__(Transform2D), 0),
        (Transform3D(), -9223371487099486208),
        (Transform3D.__new__(Transform3D), 0),
    ],
)
def test_hash_values(t, expected):
    assert hash(t) == expected


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
@settings(max_examples=100, deadline=None)
@given(data=st.data())
def test_hash_folds_every_significand_in_declaration_order(dim, data):
    t = data.draw(transforms(dim))
    assert hash(t) == model_hash(exact_fields(t))


# --- printed form, length, truth ------------------------------------------------------


def test_printed_forms():
    assert repr(Transform2D()) == f"{X}1.0, 0.0)\n{Y}0.0, 1.0)\n{O}0.0, 0.0)"
    assert repr(Transform3D()) == (f"{X}1.0, 0.0, 0.0)\n{Y}0.0, 1.0, 0.0)\n{Z}0.0, 0.0, 1.0)\n"
                                   f"{O}0.0, 0.0, 0.0)")
    odd = Transform2D(0.5, 1e16, INF, NAN, -0.0, -1.7976931348623157e308)
    assert repr(odd) == f"{X}0.5, 1e+16)\n{Y}inf, nan)\n{O}-0.0, -1.7976931348623157e+308)"
    assert str(odd) == odd.__repr__() == repr(odd)
    # a field beyond the double range prints as an infinity
    huge = Transform2D(Vec2(1e308, 0) * 1e308, Vec2(), Vec2())
    assert repr(huge).startswith(f"{X}inf, 0.0)")


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
def test_length_and_truth(dim):
    blank = dim.cls.__new__(dim.cls)
    assert len(blank) == dim.size + 1 and bool(blank) is True


# --- rows ----------------------------------------------------------------------------


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
def test_rows_by_index(dim):
    t = numbered(dim)
    for index, name in enumerate(dim.row_names):
        assert t[index] == getattr(t, name) and t[index] is not t[index]
    assert t[True] == t[1] and t[1.9] == t[1]
    for bad in (-1, dim.size + 1, 2**63 - 1, -(2**63)):
        with pytest.raises(IndexError) as info:
            t[bad]
        assert info.value.args == (bad,)
    with pytest.raises(OverflowError):
        t[2**64]
    with pytest.raises(TypeError, match="^an integer is required$"):
        t["0"]


def test_row_index_conversion_goes_through_int_only():
    with pytest.raises(TypeError, match=r"^__int__ returned non-int \(type float\)$"):
        Transform2D()[IntOnly(1.5)]


def test_2d_rows_are_exact_and_3d_rows_are_rounded_to_double():
    # Kept on purpose: a 3D row is made of Python floats set on a Vec3; properties stay exact.
    s = Transform3D.scaling(Vec3(1 + 2**-30, 1, 1))
    t = s @ s
    assert exact_fields(t)[0] == 1 + Fraction(2) ** -29 + Fraction(2) ** -60
    assert (t.x - t[0]).x == 2**-60
    assert components(t[0])[0] == 1 + Fraction(2) ** -29
    t2 = with_extended_fields(T2D, [1.0] * 6)
    assert components(t2[0]) == components(t2.x) == [ext(Fraction(1, 3))] * 2


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
def test_row_assignment(dim):
    t = numbered(dim)
    value = dim.point(*[7.0] * dim.size) / 3
    t[dim.size] = value
    assert components(t.origin) == components(value)  # copied exactly
    before = exact_fields(t)
    with pytest.raises(TypeError, match=rf"^Argument 'value' has incorrect type \(expected "
                                        rf"kavlen._kavlen.{dim.point.__name__}, got int\)$"):
        t[5] = 3  # the value is checked before the range
    with pytest.raises(IndexError) as info:
        t[5] = dim.point()
    assert info.value.args == (5,)
    with pytest.raises(TypeError, match="NoneType"):
        t[0] = None
    with pytest.raises(NotImplementedError, match=rf"^Subscript deletion not supported by "
                                                  rf"kavlen._kavlen.{dim.cls.__name__}$"):
        del t["not even an index"]
    assert exact_fields(t) == before


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
def test_iteration_goes_through_the_rows(dim):
    t = numbered(dim)
    rows = [getattr(t, name) for name in dim.row_names]
    assert list(t) == rows
    assert list(reversed(t)) == rows[::-1]
    *axes, origin = t
    assert origin == rows[-1]
    assert rows[1] in t and dim.point(-1, *[0] * (dim.size - 1)) not in t


# --- is_close ---------------------------------------------------------------------------


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
def test_is_close(dim):
    t = numbered(dim)
    assert t.is_close(t) and t.is_close(dim.cls(t), 0.0, 0.0)
    near = dim.cls(*[float(k + 1) + (1e-10 if k == 0 else 0) for k in range(dim.field_count)])
    far = dim.cls(*[float(k + 1) + (1e-8 if k == 0 else 0) for k in range(dim.field_count)])
    assert t.is_close(near) and not t.is_close(far)
    assert t.is_close(far, rel_tol=1e-7) and t.is_close(far, 0.0, 1e-7) and not t.is_close(near, 0.0, 0.0)
    assert t.is_close(far, -1e-7)  # a negative tolerance acts by its magnitude
    infinite = with_field(dim, 1, INF)
    assert infinite.is_close(infinite) and not infinite.is_close(with_field(dim, 1, -INF))
    nan = with_field(dim, 1, NAN)
    assert not nan.is_close(nan)


@pytest.mark.parametrize(
    "call, exception, message",
    [
        (lambda t: t.is_close(Vec2(0, 0)), TypeError,
         "Argument 'other' has incorrect type (expected kavlen._kavlen.{cls}, got kavlen._kavlen.Vec2)"),
        (lambda t: t.is_close(None), TypeError,
         "Argument 'other' has incorrect type (expected kavlen._kavlen.{cls}, got NoneType)"),
        (lambda t: t.is_close(other=t), TypeError, "is_close() takes at least 1 positional argument (0 given)"),
        (lambda t: t.is_close(t, 1, 2, 3), TypeError, "is_close() takes at most 3 positional arguments (4 given)"),
        (lambda t: t.is_close(t, 1, rel_tol=1), TypeError,
         "is_close() got multiple values for keyword argument 'rel_tol'"),
        (lambda t: t.is_close(t, tol=1), TypeError, "is_close() got an unexpected keyword argument 'tol'"),
        (lambda t: t.is_close(None, "x"), TypeError, "must be real number, not str"),  # tolerances first
        (lambda t: t.is_close(None, 0, 10**400), OverflowError, "int too large to convert to float"),
    ],
)
@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
def test_is_close_errors(dim, call, exception, message):
    with pytest.raises(exception) as info:
        call(dim.cls())
    assert str(info.value) == message.format(cls=dim.cls.__name__)
