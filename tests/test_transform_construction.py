"""Construction of Transform2D and Transform3D: allocation, the constructor's four forms and its
errors, and the static constructors translating, rotating and scaling.

Positions in messages count ``self`` as the first parameter, so the first argument is "2th".
"""

import math
import random
import struct
from fractions import Fraction

import pytest

from conftest import (
    TRANSFORMS, TYPED, bits, components, doubles, exact_fields, ext, fingerprint, identity_fields, model_hash,
    same, state, view, with_extended_fields,
)
from kavlen import Transform2D, Transform3D, Vec2, Vec3

T2D, T3D = TRANSFORMS  # the rows of Transform2D and Transform3D in the class table

H = Fraction(1, 2)


# --- allocation and the four forms ------------------------------------------


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
def test_empty_form_is_the_identity_and_allocation_is_all_zero(dim):
    assert doubles(dim.cls()) == identity_fields(dim)
    assert doubles(dim.cls(None)) == identity_fields(dim)
    blank = dim.cls.__new__(dim.cls, 1, 2, x=3)  # arguments ignored, no initialiser
    assert doubles(blank) == [0.0] * dim.field_count
    assert blank.determinant == 0.0
    t = dim.cls(*range(1, dim.field_count + 1))
    assert t.__init__() is None
    assert doubles(t) == identity_fields(dim)  # re-initialised in place


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
def test_numbers_fill_the_fields_in_declaration_order(dim):
    values = [float(k + 1) for k in range(dim.field_count)]
    assert doubles(dim.cls(*values)) == values
    assert doubles(dim.cls(*[int(v) for v in values])) == values
    assert doubles(dim.cls(True, *[0] * (dim.field_count - 1)))[0] == 1.0  # bool is an int


def test_numbers_enter_as_doubles():
    t = Transform2D(2**53 + 1, 0.1, 0, 0, 0, 0)
    assert exact_fields(t)[:2] == [Fraction(2**53), Fraction(0.1)]


# Doubles by their bit patterns: signed zeros and ones, the largest and smallest normals, the
# subnormal extremes, infinities, quiet NaNs with payloads and signalling NaNs (which the x87
# load quiets), then random patterns over every exponent, over subnormals and over NaNs.
_rng = random.Random(80)
WIDENED_BITS = [
    0x0000000000000000, 0x8000000000000000, 0x3FF0000000000000, 0xBFF0000000000000,
    0x7FEFFFFFFFFFFFFF, 0xFFEFFFFFFFFFFFFF, 0x0010000000000000, 0x8010000000000000,
    0x000FFFFFFFFFFFFF, 0x800FFFFFFFFFFFFF, 0x0000000000000001, 0x8000000000000001, 0x0008000000000000,
    0x7FF0000000000000, 0xFFF0000000000000, 0x7FF8000000000000, 0xFFF8000000000000,
    0x7FF8000000000001, 0x7FFC0000DEADBEEF, 0xFFFFFFFFFFFFFFFF,
    0x7FF0000000000001, 0x7FF4000000000000, 0x7FF7FFFFFFFFFFFF, 0xFFF0000000000001, 0xFFF5555555555555,
    *(_rng.getrandbits(64) for _ in range(480)),
    *(_rng.getrandbits(64) & 0x800FFFFFFFFFFFFF for _ in range(60)),
    *(_rng.getrandbits(64) | 0x7FF0000000000000 for _ in range(60)),
]


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
def test_fields_from_floats_have_the_bits_of_the_x87_conversion(dim):
    # The all-floats form widens each double with integer operations; the axes form stores the
    # same doubles through x87 loads in the vectors. Every bit Python can see must agree.
    doubles_in = [struct.unpack("<d", struct.pack("<Q", b))[0] for b in WIDENED_BITS]
    assert [bits(d) for d in doubles_in] == [struct.pack("<Q", b) for b in WIDENED_BITS]  # sNaNs intact
    n, count = dim.size, dim.field_count
    for start in range(0, len(doubles_in), count):
        values = (doubles_in[start:] + doubles_in)[:count]
        widened = dim.cls(*values)
        converted = dim.cls(*(dim.point(*values[i * n:(i + 1) * n]) for i in range(n + 1)))
        shown = [f"{b:016x}" for b in (WIDENED_BITS[start:] + WIDENED_BITS)[:count]]
        assert fingerprint(widened) == fingerprint(converted), shown
        assert [bits(v) for v in state(widened)] == [bits(v) for v in state(converted)], shown


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
def test_axes_form_and_copy_form_are_exact(dim):
    source = with_extended_fields(dim, [float(k + 1) for k in range(dim.field_count)])
    expected = [ext(Fraction(k + 1, 3)) for k in range(dim.field_count)]
    assert exact_fields(source) == expected
    assert exact_fields(dim.cls(source)) == expected
    assert exact_fields(dim.cls(*(getattr(source, name) for name in dim.row_names))) == expected


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
def test_failed_reinitialisation_keeps_every_field(dim):
    t = with_extended_fields(dim, [float(k) for k in range(dim.field_count)])
    before = exact_fields(t)
    with pytest.raises(OverflowError):
        t.__init__(*[1] * (dim.field_count - 1), 10**400)
    with pytest.raises(TypeError):
        t.__init__(*[1] * (dim.field_count - 1), "x")
    assert exact_fields(t) == before


# (class, arguments, position, value shown): the first position that fits no remaining form.
T2, T3 = Transform2D(), Transform3D()
V2, V3 = Vec2(1, 0), Vec3(1, 0, 0)
OVERLOAD_ERRORS = [
    (Transform2D, (1,), 3, None),
    (Transform2D, (1, 2), 4, None),
    (Transform2D, (V2, V2), 4, None),  # the origin is required
    (Transform2D, (V2, 5, V2), 3, 5),
    (Transform2D, (T2, 1), 3, 1),
    (Transform2D, (None, 1), 3, 1),
    (Transform2D, (V2, V2, V2, 0), 5, 0),
    (Transform2D, ("text",), 2, "text"),
    (Transform2D, (H,), 2, H),  # a fraction is no number here, though float() takes it
    (Transform2D, (1, 2, 3, 4, 5, None), 7, None),
    (Transform3D, (1, 2, 3), 5, None),
    (Transform3D, (V3, V3, V3), 5, None),
    (Transform3D, (1.0,), 3, None),
    (Transform3D, (V3, 1.0), 3, 1.0),
    (Transform3D, (T3, None, 5), 4, 5),
    (Transform3D, (None, 1), 3, 1),
    (Transform3D, (H,), 2, H),
    (Transform3D, (Vec2(1, 2),), 2, Vec2(1, 2)),
    (Transform3D, (2**1024, *range(10), "s"), 13, "s"),  # every type is tested before any conversion
    (Transform3D, (*range(11), None), 13, None),
]
TEXTS = {
    Transform2D: {2: "float | int | Vec2 | Transform2D | None", 3: "float | int | Vec2 | None",
                  4: "float | int | Vec2 | None"},
    Transform3D: {2: "float | int | Vec3 | Transform3D | None", 3: "float | int | Vec3 | None",
                  4: "float | int | Vec3 | None", 5: "float | int | Vec3 | None"},
}


@pytest.mark.parametrize("cls, args, position, shown", OVERLOAD_ERRORS)
def test_overload_error_names_the_first_position_that_fits_no_form(cls, args, position, shown):
    expected = TEXTS[cls].get(position, "float | int | None")
    with pytest.raises(TypeError) as info:
        cls(*args)
    assert info.value.args == (f"The {position}th parameter expected {expected}, got {format(shown, '')}",)


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
def test_overflow_is_reported_only_after_every_type_test(dim):
    with pytest.raises(OverflowError):
        dim.cls(*[1] * (dim.field_count - 1), 10**400)


# --- static constructors ----------------------------------------------------


@pytest.mark.parametrize("dim", TRANSFORMS, ids=repr)
@pytest.mark.parametrize("name", ["translating", "rotating", "scaling"])
def test_static_constructors_are_static_methods_of_the_module(dim, name):
    assert type(dim.cls.__dict__[name]) is staticmethod
    function = getattr(dim.cls, name)
    assert (function.__name__, function.__qualname__, function.__module__) == (name, name, "kavlen._kavlen")
    assert getattr(dim.cls(), name) is not None and function.__self__ is None


def test_translating_2d_copies_and_3d_adds_to_zero():
    # Transform3D builds its translation by adding to a zero origin, so -0.0 becomes +0.0.
    t2 = Transform2D.translating(Vec2(-0.0, 6))
    t3 = Transform3D.translating(Vec3(-0.0, 1.5, 2.0))
    assert same(doubles(t2), [1.0, 0.0, 0.0, 1.0, -0.0, 6.0])
    assert same(doubles(t3)[9:], [0.0, 1.5, 2.0]) and doubles(t3)[:9] == identity_fields(T3D)[:9]
    extended = Vec2(1, 2) / 3
    assert components(Transform2D.translating(extended).origin) == components(extended)


@pytest.mark.parametrize(
    "make, expected",
    [
        (lambda: Transform2D.scaling(Vec2(2, 3)), [2, 0, 0, 3, 0, 0]),
        (lambda: Transform2D.scaling(Vec2(2, 3), Vec2(1, 1)), [2, 0, 0, 3, 1, 1]),
        (lambda: Transform2D.scaling(Vec2(2, 3), origin=None), [2, 0, 0, 3, 0, 0]),
        (lambda: Transform3D.scaling(Vec3(2, 3, 4), origin=Vec3(1, 1, 1)), [2, 0, 0, 0, 3, 0, 0, 0, 4, 1, 1, 1]),
        (lambda: Transform3D().scaling(Vec3(2, 3, 4)), [2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0]),
    ],
)
def test_scaling(make, expected):
    assert same(doubles(make()), [float(v) for v in expected])


def test_scaling_origin_is_the_translation_not_a_centre():
    t = Transform3D.scaling(Vec3(2, 3, 4), origin=Vec3(1, 1, 1))
    assert t(Vec3(0, 0, 0)) == Vec3(1, 1, 1) and t(Vec3(1, 1, 1)) == Vec3(3, 4, 5)


def test_rotating_2d():
    angle = 0.5
    t = Transform2D.rotating(angle)
    c, s = exact_fields(t)[:2]
    assert view(c) == view(ext(c)) and float(c) == math.cos(angle) and float(s) == math.sin(angle)
    assert exact_fields(t) == [c, s, -s, c, 0, 0]
    assert repr(Transform2D.rotating(0)).splitlines()[1] == "\u23a2Y: (-0.0, 1.0)"
    assert Transform2D.rotating(1.0, origin=Vec2(1, 2))(Vec2(0, 0)) == Vec2(1, 2)
    assert Transform2D.rotating(1.0, Vec2(1, 2)) == Transform2D.rotating(1.0, origin=Vec2(1, 2))


def sin_cos(angle):
    """The extended sine and cosine the module computes, read from a 2D rotation."""
    c, s = exact_fields(Transform2D.rotating(angle))[:2]
    return s, c


def model_rotating_3d(axis, angle):
    """Diagonal in extended precision; the off-diagonal terms in double precision."""
    s, c = sin_cos(angle)
    a = [Fraction(v) for v in axis]
    diagonal = [ext(ext(a[i] * a[i]) + ext(ext(1 - ext(a[i] * a[i])) * c)) for i in range(3)]
    t = float(ext(1 - c))
    rows = [[None] * 3 for _ in range(4)]
    for i in range(3):
        rows[i][i] = diagonal[i]
    for i, j, k in ((0, 1, 2), (2, 0, 1), (1, 2, 0)):
        symmetric = float(ext(a[i] * a[j])) * t
        skew = float(ext(a[k] * s))
        rows[i][j], rows[j][i] = Fraction(symmetric + skew), Fraction(symmetric - skew)
    rows[3] = [Fraction(0)] * 3
    return [f for row in rows for f in row]


@pytest.mark.parametrize(
    "axis, angle",
    [((0, 0, 1), 0.5), ((1, 0, 0), -2.0), ((0.6, 0.8, 0), 1.0), ((1, 2, 3), 0.3), ((0, 0, 2), 0.7),
     ((0, 0, 0), 0.4), ((0.1, -0.7, 0.3), 3.0)],
)
def test_rotating_3d_matches_its_model(axis, angle):
    # The axis is used as given (never normalised) and the off-diagonal terms are doubles.
    t = Transform3D.rotating(Vec3(*axis), angle)
    assert exact_fields(t) == model_rotating_3d(axis, angle)


def test_rotating_3d_about_a_unit_axis_and_odd_axes():
    s, c = sin_cos(0.5)
    assert exact_fields(Transform3D.rotating(Vec3(0, 0, 1), 0.5)) == [c, Fraction(float(s)), 0, Fraction(-float(s)),
                                                                      c, 0, 0, 0, 1, 0, 0, 0]
    zero_axis = doubles(Transform3D.rotating(Vec3(0, 0, 0), 0.5))  # a uniform scaling by cos
    assert zero_axis == [float(c), 0, 0, 0, float(c), 0, 0, 0, float(c), 0, 0, 0]
    assert Transform3D.rotating(Vec3(0, 0, 1), 1.0, Vec3(1, 2, 3)).origin == Vec3(1, 2, 3)
    axis = Vec3(0, 0, 1)
    assert (Transform3D.rotating(axis, 1.0) == Transform3D.rotating(axis, 1.0, None)
            == Transform3D.rotating(axis, 1.0, origin=None) == Transform3D().rotating(axis, 1.0))
    assert abs(Transform3D.rotating(Vec3(0.6, 0.8, 0), 1.0).determinant - 1) < 1e-15


STATIC_ERRORS = [
    # (call, exception, message)
    (lambda: Transform2D.translating(None), TypeError, TYPED.format("translation", "Vec2", "NoneType")),
    (lambda: Transform2D.translating(Vec3(1, 2, 3)), TypeError, TYPED.format("translation", "Vec2", "kavlen._kavlen.Vec3")),
    (lambda: Transform2D.translating(translation=Vec2()), TypeError,
     "translating() got an unexpected keyword argument 'translation'"),
    (lambda: Transform2D.translating(), TypeError, "translating() takes exactly 1 positional argument (0 given)"),
    (lambda: Transform2D.translating(Vec2(), Vec2()), TypeError,
     "translating() takes exactly 1 positional argument (2 given)"),
    (lambda: Transform2D.rotating("a", 5), TypeError, "must be real number, not str"),
    (lambda: Transform2D.rotating(1.0, 5), TypeError, TYPED.format("origin", "Vec2", "int")),
    (lambda: Transform2D.rotating(origin=Vec2()), TypeError,
     "rotating() takes at least 1 positional argument (0 given)"),
    (lambda: Transform2D.rotating(1, 2, 3), TypeError, "rotating() takes at most 2 positional arguments (3 given)"),
    (lambda: Transform2D.rotating(1, Vec2(), origin=Vec2()), TypeError,
     "rotating() got multiple values for keyword argument 'origin'"),
    (lambda: Transform2D.rotating(1, rotation=2), TypeError, "rotating() got an unexpected keyword argument 'rotation'"),
    (lambda: Transform2D.rotating(10**400), OverflowError, "int too large to convert to float"),
    (lambda: Transform2D.scaling(None), TypeError, TYPED.format("scale", "Vec2", "NoneType")),
    (lambda: Transform2D.scaling(Vec2(), 1), TypeError, TYPED.format("origin", "Vec2", "int")),
    (lambda: Transform2D.scaling(), TypeError, "scaling() takes at least 1 positional argument (0 given)"),
    (lambda: Transform2D.scaling(1, 2, 3), TypeError, "scaling() takes at most 2 positional arguments (3 given)"),
    (lambda: Transform3D.translating(Vec2()), TypeError, TYPED.format("translation", "Vec3", "kavlen._kavlen.Vec2")),
    (lambda: Transform3D.rotating(Vec2(), "a"), TypeError, "must be real number, not str"),  # angle first
    (lambda: Transform3D.rotating(None, 1.0), TypeError, TYPED.format("axis", "Vec3", "NoneType")),
    (lambda: Transform3D.rotating(Vec3(), 1.0, 5), TypeError, TYPED.format("origin", "Vec3", "int")),
    (lambda: Transform3D.rotating(axis=Vec3(), angle=1.0), TypeError,
     "rotating() takes at least 2 positional arguments (0 given)"),
    (lambda: Transform3D.rotating(Vec3()), TypeError, "rotating() takes at least 2 positional arguments (1 given)"),
    (lambda: Transform3D.rotating(Vec3(), 1, None, None), TypeError,
     "rotating() takes at most 3 positional arguments (4 given)"),
    (lambda: Transform3D.rotating(Vec3(), 1, None, origin=None), TypeError,
     "rotating() got multiple values for keyword argument 'origin'"),
    (lambda: Transform3D.rotating(Vec3(), 1, angle=2), TypeError,
     "rotating() got an unexpected keyword argument 'angle'"),
    (lambda: Transform3D.scaling(Vec3(), origin=Vec2()), TypeError, TYPED.format("origin", "Vec3", "kavlen._kavlen.Vec2")),
    (lambda: Transform3D.scaling(), TypeError, "scaling() takes at least 1 positional argument (0 given)"),
]


@pytest.mark.parametrize("call, exception, message", STATIC_ERRORS)
def test_static_constructor_errors(call, exception, message):
    with pytest.raises(exception) as info:
        call()
    assert str(info.value) == message


def test_static_constructor_on_an_instance_leaves_it_alone():
    t = Transform2D(1, 2, 3, 4, 5, 6)
    assert doubles(t.translating(Vec2(5, 6))) == [1, 0, 0, 1, 5, 6]
    assert doubles(t) == [1, 2, 3, 4, 5, 6]


def test_hash_of_a_static_construction():
    assert hash(Transform3D.scaling(Vec3(2, 3, 4))) == -9223371487099224064
    assert hash(Transform2D.scaling(Vec2(2, 3))) == model_hash([2, 0, 0, 3, 0, 0])
