"""Construction of the float vectors Vec2, Vec3 and Vec4.

Covers the accepted argument forms, the dispatch errors (which position is
blamed and how the offending value is shown), the rule that every argument is
type-matched before any number is converted, how numbers land (as doubles)
versus vector parts (bit for bit, extended precision kept), allocation through
``__new__`` and the per-class free list. The argument count and keyword checks, which
every vector and transform constructor shares, are tested here for all of them.
"""

import math
from decimal import Decimal
from fractions import Fraction

import pytest

from conftest import (ARGUMENT_ERRORS, FLOAT_CLASSES as CLASSES, INF, NAN, ROW, SIZE, TRANSFORMS, VECTORS, FloatSub,
                      FormatFails, IntFloatFails, IntWithFloat, assert_comps, comps, fingerprint, free_lists)
from kavlen import Vec2, Vec3, Vec4


def extended(cls):
    """A vector whose every component is 1e16 + 1, a value a double cannot hold."""
    return cls(1e16) + 1


class FormatDiffers:
    def __format__(self, spec):
        return "formatted"

    def __str__(self):
        return "str"

    def __repr__(self):
        return "repr"


# ---------------------------------------------------------------------------
# Accepted forms

FORMS = [
    # Vec2
    (Vec2, (), (0.0, 0.0)),
    (Vec2, (None,), (0.0, 0.0)),
    (Vec2, (None, None), (0.0, 0.0)),
    (Vec2, (3,), (3.0, 3.0)),
    (Vec2, (3, None), (3.0, 3.0)),
    (Vec2, (True,), (1.0, 1.0)),
    (Vec2, (True, False), (1.0, 0.0)),
    (Vec2, (1, 2.5), (1.0, 2.5)),
    (Vec2, (-0.0,), (-0.0, -0.0)),
    (Vec2, (NAN, -INF), (NAN, -INF)),
    (Vec2, (Vec2(4, 5),), (4.0, 5.0)),
    (Vec2, (Vec2(4, 5), None), (4.0, 5.0)),
    # Vec3
    (Vec3, (), (0.0, 0.0, 0.0)),
    (Vec3, (None,), (0.0, 0.0, 0.0)),
    (Vec3, (None, None), (0.0, 0.0, 0.0)),
    (Vec3, (None, None, None), (0.0, 0.0, 0.0)),
    (Vec3, (2,), (2.0, 2.0, 2.0)),
    (Vec3, (2, None, None), (2.0, 2.0, 2.0)),
    (Vec3, (1, 2, 3), (1.0, 2.0, 3.0)),
    (Vec3, (-0.0, NAN, INF), (-0.0, NAN, INF)),
    (Vec3, (1, Vec2(2, 3)), (1.0, 2.0, 3.0)),
    (Vec3, (1, Vec2(2, 3), None), (1.0, 2.0, 3.0)),
    (Vec3, (Vec2(1, 2), 3), (1.0, 2.0, 3.0)),
    (Vec3, (Vec2(1, 2), 3, None), (1.0, 2.0, 3.0)),
    (Vec3, (Vec3(1, 2, 3),), (1.0, 2.0, 3.0)),
    (Vec3, (Vec3(1, 2, 3), None, None), (1.0, 2.0, 3.0)),
    # Vec4
    (Vec4, (), (0.0,) * 4),
    (Vec4, (None, None, None, None), (0.0,) * 4),
    (Vec4, (2,), (2.0,) * 4),
    (Vec4, (True,), (1.0,) * 4),
    (Vec4, (-1.0,), (-1.0,) * 4),
    (Vec4, (1, None), (1.0,) * 4),
    (Vec4, (1, 2, 3, 4), (1.0, 2.0, 3.0, 4.0)),
    (Vec4, (-0.0, NAN, INF, -INF), (-0.0, NAN, INF, -INF)),
    (Vec4, (Vec4(1, 2, 3, 4),), (1.0, 2.0, 3.0, 4.0)),
    (Vec4, (1, Vec3(2, 3, 4)), (1.0, 2.0, 3.0, 4.0)),
    (Vec4, (Vec3(1, 2, 3), 4), (1.0, 2.0, 3.0, 4.0)),
    (Vec4, (Vec2(1, 2), Vec2(3, 4)), (1.0, 2.0, 3.0, 4.0)),
    (Vec4, (1, Vec2(2, 3), 4), (1.0, 2.0, 3.0, 4.0)),
    (Vec4, (1, 2, Vec2(3, 4)), (1.0, 2.0, 3.0, 4.0)),
    (Vec4, (Vec2(1, 2), 3, 4), (1.0, 2.0, 3.0, 4.0)),
]


@pytest.mark.parametrize("cls, args, expected", FORMS)
def test_constructor_forms(cls, args, expected):
    v = cls(*args)
    assert type(v) is cls
    assert_comps(v, expected)


@pytest.mark.parametrize("cls, args, expected", FORMS)
def test_reinit_forms_replace_every_component(cls, args, expected):
    v = cls(*range(7, 7 + SIZE[cls]))
    assert v.__init__(*args) is None
    assert_comps(v, expected)


@pytest.mark.parametrize("cls", CLASSES)
def test_empty_keyword_mapping_counts_as_no_keywords(cls):
    assert_comps(cls(5, **{}), (5.0,) * SIZE[cls])


@pytest.mark.parametrize("cls", CLASSES)
def test_vector_argument_gives_distinct_copy(cls):
    u = cls(*range(1, SIZE[cls] + 1))
    v = cls(u)
    assert v is not u
    v.x = 100
    assert u.x == 1.0


# ---------------------------------------------------------------------------
# Dispatch errors: the blamed position and the rendered value

V2_P2 = "The 2th parameter expected float | int | Vec2i | Vec2 | None, got "
V2_P3 = "The 3th parameter expected float | int | None, got "
V3_P2 = "The 2th parameter expected float | int | Vec3i | Vec3 | Vec2 | None, got "
V3_P3 = "The 3th parameter expected Vec2 | float | int | None, got "
V3_P4 = "The 4th parameter expected float | int | None, got "
V4_P2 = "The 2th parameter expected float | int | Vec4i | Vec4 | Vec2 | Vec3 | None, got "
V4_P3 = "The 3th parameter expected Vec3 | Vec2 | float | int | None, got "
V4_P4 = "The 4th parameter expected Vec2 | float | int | None, got "
V4_P5 = "The 5th parameter expected float | int | None, got "

DISPATCH_ERRORS = [
    # Vec2, position 2: anything that is not a number, Vec2, Vec2i or None
    (Vec2, ([1, 2],), V2_P2 + "[1, 2]"),
    (Vec2, ("a",), V2_P2 + "a"),
    (Vec2, (Vec3(1, 2, 3),), V2_P2 + "Vec3(1.0, 2.0, 3.0)"),
    (Vec2, (Decimal("1.5"),), V2_P2 + "1.5"),
    (Vec2, (Fraction(1, 2),), V2_P2 + "1/2"),
    (Vec2, (1j,), V2_P2 + "1j"),
    (Vec2, (FormatDiffers(),), V2_P2 + "formatted"),
    # Vec2, position 3: the text names float and int even where only None fits
    (Vec2, (1, "a"), V2_P3 + "a"),
    (Vec2, (None, 1), V2_P3 + "1"),
    (Vec2, (Vec2(), 5), V2_P3 + "5"),
    (Vec2, (1, Vec2(1, 2)), V2_P3 + "Vec2(1.0, 2.0)"),
    (Vec2, (1, Decimal(2)), V2_P3 + "2"),
    (Vec2, (10**400, "a"), V2_P3 + "a"),
    # Vec3, position 2
    (Vec3, ("a",), V3_P2 + "a"),
    (Vec3, (Vec4(),), V3_P2 + "Vec4(0.0, 0.0, 0.0, 0.0)"),
    (Vec3, (Fraction(1, 3), 2, 3), V3_P2 + "1/3"),
    # Vec3, position 3
    (Vec3, (1, "a"), V3_P3 + "a"),
    (Vec3, (Vec2(1, 2),), V3_P3 + "None"),
    (Vec3, (Vec2(1, 2), Vec2(3, 4)), V3_P3 + "Vec2(3.0, 4.0)"),
    (Vec3, (Vec3(), 5), V3_P3 + "5"),
    (Vec3, (None, 0.5), V3_P3 + "0.5"),
    (Vec3, (1, Vec3()), V3_P3 + "Vec3(0.0, 0.0, 0.0)"),
    # Vec3, position 4
    (Vec3, (1, 2), V3_P4 + "None"),
    (Vec3, (1, 2, None), V3_P4 + "None"),
    (Vec3, (2, None, 3), V3_P4 + "3"),
    (Vec3, (1, Vec2(2, 3), 4), V3_P4 + "4"),
    (Vec3, (1, 2, "a"), V3_P4 + "a"),
    (Vec3, (Vec2(1, 2), 3, 4), V3_P4 + "4"),
    (Vec3, (Vec3(), None, 4), V3_P4 + "4"),
    (Vec3, (None, None, 1), V3_P4 + "1"),
    (Vec3, (10**400, 2, "a"), V3_P4 + "a"),
    # Vec4, position 2
    (Vec4, ("a",), V4_P2 + "a"),
    (Vec4, (1j,), V4_P2 + "1j"),
    (Vec4, ((1, 2, 3, 4),), V4_P2 + "(1, 2, 3, 4)"),
    # Vec4, position 3
    (Vec4, (Vec2(1, 2),), V4_P3 + "None"),
    (Vec4, (Vec3(1, 2, 3),), V4_P3 + "None"),
    (Vec4, (Vec3(1, 2, 3), Vec2(4, 5)), V4_P3 + "Vec2(4.0, 5.0)"),
    (Vec4, (Vec2(1, 2), Vec3(3, 4, 5)), V4_P3 + "Vec3(3.0, 4.0, 5.0)"),
    (Vec4, (1, "a"), V4_P3 + "a"),
    (Vec4, (Vec4(), 1), V4_P3 + "1"),
    (Vec4, (None, 1), V4_P3 + "1"),
    # Vec4, position 4
    (Vec4, (1, 2), V4_P4 + "None"),
    (Vec4, (1, Vec2(2, 3)), V4_P4 + "None"),
    (Vec4, (Vec2(1, 2), 3), V4_P4 + "None"),
    (Vec4, (1, Vec3(2, 3, 4), 5), V4_P4 + "5"),
    (Vec4, (Vec2(1, 2), Vec2(3, 4), 5), V4_P4 + "5"),
    (Vec4, (Vec3(1, 2, 3), 4, 5), V4_P4 + "5"),
    (Vec4, (1, 2, Vec3(3, 4, 5)), V4_P4 + "Vec3(3.0, 4.0, 5.0)"),
    (Vec4, (1, None, 2), V4_P4 + "2"),
    (Vec4, (Vec4(), None, 0), V4_P4 + "0"),
    # Vec4, position 5
    (Vec4, (1, 2, 3), V4_P5 + "None"),
    (Vec4, (1, 2, 3, "4"), V4_P5 + "4"),
    (Vec4, (1, Vec3(2, 3, 4), None, 5), V4_P5 + "5"),
    (Vec4, (1, Vec2(2, 3), 4, 5), V4_P5 + "5"),
    (Vec4, (1, 2, Vec2(3, 4), 5), V4_P5 + "5"),
    (Vec4, (Vec2(1, 2), 3, 4, 5), V4_P5 + "5"),
    (Vec4, (Vec2(1, 2), Vec2(3, 4), None, Vec2(5, 6)), V4_P5 + "Vec2(5.0, 6.0)"),
    (Vec4, (Vec3(1, 2, 3), 4, None, 5), V4_P5 + "5"),
    (Vec4, (1, None, None, 2), V4_P5 + "2"),
    (Vec4, (None, None, None, 0), V4_P5 + "0"),
    (Vec4, (Vec4(), None, None, 1), V4_P5 + "1"),
    (Vec4, (10**400, 2, 3, "x"), V4_P5 + "x"),
]


@pytest.mark.parametrize("cls, args, message", DISPATCH_ERRORS)
def test_dispatch_error_names_position_and_value(cls, args, message):
    with pytest.raises(TypeError) as info:
        cls(*args)
    assert info.value.args == (message,)

    # The same call on an existing vector fails the same way and changes nothing.
    v = cls(*range(7, 7 + SIZE[cls]))
    with pytest.raises(TypeError) as info:
        v.__init__(*args)
    assert info.value.args == (message,)
    assert comps(v) == tuple(range(7, 7 + SIZE[cls]))


@pytest.mark.parametrize(
    "cls, args",
    [
        (Vec2, (FormatFails(),)),
        (Vec2, (1, FormatFails())),
        (Vec3, (FormatFails(),)),
        (Vec3, (1, FormatFails())),
        (Vec3, (1, 2, FormatFails())),
        (Vec4, (FormatFails(),)),
        (Vec4, (1, FormatFails())),
        (Vec4, (1, 2, FormatFails())),
        (Vec4, (1, 2, 3, FormatFails())),
    ],
)
def test_rendering_failure_replaces_dispatch_error(cls, args):
    with pytest.raises(LookupError, match="cannot render"):
        cls(*args)


# Every class shares these checks: see the table in conftest.py.
@pytest.mark.parametrize("cls, args, kwargs, message", ARGUMENT_ERRORS)
def test_argument_count_and_keyword_errors(cls, args, kwargs, message):
    with pytest.raises(TypeError) as info:
        cls(*args, **kwargs)
    assert info.value.args == (message,)

    obj = ROW[cls].sample()
    before = fingerprint(obj)
    with pytest.raises(TypeError) as info:
        obj.__init__(*args, **kwargs)
    assert info.value.args == (message,)
    assert fingerprint(obj) == before


@pytest.mark.parametrize("cls", CLASSES)
def test_non_string_keyword(cls):
    v = cls(3)
    with pytest.raises(TypeError) as info:
        v.__init__(**{1: 2})
    assert info.value.args == ("__init__() keywords must be strings",)
    assert comps(v) == (3.0,) * SIZE[cls]


# Construction runs the class's own __new__ and __init__, so its keyword errors carry the
# constructor's name on every way of calling it, the first keyword deciding the text.
CALL_PATHS = {
    "class": lambda cls, kwargs: cls(**kwargs),
    "type.__call__": lambda cls, kwargs: type.__call__(cls, **kwargs),
    "__init__": lambda cls, kwargs: cls().__init__(**kwargs),
    "class __init__": lambda cls, kwargs: cls.__init__(cls(), 1, **kwargs),
}


@pytest.mark.parametrize("path", CALL_PATHS)
@pytest.mark.parametrize("row", VECTORS + TRANSFORMS, ids=str)
@pytest.mark.parametrize("kwargs, message", [
    ({1: 2}, "__init__() keywords must be strings"),
    ({1: 2, "a": 1}, "__init__() keywords must be strings"),
    ({"a": 1, 1: 2}, "__init__() got an unexpected keyword argument 'a'"),
    ({"p0": 1}, "__init__() got an unexpected keyword argument 'p0'"),
])
def test_keyword_errors_on_every_call_path(path, row, kwargs, message):
    with pytest.raises(TypeError) as info:
        CALL_PATHS[path](row.cls, kwargs)
    assert info.value.args == (message,)


# ---------------------------------------------------------------------------
# Matching happens before conversion; conversions run left to right

OVERFLOWING = [
    (Vec2, (10**400,)),
    (Vec2, (10**400, 1)),
    (Vec2, (1, -(10**400))),
    (Vec3, (10**400,)),
    (Vec3, (1, 10**400, 3)),
    (Vec3, (10**400, Vec2())),
    (Vec3, (Vec2(), 10**400)),
    (Vec4, (10**400,)),
    (Vec4, (1, 2, 3, 10**400)),
    (Vec4, (Vec3(), 10**400)),
    (Vec4, (1, Vec2(), 10**400)),
    (Vec4, (Vec2(), 1, 10**400)),
    (Vec4, (1, 10**400, Vec2())),
    (Vec4, (10**400, Vec3())),
]


@pytest.mark.parametrize("cls, args", OVERFLOWING)
def test_int_too_large_for_double_overflows_and_leaves_vector_unchanged(cls, args):
    with pytest.raises(OverflowError):
        cls(*args)
    v = cls(*range(7, 7 + SIZE[cls]))
    with pytest.raises(OverflowError):
        v.__init__(*args)
    assert comps(v) == tuple(range(7, 7 + SIZE[cls]))


@pytest.mark.parametrize("cls", CLASSES)
def test_conversions_run_after_matching_in_order(cls):
    n = SIZE[cls]
    log = IntWithFloat.log

    # A bad last argument is reported before any number is converted.
    log.clear()
    with pytest.raises(TypeError):
        cls(*[IntWithFloat(i) for i in range(1, n)], "bad")
    assert log == []

    # All numbers are converted once each, left to right, via the subclass's
    # own float conversion.
    log.clear()
    v = cls(*[IntWithFloat(i) for i in range(1, n + 1)])
    assert log == list(range(1, n + 1))
    assert comps(v) == tuple(10.0 * i for i in range(1, n + 1))

    # The first failing conversion ends the call; later ones are not tried
    # and nothing is written.
    log.clear()
    v = cls(*range(7, 7 + n))
    args = [IntWithFloat(1), IntFloatFails(2)] + [IntWithFloat(i) for i in range(3, n + 1)]
    with pytest.raises(ArithmeticError, match="conversion refused"):
        v.__init__(*args)
    assert log == [1]
    assert comps(v) == tuple(range(7, 7 + n))


# ---------------------------------------------------------------------------
# How numbers land

@pytest.mark.parametrize("cls", CLASSES)
def test_numbers_land_as_doubles(cls):
    n = SIZE[cls]
    # 0.1 is held as the double nearest 0.1 (not the nearer extended value):
    # subtracting that double leaves exactly zero, and ten times it exceeds
    # one by exactly 2**-54.
    v = cls(0.1)
    assert comps(v - 0.1) == (0.0,) * n
    assert comps(v * 10 - 1) == (2.0**-54,) * n

    # Ints are rounded to the nearest double, ties to even.
    big = cls(*[2**53 + 1, 2**53 + 3, 2**63 - 1, -(2**53) - 1][:n])
    assert comps(big) == tuple([2.0**53, 2.0**53 + 4, 2.0**63, -(2.0**53)][:n])
    assert (big - 2.0**53).x == 0.0


@pytest.mark.parametrize("cls", CLASSES)
def test_float_subclass_gives_its_stored_value(cls):
    v = cls(*[FloatSub(1.5)] * SIZE[cls])
    assert comps(v) == (1.5,) * SIZE[cls]
    assert comps(cls(FloatSub(-2.25))) == (-2.25,) * SIZE[cls]


@pytest.mark.parametrize("cls", CLASSES)
@pytest.mark.parametrize(
    "value, shown",
    [
        (Decimal("2.5"), "2.5"),
        (Fraction(5, 2), "5/2"),
        (2.5 + 0j, "(2.5+0j)"),
    ],
)
def test_other_numeric_types_are_refused(cls, value, shown):
    with pytest.raises(TypeError) as info:
        cls(value)
    assert info.value.args[0].startswith("The 2th parameter expected float | int | ")
    assert info.value.args[0].endswith(", got " + shown)
    with pytest.raises(TypeError) as info:
        cls(*[1] * (SIZE[cls] - 1), value)
    assert info.value.args[0].endswith(", got " + shown)


# ---------------------------------------------------------------------------
# Vector parts are copied bit for bit

def _ext_args(cls_parts):
    return [extended(p) if isinstance(p, type) else p for p in cls_parts]


BIT_COPY_FORMS = [
    # (class, arguments with classes standing for extended vectors, components taken from a part)
    (Vec2, (Vec2,), (1, 1)),
    (Vec3, (Vec3,), (1, 1, 1)),
    (Vec3, (0, Vec2), (0, 1, 1)),
    (Vec3, (Vec2, 0), (1, 1, 0)),
    (Vec4, (Vec4,), (1, 1, 1, 1)),
    (Vec4, (0, Vec3), (0, 1, 1, 1)),
    (Vec4, (Vec3, 0), (1, 1, 1, 0)),
    (Vec4, (Vec2, Vec2), (1, 1, 1, 1)),
    (Vec4, (0, Vec2, 0), (0, 1, 1, 0)),
    (Vec4, (0, 0, Vec2), (0, 0, 1, 1)),
    (Vec4, (Vec2, 0, 0), (1, 1, 0, 0)),
]


@pytest.mark.parametrize("cls, parts, from_part", BIT_COPY_FORMS)
def test_vector_parts_keep_extended_precision(cls, parts, from_part):
    v = cls(*_ext_args(parts))
    # Each part component is 1e16 + 1, which reads back as 1e16; only the
    # subtraction in extended precision shows the + 1 survived the copy.
    residual = v - cls(*[1e16 * k for k in from_part])
    assert comps(residual) == tuple(float(k) for k in from_part)


@pytest.mark.parametrize("cls", CLASSES)
def test_reinit_from_itself_keeps_every_bit(cls):
    v = extended(cls)
    v.__init__(v)
    assert comps(v - 1e16) == (1.0,) * SIZE[cls]


@pytest.mark.parametrize("cls", CLASSES)
def test_reinit_without_arguments_makes_positive_zero(cls):
    v = cls(-1.5)
    alias = v
    v.__init__()
    assert alias is v
    assert_comps(v, (0.0,) * SIZE[cls])


# ---------------------------------------------------------------------------
# Allocation

@pytest.mark.parametrize("cls", CLASSES)
def test_new_ignores_arguments_and_runs_no_init(cls):
    v = cls.__new__(cls, 1, 2, 3, x=5)
    assert type(v) is cls
    assert_comps(v, (0.0,) * SIZE[cls])
    assert_comps(cls.__new__(cls), (0.0,) * SIZE[cls])


@free_lists
@pytest.mark.parametrize("cls", CLASSES)
def test_new_after_reuse_is_zero(cls):
    spare = cls.__new__(cls)  # makes room in the free list should it be full
    v = cls(-0.0, *[NAN] * (SIZE[cls] - 1))
    old = id(v)
    del v
    w = cls.__new__(cls)
    assert id(w) == old  # the record just released comes back first
    assert_comps(w, (0.0,) * SIZE[cls])


@free_lists
@pytest.mark.parametrize("cls", CLASSES)
def test_free_list_keeps_4096_and_reuses_last_released_first(cls):
    n = SIZE[cls]
    # Empty the class's free list so that its contents are known.
    drain = [cls.__new__(cls) for _ in range(4096)]
    batch = [cls(*[i + 1.5] * n) for i in range(5000)]

    released = []
    while batch:
        released.append(id(batch[-1]))
        batch.pop()

    # The first 4096 released records were kept; the last of them is reused first.
    reused = [cls.__new__(cls) for _ in range(4096)]
    assert [id(v) for v in reused] == released[4095::-1]
    assert all(comps(v) == (0.0,) * n for v in reused)
    assert all(math.copysign(1.0, v.x) == 1.0 for v in reused)

    # Past the kept records allocation still works and gives zero vectors.
    extra = [cls(), cls.__new__(cls)]
    assert all(comps(v) == (0.0,) * n for v in extra)
    del drain, reused, extra
