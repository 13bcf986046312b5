"""What a transform does: mapping points (t(p), t * p), composing (t(u), t @ u, t @= u),
inverting (~t), the determinant, and a vector times a transform (the axis projection).

Results keep extended precision; the model in conftest checks every rounding step
(each product and each sum rounded once, sums left to right).
"""

import math
import operator
from fractions import Fraction

import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

from conftest import (
    TRANSFORMS, TYPED, comps, components, exact_fields, exact_rows, ext, flat, model_compose, model_map,
    model_project, points, same, transforms, with_extended_fields,
)
from kavlen import Transform2D, Transform3D, Vec2, Vec3, Vec4

T2D, T3D = TRANSFORMS  # the rows of Transform2D and Transform3D in the class table


def repr_fields(t):
    """The fields as the printed form shows them (rounded to double, signed zeros kept)."""
    return [float(x) for line in repr(t).splitlines() for x in line.split("(")[1].rstrip(")").split(", ")]


# --- mapping ------------------------------------------------------------------


@pytest.mark.parametrize(
    "t, p, expected",
    [
        (Transform2D(), Vec2(3, 4), (3.0, 4.0)),
        (Transform2D(1, 2, 3, 4, 5, 6), Vec2(1, 1), (9.0, 12.0)),
        (Transform2D(), Vec2(-0.0, -0.0), (0.0, 0.0)),  # the origin's +0.0 is added last
        (Transform3D(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12), Vec3(1, 1, 1), (22.0, 26.0, 30.0)),
        (Transform3D(1, -1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0), Vec3(1e20, 1e20, 1), (1e20 + 1, 0.0, 1.0)),
    ],
)
def test_mapping_a_point(t, p, expected):
    before = comps(p)
    for mapped in (t(p), t * p):
        assert type(mapped) is type(p) and same(comps(mapped), expected)
    assert comps(p) == before


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
@settings(max_examples=150, deadline=None)
@given(data=st.data())
def test_mapping_and_composition_match_the_model(dim, data):
    t, u, p = data.draw(transforms(dim)), data.draw(transforms(dim)), data.draw(points(dim))
    expected_point = model_map(exact_rows(t), components(p))
    assert components(t(p)) == components(t * p) == expected_point
    expected = flat(model_compose(exact_rows(t), exact_rows(u)))
    assert exact_fields(t(u)) == exact_fields(t @ u) == expected


def test_composition_order():
    a = Transform2D.translating(Vec2(1, 0))
    b = Transform2D.scaling(Vec2(2, 2))
    assert (a @ b)(Vec2(1, 1)) == Vec2(3, 2)  # b first, then a
    assert (b @ a)(Vec2(1, 1)) == Vec2(4, 2)
    t = Transform3D.translating(Vec3(1, 0, 0))
    u = Transform3D.rotating(Vec3(0, 0, 1), math.pi / 2)
    assert (t @ u)(Vec3(1, 0, 0)).is_close(Vec3(1, 1, 0))


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
@settings(max_examples=100, deadline=None)
@given(data=st.data())
def test_in_place_composition_runs_the_other_way_round(dim, data):
    # Kept on purpose: t @= u is u after t (t's own map first), while t @ u is t after u.
    t, u = data.draw(transforms(dim)), data.draw(transforms(dim))
    reverse = u @ t
    c = dim.cls(t)
    result = operator.imatmul(c, u)
    assert result is c
    assert exact_fields(c) == exact_fields(reverse)


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
def test_in_place_composition_with_itself_reads_every_old_field_first(dim):
    t = with_extended_fields(dim, [float(k % 5 + 1) for k in range(dim.field_count)])
    squared = t @ t
    t @= t
    assert exact_fields(t) == exact_fields(squared)


def test_in_place_composition_examples():
    a = Transform2D.translating(Vec2(1, 0))
    b = Transform2D.scaling(Vec2(2, 2))
    c = Transform2D(a)
    assert c.__imatmul__(b) is c and c == b @ a
    t = Transform3D.translating(Vec3(1, 0, 0))
    t @= Transform3D.rotating(Vec3(0, 0, 1), math.pi / 2)
    assert t(Vec3(0, 0, 0)).is_close(Vec3(0, 1, 0), abs_tol=1e-15)  # translated first, then rotated


# --- operator errors ------------------------------------------------------------

T2, T3 = Transform2D(1, 2, 3, 4, 5, 6), Transform3D()


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda: T2 * T2, TYPED.format("other", "Vec2", "kavlen._kavlen.Transform2D")),
        (lambda: T2 * 2, TYPED.format("other", "Vec2", "int")),
        (lambda: T2 * None, TYPED.format("other", "Vec2", "NoneType")),
        (lambda: T2 * Vec3(), TYPED.format("other", "Vec2", "kavlen._kavlen.Vec3")),
        (lambda: T2 @ Vec2(), TYPED.format("other", "Transform2D", "kavlen._kavlen.Vec2")),
        (lambda: T2 @ T3, TYPED.format("other", "Transform2D", "kavlen._kavlen.Transform3D")),
        (lambda: T3 * 3, TYPED.format("other", "Vec3", "int")),
        (lambda: T3 * T3, TYPED.format("other", "Vec3", "kavlen._kavlen.Transform3D")),
        (lambda: T3 @ Vec3(), TYPED.format("other", "Transform3D", "kavlen._kavlen.Vec3")),
        (lambda: T2(3), "The 2th parameter expected Vec2 | Transform2D, got 3"),
        (lambda: T2(None), "The 2th parameter expected Vec2 | Transform2D, got None"),
        (lambda: T3(Vec2(1, 2)), "The 2th parameter expected Vec3 | Transform3D, got Vec2(1.0, 2.0)"),
        (lambda: T3("s"), "The 2th parameter expected Vec3 | Transform3D, got s"),
        (lambda: T2(), "__call__() takes exactly 1 positional argument (0 given)"),
        (lambda: T3(Vec3(), Vec3()), "__call__() takes exactly 1 positional argument (2 given)"),
        (lambda: T2(Vec2(), p0=1), "__call__() got an unexpected keyword argument 'p0'"),
        (lambda: T3(p0=Vec3()), "__call__() got an unexpected keyword argument 'p0'"),
    ],
)
def test_operator_and_call_errors(call, message):
    with pytest.raises(TypeError) as info:
        call()
    assert str(info.value) == message


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
def test_operators_decline_a_transform_on_the_right_only(dim):
    t = dim.cls()
    for op in (operator.mul, operator.matmul):
        with pytest.raises(TypeError, match="unsupported operand"):
            op(2, t)
    for op in (operator.add, operator.truediv, operator.neg, abs):
        with pytest.raises(TypeError):
            op(t, t) if op in (operator.add, operator.truediv) else op(t)


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
@pytest.mark.parametrize("other", [3, None, "s"])
def test_failed_in_place_composition_changes_nothing(dim, other):
    t = with_extended_fields(dim, [float(k) for k in range(dim.field_count)])
    before = exact_fields(t)
    with pytest.raises(TypeError, match=f"expected kavlen._kavlen.{dim.cls.__name__}"):
        t @= other
    assert exact_fields(t) == before


# --- inversion and determinant ---------------------------------------------------


def test_inverse_values():
    inverse = ~Transform2D(2, 0, 0, 4, 2, 4)
    assert same(repr_fields(inverse), [0.5, -0.0, -0.0, 0.25, -1.0, -1.0])
    assert same(repr_fields(~Transform2D()), [1.0, -0.0, -0.0, 1.0, -0.0, -0.0])
    assert ~Transform2D() == Transform2D()  # +0.0 equals -0.0
    assert same(repr_fields(~Transform3D())[9:], [-0.0] * 3) and ~Transform3D() == Transform3D()
    assert hash(~Transform3D()) == hash(Transform3D())


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
def test_singular_inverse_gives_infinities_and_nan_without_an_error(dim):
    # Kept on purpose: no test of the determinant, as extended arithmetic does it.
    assert all(math.isnan(f) for f in repr_fields(~dim.cls.__new__(dim.cls)))
    singular = ~Transform2D(1, 2, 2, 4, 0, 0)
    assert all(math.isinf(f) for f in repr_fields(singular)[:4])
    assert all(math.isnan(f) for f in repr_fields(singular)[4:])  # inf * 0


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
@settings(max_examples=100, deadline=None)
@given(data=st.data())
def test_inverse_undoes_a_regular_transform(dim, data):
    t = data.draw(transforms(dim))
    if abs(t.determinant) < 1e-3:
        return
    assert (~t @ t).is_close(dim.cls(), rel_tol=1e-6, abs_tol=1e-6 * max(1.0, *map(abs, repr_fields(t))))


def test_inverse_is_the_adjugate_over_the_determinant_in_extended_precision():
    t = with_extended_fields(T2D, [1.0, 2.0, 3.0, 5.0, 7.0, 11.0])
    xx, xy, yx, yy, ox, oy = exact_fields(t)
    r = ext(1 / ext(ext(xx * yy) - ext(xy * yx)))
    a = [ext(yy * r), ext(xy * -r), ext(-r * yx), ext(r * xx)]
    origin = [-ext(ext(a[0] * ox) + ext(a[2] * oy)), -ext(ext(a[1] * ox) + ext(a[3] * oy))]
    assert exact_fields(~t) == a + origin


@pytest.mark.parametrize(
    "t, determinant",
    [
        (Transform2D(1, 2, 3, 4, 5, 6), -2.0),
        (Transform2D.__new__(Transform2D), 0.0),
        (Transform3D.scaling(Vec3(2, 3, 4)), 24.0),
        (Transform3D(1, 2, 3, 4, 5, 6, 7, 8, 10, 0, 0, 0), -3.0),
    ],
)
def test_determinant(t, determinant):
    assert t.determinant == determinant
    with pytest.raises(AttributeError):
        t.determinant = 1
    with pytest.raises(AttributeError):
        del t.determinant


def test_determinant_keeps_extended_precision():
    t = Transform3D(*(Vec3(1, 2, 3) / 3 for _ in range(3)), Vec3())  # three equal rows
    assert t.determinant == 0.0
    u = with_extended_fields(T2D, [1e16, 1.0, 1.0, 1e-16 + 1, 0, 0], 1)
    assert u.determinant == float(ext(ext(Fraction(1e16) * Fraction(1e-16 + 1)) - 1))


# --- a vector times a transform ----------------------------------------------------


@pytest.mark.parametrize(
    "v, t, expected",
    [
        (Vec2(1, 2), Transform2D(1, 0, 0, 1, 1, 1), (0.0, 1.0)),
        (Vec2(0, 1), Transform2D(0, 1, -1, 0, 0, 0), (1.0, 0.0)),
        (Vec3(1, 2, 3), Transform3D(1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1), (0.0, 1.0, 2.0)),
        # left to right: the first two terms cancel before the third is added
        (Vec3(1e20, 1e20, 1), Transform3D(1, -1, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0), (1.0, 1e20, 1.0)),
    ],
)
def test_vector_times_transform_projects_onto_its_axes(v, t, expected):
    before = repr(t)
    result = v * t
    assert type(result) is type(v) and comps(result) == expected
    assert repr(t) == before


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
@settings(max_examples=150, deadline=None)
@given(data=st.data())
def test_projection_matches_the_model_and_undoes_a_rigid_transform(dim, data):
    t, v = data.draw(transforms(dim)), data.draw(points(dim))
    assert components(v * t) == model_project(exact_rows(t), components(v))
    axis = Vec3(0.6, 0.0, 0.8) if dim is T3D else None
    rigid = (Transform3D.rotating(axis, 0.7, Vec3(1, 2, 3)) if dim is T3D
             else Transform2D.rotating(0.7, Vec2(1, 2)))
    assert (rigid(v) * rigid).is_close(v, rel_tol=1e-12, abs_tol=1e-9)


MUL = {Vec2: "Vec2 | float | int | Transform2D", Vec3: "Vec3 | float | int | Transform3D"}


@pytest.mark.parametrize(
    "v, other, text",
    [
        (Vec3(1, 2, 3), Transform2D(1, 0, 0, 1, 0, 0), MUL[Vec3]),
        (Vec2(1, 2), Transform3D(), MUL[Vec2]),
        (Vec2(1, 2), None, MUL[Vec2]),
        (Vec3(1, 2, 3), None, MUL[Vec3]),
    ],
)
def test_vector_times_a_transform_of_another_dimension(v, other, text):
    with pytest.raises(TypeError) as info:
        v * other
    assert info.value.args == (f"The 2th parameter expected {text}, got {format(other, '')}",)


@pytest.mark.parametrize("v, t", [(Vec2(1, 2), Transform2D()), (Vec3(1, 2, 3), Transform3D())])
def test_no_other_vector_operator_takes_a_transform(v, t):
    plain = f"The 2th parameter expected {type(v).__name__} | float | int, got {repr(t)}"
    for op in (operator.add, operator.sub, operator.truediv, operator.iadd, operator.imul, operator.itruediv):
        w = +v
        with pytest.raises(TypeError) as info:
            op(w, t)
        assert info.value.args == (plain,)
        assert w == v
    with pytest.raises(TypeError):
        Vec4(1, 2, 3, 4) * t
