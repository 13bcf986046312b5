"""Construction of the vectors, float (Vec2, Vec3, Vec4) and integer (Vec2i, Vec3i, Vec4i).

Covers the accepted argument forms, the dispatch errors (which position is
blamed and how the offending value is shown), ints beyond what a component
takes, allocation through ``__new__`` and the per-class free list, for both
families in one table each. For the float vectors also: the rule that every
argument is type-matched before any number is converted, how numbers land (as
doubles) versus vector parts (bit for bit, extended precision kept). The
argument count and keyword checks, which every vector and transform constructor
shares, are tested here for all of them. How an integer vector converts a float
vector (by truncation) is in test_int_vectors.py.
"""

import math
from decimal import Decimal
from fractions import Fraction

import pytest

from conftest import (ARGUMENT_ERRORS, FLOAT_CLASSES as CLASSES, INF, MAX, MIN, NAN, ROW, SIZE, TRANSFORMS, VECTORS,
                      FloatSub, FormatFails, IntFloatFails, IntSub, IntWithFloat, assert_comps, comps, fingerprint,
                      free_lists, mk, same)
from kavlen import Vec2, Vec2i, Vec3, Vec3i, Vec4, Vec4i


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
    # Vec2i
    (Vec2i, (), (0, 0)),
    (Vec2i, (None,), (0, 0)),
    (Vec2i, (None, None), (0, 0)),
    (Vec2i, (5,), (5, 5)),
    (Vec2i, (3, -4), (3, -4)),
    (Vec2i, (True, False), (1, 0)),
    (Vec2i, (IntSub(7), IntSub(-8)), (7, -8)),
    (Vec2i, (MIN, MAX), (MIN, MAX)),
    (Vec2i, (Vec2(1.9, -1.9),), (1, -1)),
    (Vec2i, (Vec2i(7, 8),), (7, 8)),
    # Vec3i
    (Vec3i, (), (0, 0, 0)),
    (Vec3i, (None, None, None), (0, 0, 0)),
    (Vec3i, (5,), (5, 5, 5)),
    (Vec3i, (True,), (1, 1, 1)),
    (Vec3i, (1, Vec2i(2, 3)), (1, 2, 3)),
    (Vec3i, (Vec2i(1, 2), 3), (1, 2, 3)),
    (Vec3i, (Vec3i(4, 5, 6),), (4, 5, 6)),
    (Vec3i, (1, 2, 3), (1, 2, 3)),
    (Vec3i, (Vec3(1.9, -1.9, 0.5),), (1, -1, 0)),
    (Vec3i, (Vec3(-0.0, -0.9, 2.5),), (0, 0, 2)),
    # Vec4i
    (Vec4i, (), (0, 0, 0, 0)),
    (Vec4i, (None, None, None, None), (0, 0, 0, 0)),
    (Vec4i, (7,), (7, 7, 7, 7)),
    (Vec4i, (True,), (1, 1, 1, 1)),
    (Vec4i, (MIN,), (MIN,) * 4),
    (Vec4i, (Vec4(1.9, -1.9, 2.5, -0.5),), (1, -1, 2, 0)),
    (Vec4i, (Vec4i(1, 2, 3, 4),), (1, 2, 3, 4)),
    (Vec4i, (1, Vec3i(2, 3, 4)), (1, 2, 3, 4)),
    (Vec4i, (Vec2i(1, 2), Vec2i(3, 4)), (1, 2, 3, 4)),
    (Vec4i, (Vec3i(1, 2, 3), 4), (1, 2, 3, 4)),
    (Vec4i, (1, 2, Vec2i(3, 4)), (1, 2, 3, 4)),
    (Vec4i, (1, Vec2i(2, 3), 4), (1, 2, 3, 4)),
    (Vec4i, (Vec2i(1, 2), 3, 4), (1, 2, 3, 4)),
    (Vec4i, (1, 2, 3, 4), (1, 2, 3, 4)),
]


@pytest.mark.parametrize("cls, args, expected", FORMS)
def test_constructor_forms(cls, args, expected):
    # Components of the family's type, floats with the sign of zero and NaN as given.
    v = cls(*args)
    assert type(v) is cls
    assert same(comps(v), expected)
    # Re-initialisation with the same arguments replaces every component.
    w = cls(*range(7, 7 + SIZE[cls]))
    assert w.__init__(*args) is None
    assert same(comps(w), expected)


@pytest.mark.parametrize("cls", CLASSES)
def test_empty_keyword_mapping_counts_as_no_keywords(cls):
    assert_comps(cls(5, **{}), (5.0,) * SIZE[cls])


# ---------------------------------------------------------------------------
# Dispatch errors: the blamed position and the rendered value

# What each position of a constructor accepts, from the 2th (the first is the instance) on, as
# its refusal lists it.
ACCEPTED = {
    Vec2: ["float | int | Vec2i | Vec2 | None", "float | int | None"],
    Vec3: ["float | int | Vec3i | Vec3 | Vec2 | None", "Vec2 | float | int | None", "float | int | None"],
    Vec4: ["float | int | Vec4i | Vec4 | Vec2 | Vec3 | None", "Vec3 | Vec2 | float | int | None",
           "Vec2 | float | int | None", "float | int | None"],
    Vec2i: ["int | Vec2 | Vec2i | None", "int | None"],
    Vec3i: ["int | Vec3 | Vec3i | Vec2i | None", "Vec2i | int | None", "int | None"],
    Vec4i: ["int | Vec4 | Vec4i | Vec2i | Vec3i | None", "Vec3i | Vec2i | int | None", "Vec2i | int | None",
            "int | None"],
}

# (class, arguments, the position blamed, the value as shown)
DISPATCH_ERRORS = [
    # Vec2, position 2: anything that is not a number, Vec2, Vec2i or None
    (Vec2, ([1, 2],), 2, "[1, 2]"),
    (Vec2, ("a",), 2, "a"),
    (Vec2, (Vec3(1, 2, 3),), 2, "Vec3(1.0, 2.0, 3.0)"),
    (Vec2, (Decimal("1.5"),), 2, "1.5"),
    (Vec2, (Fraction(1, 2),), 2, "1/2"),
    (Vec2, (1j,), 2, "1j"),
    (Vec2, (FormatDiffers(),), 2, "formatted"),
    # Vec2, position 3: the text names float and int even where only None fits
    (Vec2, (1, "a"), 3, "a"),
    (Vec2, (None, 1), 3, "1"),
    (Vec2, (Vec2(), 5), 3, "5"),
    (Vec2, (1, Vec2(1, 2)), 3, "Vec2(1.0, 2.0)"),
    (Vec2, (1, Decimal(2)), 3, "2"),
    (Vec2, (10**400, "a"), 3, "a"),
    # Vec3, position 2
    (Vec3, ("a",), 2, "a"),
    (Vec3, (Vec4(),), 2, "Vec4(0.0, 0.0, 0.0, 0.0)"),
    (Vec3, (Fraction(1, 3), 2, 3), 2, "1/3"),
    # Vec3, position 3
    (Vec3, (1, "a"), 3, "a"),
    (Vec3, (Vec2(1, 2),), 3, "None"),
    (Vec3, (Vec2(1, 2), Vec2(3, 4)), 3, "Vec2(3.0, 4.0)"),
    (Vec3, (Vec3(), 5), 3, "5"),
    (Vec3, (None, 0.5), 3, "0.5"),
    (Vec3, (1, Vec3()), 3, "Vec3(0.0, 0.0, 0.0)"),
    # Vec3, position 4
    (Vec3, (1, 2), 4, "None"),
    (Vec3, (1, 2, None), 4, "None"),
    (Vec3, (2, None, 3), 4, "3"),
    (Vec3, (1, Vec2(2, 3), 4), 4, "4"),
    (Vec3, (1, 2, "a"), 4, "a"),
    (Vec3, (Vec2(1, 2), 3, 4), 4, "4"),
    (Vec3, (Vec3(), None, 4), 4, "4"),
    (Vec3, (None, None, 1), 4, "1"),
    (Vec3, (10**400, 2, "a"), 4, "a"),
    # Vec4, position 2
    (Vec4, ("a",), 2, "a"),
    (Vec4, (1j,), 2, "1j"),
    (Vec4, ((1, 2, 3, 4),), 2, "(1, 2, 3, 4)"),
    # Vec4, position 3
    (Vec4, (Vec2(1, 2),), 3, "None"),
    (Vec4, (Vec3(1, 2, 3),), 3, "None"),
    (Vec4, (Vec3(1, 2, 3), Vec2(4, 5)), 3, "Vec2(4.0, 5.0)"),
    (Vec4, (Vec2(1, 2), Vec3(3, 4, 5)), 3, "Vec3(3.0, 4.0, 5.0)"),
    (Vec4, (1, "a"), 3, "a"),
    (Vec4, (Vec4(), 1), 3, "1"),
    (Vec4, (None, 1), 3, "1"),
    # Vec4, position 4
    (Vec4, (1, 2), 4, "None"),
    (Vec4, (1, Vec2(2, 3)), 4, "None"),
    (Vec4, (Vec2(1, 2), 3), 4, "None"),
    (Vec4, (1, Vec3(2, 3, 4), 5), 4, "5"),
    (Vec4, (Vec2(1, 2), Vec2(3, 4), 5), 4, "5"),
    (Vec4, (Vec3(1, 2, 3), 4, 5), 4, "5"),
    (Vec4, (1, 2, Vec3(3, 4, 5)), 4, "Vec3(3.0, 4.0, 5.0)"),
    (Vec4, (1, None, 2), 4, "2"),
    (Vec4, (Vec4(), None, 0), 4, "0"),
    # Vec4, position 5
    (Vec4, (1, 2, 3), 5, "None"),
    (Vec4, (1, 2, 3, "4"), 5, "4"),
    (Vec4, (1, Vec3(2, 3, 4), None, 5), 5, "5"),
    (Vec4, (1, Vec2(2, 3), 4, 5), 5, "5"),
    (Vec4, (1, 2, Vec2(3, 4), 5), 5, "5"),
    (Vec4, (Vec2(1, 2), 3, 4, 5), 5, "5"),
    (Vec4, (Vec2(1, 2), Vec2(3, 4), None, Vec2(5, 6)), 5, "Vec2(5.0, 6.0)"),
    (Vec4, (Vec3(1, 2, 3), 4, None, 5), 5, "5"),
    (Vec4, (1, None, None, 2), 5, "2"),
    (Vec4, (None, None, None, 0), 5, "0"),
    (Vec4, (Vec4(), None, None, 1), 5, "1"),
    (Vec4, (10**400, 2, 3, "x"), 5, "x"),
    # The integer vectors: never a float, nor a float vector part, nor an integer vector of the wrong size
    (Vec2i, (1.0,), 2, "1.0"),
    (Vec2i, ("a",), 2, "a"),
    (Vec2i, (Vec3i(1, 2, 3),), 2, "Vec3i(1, 2, 3)"),
    (Vec2i, (1, 2.0), 3, "2.0"),
    (Vec2i, (None, 1), 3, "1"),
    (Vec2i, (Vec2i(1, 2), 3), 3, "3"),
    (Vec2i, (Vec2(1, 2), 0), 3, "0"),
    (Vec2i, (2**70, 1.5), 3, "1.5"),  # every type is matched before any conversion
    (Vec3i, (1.5,), 2, "1.5"),
    (Vec3i, (Vec2(1, 2), 3), 2, "Vec2(1.0, 2.0)"),
    (Vec3i, (1, 2.0), 3, "2.0"),
    (Vec3i, (Vec3(1, 2, 3), 4), 3, "4"),
    (Vec3i, (None, 5), 3, "5"),
    (Vec3i, (Vec2i(1, 2),), 3, "None"),
    (Vec3i, (1, 2), 4, "None"),
    (Vec3i, (1, None, 3), 4, "3"),
    (Vec3i, (1, Vec2i(2, 3), 4), 4, "4"),
    (Vec4i, (1.0,), 2, "1.0"),
    (Vec4i, ("a",), 2, "a"),
    (Vec4i, (Vec2i(1, 2),), 3, "None"),
    (Vec4i, (Vec3i(1, 2, 3),), 3, "None"),
    (Vec4i, (None, 1), 3, "1"),
    (Vec4i, (Vec4i(1, 2, 3, 4), 0), 3, "0"),
    (Vec4i, (2**70, 1.5), 3, "1.5"),
    (Vec4i, (1, 2), 4, "None"),
    (Vec4i, (1, Vec3i(2, 3, 4), 5), 4, "5"),
    (Vec4i, (1, 2, 3), 5, "None"),
    (Vec4i, (1, 2, Vec2i(3, 4), 5), 5, "5"),
]


@pytest.mark.parametrize("cls, args, position, shown", DISPATCH_ERRORS)
def test_dispatch_error_names_position_and_value(cls, args, position, shown):
    message = f"The {position}th parameter expected {ACCEPTED[cls][position - 2]}, got {shown}"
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

# Ints beyond what a component takes: past the doubles for a float vector, past 64 bits for an
# integer one.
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
    (Vec2i, (2**63,)),
    (Vec2i, (1, 2**63)),
    (Vec3i, (2**63,)),
    (Vec3i, (1, 2, -(2**63) - 1)),
    (Vec4i, (1, 2, 3, 2**64)),
    (Vec4i, (-(2**63) - 1, Vec3i())),
]


@pytest.mark.parametrize("cls, args", OVERFLOWING)
def test_int_out_of_range_overflows_and_leaves_vector_unchanged(cls, args):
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


# Per family, a vector that a copy through anything narrower than a component would change:
# floats that no double holds, negative so that clearing them by a product would leave -0.0;
# ints at the 64-bit extremes.
WHOLE = {
    "float": lambda cls: -extended(cls),
    "int": lambda cls: mk(cls, MIN, MAX, -1),
}


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_copy_is_independent_and_init_from_itself_keeps_every_bit(row):
    v = WHOLE[row.family](row.cls)
    before = fingerprint(v)
    copy = row.cls(v)
    assert copy is not v and fingerprint(copy) == before
    copy.x = 5
    assert fingerprint(v) == before
    v.__init__(v)
    assert fingerprint(v) == before
    v.__init__()
    assert same(comps(v), (row.scalar(0),) * row.size)


# ---------------------------------------------------------------------------
# Allocation

@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_new_ignores_arguments_and_runs_no_init(row):
    for args, kwargs in [((), {}), ((1, 2, 3), {"x": 5}), ((7, 8), {"k": 3})]:
        v = row.cls.__new__(row.cls, *args, **kwargs)
        assert type(v) is row.cls
        assert same(comps(v), (row.scalar(0),) * row.size)


# What a released record held: values that show through should it come back uncleared.
RELEASED = {"float": (-0.0, NAN, NAN, NAN), "int": (1, 2, 3, 4)}


@free_lists
@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_released_record_comes_back_cleared(row):
    spare = row.cls.__new__(row.cls)  # makes room in the free list should it be full
    v = mk(row.cls, *RELEASED[row.family])
    old = id(v)
    del v
    w = row.cls.__new__(row.cls)
    assert id(w) == old  # the record just released comes back first
    assert same(comps(w), (row.scalar(0),) * row.size)
    del spare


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
