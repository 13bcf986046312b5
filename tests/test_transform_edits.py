"""The properties of the transforms (axes, origin, and the rotation and scale of Transform2D)
and their edits: translate_ip, scale_ip, rotate_ip and the copying translated, scaled, rotated.

Several differences between the two classes are kept on purpose and pinned here, each in a
test that says so. The edits that call methods by name (rotate_ip and the copying forms) are
also tested against a class whose methods were swapped behind its back, to show that every
failure propagates, nothing is half-written and nothing is read through a wrong type.
"""

import contextlib
import gc
import math
import sys
from fractions import Fraction

import pytest

from conftest import (
    INF, NAN, TRANSFORMS, TYPED, components, doubles, exact_fields, ext, ext_sqrt, numbered, with_extended_fields,
)
from kavlen import Transform2D, Transform3D, Vec2, Vec3

T2D, T3D = TRANSFORMS  # the rows of Transform2D and Transform3D in the class table


# --- axis and origin properties -------------------------------------------------------


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
def test_axis_and_origin_properties_copy_exactly(dim):
    t = with_extended_fields(dim, [float(k + 1) for k in range(dim.field_count)])
    for index, name in enumerate(dim.row_names):
        row = getattr(t, name)
        assert type(row) is dim.point and row is not getattr(t, name)
        assert components(row) == exact_fields(t)[index * dim.size:(index + 1) * dim.size]
        row.x = 99  # a read is a copy
        value = dim.point(*[7.0] * dim.size) / 3
        setattr(t, name, value)
        value.x = 5  # so is a write
        assert components(getattr(t, name)) == [ext(Fraction(7, 3))] * dim.size


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
@pytest.mark.parametrize("value", [None, (1, 2, 3), 1.0])
def test_property_writes_take_a_vector_only(dim, value):
    t = numbered(dim)
    for name in dim.row_names:
        with pytest.raises(TypeError) as info:
            setattr(t, name, value)
        assert str(info.value) == TYPED.format("value", dim.point.__name__, type(value).__name__)
    assert t == numbered(dim)


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
def test_property_deletion(dim):
    t = numbered(dim)
    own = ["rotation", "scale"] if dim is T2D else []
    for name in list(dim.row_names) + own:
        with pytest.raises(NotImplementedError, match="^__del__$"):
            delattr(t, name)
    with pytest.raises(AttributeError):
        t.xx  # single fields are not attributes
    assert t == numbered(dim)


# --- rotation and scale of Transform2D ---------------------------------------------------


@pytest.mark.parametrize(
    "t, rotation",
    [
        (Transform2D(-1, 0, 0, 1, 0, 0), math.pi),
        (Transform2D(-1, -0.0, 0, 1, 0, 0), -math.pi),
        (Transform2D.__new__(Transform2D), 0.0),
        (Transform2D(0, 2, -2, 0, 0, 0), math.pi / 2),
    ],
)
def test_rotation_reads_the_angle_of_the_x_axis(t, rotation):
    assert t.rotation == rotation


def test_rotation_round_trip():
    assert math.isclose(Transform2D.rotating(0.5).rotation, 0.5, rel_tol=1e-15)


def test_setting_rotation_keeps_lengths_reflection_and_origin():
    t = Transform2D.scaling(Vec2(2, 3), Vec2(5, 6))
    t.rotation = 0.75
    assert t.scale.is_close(Vec2(2, 3)) and t.origin == Vec2(5, 6)
    assert math.isclose(t.rotation, 0.75)
    reflection = Transform2D(1, 0, 0, -1, 0, 0)
    reflection.rotation = 0
    assert doubles(reflection) == [1, 0, 0, -1, 0, 0]
    with pytest.raises(TypeError):
        reflection.rotation = "a"
    assert doubles(reflection) == [1, 0, 0, -1, 0, 0]


def test_setting_rotation_in_extended_precision():
    t = Transform2D(3, 4, -8, 6, 1, 2)  # lengths 5 and 10, determinant positive
    t.rotation = 0.5
    c, s = exact_fields(Transform2D.rotating(0.5))[:2]
    m = ext_sqrt(ext(ext(c * c) + ext(s * s)))
    q_x, q_y = ext(5 / m), ext(10 / m)
    assert exact_fields(t) == [ext(c * q_x), ext(s * q_x), ext(-s * q_y), ext(c * q_y), 1, 2]


def test_rotation_of_a_degenerate_transform_gives_a_zero_or_nan_y_axis():
    t = Transform2D(1, 0, 2, 0, 0, 0)  # determinant 0: the y scale has no sign
    t.rotation = 1.0
    assert doubles(t)[2:4] == [0.0, 0.0]
    u = Transform2D(1, 0, 0, NAN, 0, 0)
    u.rotation = 1.0
    assert all(math.isnan(f) for f in doubles(u)[2:4])


def test_scale_getter_folds_in_the_determinants_sign_and_the_setter_does_not():
    # Kept on purpose: writing back what a reflection reads turns its y axis around.
    t = Transform2D(1, 0, 0, -1, 0, 0)
    assert t.scale == Vec2(1, -1)
    t.scale = t.scale
    assert math.copysign(1, doubles(t)[2]) == -1 and doubles(t)[2:4] == [0.0, 1.0]
    assert t.scale == Vec2(1, 1) and t.determinant == 1.0


@pytest.mark.parametrize(
    "t, scale",
    [
        (Transform2D(3, 4, 0, 2, 9, 9), Vec2(5, 2)),
        (Transform2D(1, 2, 2, 4, 0, 0), Vec2(math.sqrt(5), 0.0)),  # determinant 0
        (Transform2D.__new__(Transform2D), Vec2(0, 0)),
    ],
)
def test_scale_reads_the_axis_lengths(t, scale):
    assert t.scale == scale


def test_setting_scale_rescales_each_axis_along_its_direction():
    t = Transform2D(3, 4, 0, 2, 9, 9)
    t.scale = Vec2(10, -1)
    assert doubles(t) == [6, 8, 0, -1, 9, 9]
    zero = Transform2D.__new__(Transform2D)
    zero.scale = Vec2(1, 0)
    assert all(math.isnan(f) for f in doubles(zero)[:4])
    with pytest.raises(TypeError, match=TYPED.format("value", "Vec2", "tuple").replace("(", r"\(").replace(")", r"\)")):
        t.scale = (1, 1)


# --- in-place edits and their differences -------------------------------------------------


def test_translate_ip_2d_sets_the_origin_and_3d_adds_to_it():
    # Kept on purpose: the two classes have always differed here.
    t2 = Transform2D(1, 2, 3, 4, 5, 6)
    assert t2.translate_ip(Vec2(1, 1)) is t2 and t2.translate_ip(Vec2(1, 1)) is t2
    assert doubles(t2) == [1, 2, 3, 4, 1, 1]
    t3 = Transform3D.translating(Vec3(1, 2, 3))
    assert t3.translate_ip(Vec3(1, 1, 1)) is t3
    assert t3.origin == Vec3(2, 3, 4)


def test_scale_ip_2d_scales_the_origin_and_3d_does_not():
    # Kept on purpose: 2D scales the whole image, 3D only the axes.
    t2 = Transform2D(1, 2, 3, 4, 5, 6)
    assert t2.scale_ip(Vec2(2, 3)) is t2
    assert doubles(t2) == [2, 6, 6, 12, 10, 18]
    t3 = Transform3D(1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3)
    assert t3.scale_ip(Vec3(2, 3, 1)) is t3
    assert doubles(t3) == [2, 3, 0, 0, 3, 0, 0, 0, 1, 1, 2, 3]


def test_rotate_ip_composes_the_rotation_after_the_transform():
    t = Transform2D(1, 2, 3, 4, 5, -0.0)
    expected = Transform2D.rotating(0.3) @ t
    assert t.rotate_ip(0.3) is t and exact_fields(t) == exact_fields(expected)
    u = Transform2D(1, 2, 3, 4, 5, -0.0)
    u.rotate_ip(0)
    assert doubles(u) == [1, 2, 3, 4, 5, 0.0] and math.copysign(1, doubles(u)[5]) == 1  # + 0 last
    infinite = Transform2D(INF, 1, 0, 1, 0, 0)
    infinite.rotate_ip(0)
    assert math.isnan(doubles(infinite)[1])  # inf * 0
    t3 = Transform3D.translating(Vec3(1, 0, 0))
    assert t3.rotate_ip(Vec3(0, 0, 1), math.pi / 2) is t3
    assert t3.origin.is_close(Vec3(0, 1, 0), abs_tol=1e-15)


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
def test_copying_edits_equal_the_in_place_edits_on_a_copy(dim):
    t = with_extended_fields(dim, [float(k + 1) for k in range(dim.field_count)])
    before = exact_fields(t)
    v = dim.point(*[2.0] * dim.size) / 3
    rotation = (0.5,) if dim is T2D else (Vec3(0, 0.6, 0.8), 0.5)
    for copying, in_place, args in (("translated", "translate_ip", (v,)), ("scaled", "scale_ip", (v,)),
                                    ("rotated", "rotate_ip", rotation)):
        result = getattr(t, copying)(*args)
        assert type(result) is dim.cls and result is not t
        assert exact_fields(result) == exact_fields(getattr(dim.cls(t), in_place)(*args))
    assert exact_fields(t) == before


def test_rotated_example():
    t = Transform2D.translating(Vec2(1, 0))
    r = t.rotated(math.pi / 2)
    assert r(Vec2(0, 0)).is_close(Vec2(0, 1)) and r.x.is_close(Vec2(0, 1), abs_tol=1e-15)
    assert r.y.is_close(Vec2(-1, 0), abs_tol=1e-15) and t == Transform2D.translating(Vec2(1, 0))


EDIT_ERRORS = [
    (lambda t: t.translate_ip(None), TYPED.format("translation", "Vec2", "NoneType")),
    (lambda t: t.translated(Vec3()), TYPED.format("translation", "Vec2", "kavlen._kavlen.Vec3")),
    (lambda t: t.scale_ip(2), TYPED.format("scale", "Vec2", "int")),
    (lambda t: t.scaled(None), TYPED.format("scale", "Vec2", "NoneType")),
    (lambda t: t.rotate_ip("a"), "must be real number, not str"),
    (lambda t: t.rotated("a"), "must be real number, not str"),
    (lambda t: t.rotate_ip(), "Transform2D.rotate_ip() takes exactly one argument (0 given)"),
    (lambda t: t.translated(), "Transform2D.translated() takes exactly one argument (0 given)"),
    (lambda t: t.scale_ip(Vec2(), Vec2()), "Transform2D.scale_ip() takes exactly one argument (2 given)"),
    (lambda t: t.rotated(rotation=1), "Transform2D.rotated() takes no keyword arguments"),
]
EDIT_ERRORS_3D = [
    (lambda t: t.translate_ip(Vec2()), TYPED.format("translation", "Vec3", "kavlen._kavlen.Vec2")),
    (lambda t: t.scaled(None), TYPED.format("scale", "Vec3", "NoneType")),
    (lambda t: t.rotate_ip(None, "a"), "must be real number, not str"),  # the angle first
    (lambda t: t.rotate_ip(None, 1.0), TYPED.format("axis", "Vec3", "NoneType")),
    (lambda t: t.rotated(Vec2(), 1.0), TYPED.format("axis", "Vec3", "kavlen._kavlen.Vec2")),
    (lambda t: t.rotate_ip(Vec3()), "rotate_ip() takes exactly 2 positional arguments (1 given)"),
    (lambda t: t.rotated(Vec3(), 1.0, 2.0), "rotated() takes exactly 2 positional arguments (3 given)"),
    (lambda t: t.rotate_ip(Vec3(), angle=1.0), "rotate_ip() got an unexpected keyword argument 'angle'"),
    (lambda t: t.rotated(axis=Vec3()), "rotated() got an unexpected keyword argument 'axis'"),
]


@pytest.mark.parametrize("dim, call, message", [(T2D, c, m) for c, m in EDIT_ERRORS] +
                         [(T3D, c, m) for c, m in EDIT_ERRORS_3D])
def test_edit_errors_change_nothing(dim, call, message):
    t = numbered(dim)
    with pytest.raises(TypeError) as info:
        call(t)
    assert str(info.value) == message
    assert t == numbered(dim)


# --- edits calling methods swapped behind the class's back --------------------------------


@contextlib.contextmanager
def swapped(cls, name, value):
    """Replaces a class attribute in the class's own dictionary, as no Python code can do
    through the immutable class itself, and puts it back afterwards."""
    namespace = gc.get_referents(cls.__dict__)[0]
    original = namespace[name]
    namespace[name] = value
    sys._clear_type_cache()
    try:
        yield
    finally:
        namespace[name] = original
        sys._clear_type_cache()


class Refused(Exception):
    pass


def refuse(*args):
    raise Refused


def rotation_args(dim):
    return (0.5,) if dim is T2D else (Vec3(0, 0, 1), 0.5)


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
@pytest.mark.parametrize("result", [None, 5, Vec2(1, 2), Vec3(1, 2, 3), "text"])
def test_rotate_ip_checks_what_rotating_returns(dim, result):
    t = numbered(dim)
    with swapped(dim.cls, "rotating", staticmethod(lambda *args: result)):
        with pytest.raises(TypeError, match=f"^Argument 'other' has incorrect type \\(expected "
                                            f"kavlen._kavlen.{dim.cls.__name__}"):
            t.rotate_ip(*rotation_args(dim))
        with pytest.raises(TypeError):
            t.rotated(*rotation_args(dim))
    assert t == numbered(dim)


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
@pytest.mark.parametrize("name", ["rotating", "__imatmul__"])
def test_rotate_ip_propagates_a_failure_and_changes_nothing(dim, name):
    t = numbered(dim)
    with swapped(dim.cls, name, staticmethod(refuse) if name == "rotating" else refuse):
        with pytest.raises(Refused):
            t.rotate_ip(*rotation_args(dim))
    assert t == numbered(dim)


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
def test_rotate_ip_passes_the_converted_angle_and_returns_self_whatever_imatmul_returns(dim):
    seen = []
    with swapped(dim.cls, "rotating", staticmethod(lambda *args: seen.append(args) or dim.cls())), \
            swapped(dim.cls, "__imatmul__", lambda self, other: "ignored"):
        t = numbered(dim)
        assert t.rotate_ip(*rotation_args(dim)[:-1], True) is t
    assert seen == [rotation_args(dim)[:-1] + (1.0,)] and type(seen[0][-1]) is float


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
@pytest.mark.parametrize("copying, in_place", [("translated", "translate_ip"), ("scaled", "scale_ip"),
                                               ("rotated", "rotate_ip")])
def test_copying_edits_release_the_copy_when_the_edit_fails(dim, copying, in_place):
    t = numbered(dim)
    args = rotation_args(dim) if copying == "rotated" else (dim.point(),)
    edit = getattr(t, copying)

    def fail_repeatedly(times):
        refused = 0
        for _ in range(times):
            try:
                edit(*args)
            except Refused:
                refused += 1
        return refused

    with swapped(dim.cls, in_place, refuse):
        fail_repeatedly(100)  # warm up the free list and the interpreter's caches
        blocks = sys.getallocatedblocks()
        assert fail_repeatedly(2000) == 2000
        assert sys.getallocatedblocks() - blocks < 20
    assert t == numbered(dim)
