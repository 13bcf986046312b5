"""Hostile input at every entry point of the vector and transform classes.

Property: whatever is passed (wrong types, None, huge ints, NaN and infinities,
-0.0, numbers whose conversions raise or return the wrong type, objects whose
``__eq__`` or ``__format__`` raises, zero divisors), a call either succeeds or
raises one of the exceptions the module documents, or the exception the hostile object itself
raised; never a SystemError, a crash or a stray warning. A call that fails
leaves the target exactly as it was (compared bit for bit through the hash of
the significands and the printed value), and binary operators never change
their operands.

Warnings are turned into errors, so an ``__int__`` or ``__float__`` that returns
a strict subclass surfaces as DeprecationWarning.
"""

import itertools
import operator
import pickle
import warnings
from decimal import Decimal
from fractions import Fraction

import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

from conftest import (BINARY, CLASSES, EVERY_CLASS, IN_PLACE, ROW, TRANSFORMS, VECTORS, fingerprint, same,
                      state)
from kavlen import Vec2, Vec3

IDS = [row.name for row in VECTORS]


def settable_swizzles(row):
    return ["".join(p) for p in itertools.permutations(row.letters)]


OPERATORS = {**BINARY, "@": operator.matmul, "|": operator.or_, "^": operator.xor}


class Hostile(Exception):
    """What the hostile objects raise; it must reach the caller unchanged."""


def hostile(*_args):
    raise Hostile


class FloatRaising(float):
    __float__ = __int__ = __index__ = __format__ = __eq__ = __ne__ = __bool__ = hostile
    __hash__ = float.__hash__


class IntRaising(int):
    __float__ = __int__ = __index__ = __format__ = __eq__ = __ne__ = __bool__ = hostile
    __hash__ = int.__hash__


class FloatSubclass(float):
    pass


class FloatWrong(float):
    def __float__(self):
        return "not a float"

    def __int__(self):
        return 1.5

    def __index__(self):
        return "not an int"

    def __format__(self, spec):
        return 5


class IntWrong(int):
    def __float__(self):
        return FloatSubclass(2.0)  # a strict subclass: deprecated

    def __index__(self):
        return True

    def __format__(self, spec):
        return None


class NumberLike:
    """Not a float or int subclass, with every conversion raising."""

    __float__ = __int__ = __index__ = __format__ = __eq__ = __ne__ = __bool__ = hostile
    __hash__ = object.__hash__


class WrongNumberLike:
    def __float__(self):
        return 1  # not a float

    def __int__(self):
        return True  # a strict subclass of int: deprecated

    def __index__(self):
        return 2**70


class EqRaising:
    __eq__ = __ne__ = __lt__ = __gt__ = hostile
    __hash__ = object.__hash__


# ZeroDivisionError: integer division by zero (float division gives infinities and NaN).
ALLOWED = (TypeError, OverflowError, KeyError, ValueError, NotImplementedError, AttributeError,
           ZeroDivisionError, DeprecationWarning, Hostile)

HUGE_INTS = [2**31, -(2**31) - 1, 2**63, -(2**63) - 1, 2**64, 2**1024, 10**400, -(10**400)]
# Integer components where the arithmetic wraps or divides by zero.
INT64_EDGES = [0, 1, -1, -(2**63), 2**63 - 1, 2**32, 3037000500]
ODDITIES = [None, "1.0", b"1", [1.0, 2.0], (1.0, 2.0), {}, object(), 1 + 2j, Decimal("1.5"), Fraction(1, 3),
            slice(0, 1), Vec2, NumberLike(), WrongNumberLike(), EqRaising(), True, False, -0.0]

floats = st.floats()
ints = st.integers() | st.integers(min_value=-(2**1100), max_value=2**1100) | st.sampled_from(HUGE_INTS)


@st.composite
def vectors(draw, row):
    """A vector of the row's class; a float vector's components may carry more than double precision."""
    if row.family == "float":
        v = row.cls(*draw(st.lists(floats, min_size=row.size, max_size=row.size)))
        return v / draw(st.sampled_from([1, 3, 7]))
    int64 = st.integers(min_value=-(2**63), max_value=2**63 - 1) | st.sampled_from(INT64_EDGES)
    return row.cls(*draw(st.lists(int64, min_size=row.size, max_size=row.size)))


def point_row(row):
    """The vector row a transform row maps."""
    return ROW[row.point]


def other_point_row(row):
    return ROW[Vec3 if row.size == 2 else Vec2]


@st.composite
def transforms(draw, kind):
    """A transform whose fields may carry more than double precision."""
    rows = [draw(vectors(point_row(kind))) for _ in range(kind.size + 1)]
    return kind.cls(*rows)


def instances(row):
    """Instances of a vector or transform class."""
    return vectors(row) if row.is_vector else transforms(row)


any_vector = st.one_of([vectors(row) for row in VECTORS])
any_transform = st.one_of([transforms(k) for k in TRANSFORMS])
values = st.one_of(
    floats,
    ints,
    st.sampled_from(ODDITIES),
    st.builds(FloatRaising, floats),
    st.builds(IntRaising, ints),
    st.builds(FloatWrong, floats),
    st.builds(IntWrong, ints),
    st.builds(FloatSubclass, floats),
    any_vector,
    any_vector.map(iter),
)
transform_values = values | any_transform

hostile_settings = settings(max_examples=200, deadline=None, suppress_health_check=[HealthCheck.too_slow])
per_class = pytest.mark.parametrize("row", VECTORS, ids=IDS)
per_transform = pytest.mark.parametrize("kind", TRANSFORMS, ids=repr)
every_class = pytest.mark.parametrize("row", CLASSES, ids=repr)


def attempt(call, expected=ALLOWED):
    """(True, result) on success, (False, exception) for a documented failure; anything else propagates."""
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        try:
            return True, call()
        except expected as error:
            return False, error


def allowed(row):
    """What a call on an instance of the row's class may raise: for a transform also IndexError
    (a row index out of range)."""
    return ALLOWED + (IndexError,) if row.kind == "transform" else ALLOWED


@every_class
@hostile_settings
@given(data=st.data())
def test_construction_and_reinitialisation(row, data):
    args = data.draw(st.lists(transform_values, max_size=len(row.fields) + 1), label="args")
    keywords = data.draw(st.dictionaries(st.sampled_from(["x", "p0", "other"]), values, max_size=1), label="kw")
    ok, result = attempt(lambda: row.cls(*args, **keywords), allowed(row))
    if ok:
        assert type(result) is row.cls

    obj = data.draw(instances(row), label="instance")
    before = fingerprint(obj)
    ok, _ = attempt(lambda: obj.__init__(*args, **keywords), allowed(row))
    if not ok:
        assert fingerprint(obj) == before

    if row.is_vector:  # the iterator class ignores every argument
        zeros = list(row.iterator(*args, **keywords))
        assert zeros == [0] * row.size and all(type(c) is row.scalar for c in zeros)


@per_class
@hostile_settings
@given(data=st.data())
def test_binary_operators_leave_operands_alone(row, data):
    symbol = data.draw(st.sampled_from(["+", "-", "*", "/", *row.typed_operators]), label="op")
    v = data.draw(vectors(row), label="v")
    other = data.draw(values | vectors(row), label="other")
    before = fingerprint(v)
    other_before = fingerprint(other) if type(other) is row.cls else None

    ok, result = attempt(lambda: OPERATORS[symbol](v, other))
    if ok:
        assert type(result) in (row.cls, float, row.scalar)  # `@` gives a scalar of the family
    attempt(lambda: OPERATORS[symbol](other, v))  # reflected: declined or the other operand's own answer

    assert fingerprint(v) == before
    if other_before is not None:
        assert fingerprint(other) == other_before


@per_class
@hostile_settings
@given(data=st.data())
def test_failed_in_place_operator_changes_nothing(row, data):
    symbol = data.draw(st.sampled_from(list(IN_PLACE)), label="op")
    v = data.draw(vectors(row), label="v")
    other = data.draw(values | vectors(row), label="other")
    before = fingerprint(v)

    ok, result = attempt(lambda: IN_PLACE[symbol](v, other))
    if ok:
        assert result is v
    else:
        assert fingerprint(v) == before


@per_class
@hostile_settings
@given(data=st.data())
def test_is_close_and_distances(row, data):
    v = data.draw(vectors(row), label="v")
    other = data.draw(values | vectors(row), label="other")
    tolerances = data.draw(st.lists(values | floats, max_size=3), label="tolerances")
    keywords = data.draw(st.dictionaries(st.sampled_from(["rel_tol", "abs_tol", "other", "tol"]), values,
                                         max_size=2), label="keywords")
    before = fingerprint(v)

    ok, result = attempt(lambda: v.is_close(other, *tolerances, **keywords))
    if ok:
        assert result is True or result is False
    for method in (v.distance_to, v.distance_sqr_to):
        ok, result = attempt(lambda: method(other))
        if ok:
            assert type(result) is float
    assert fingerprint(v) == before


@per_class
@hostile_settings
@given(data=st.data())
def test_item_access(row, data):
    v = data.draw(vectors(row), label="v")
    key = data.draw(values | st.integers(-1, row.size), label="key")
    value = data.draw(values, label="value")
    before = fingerprint(v)

    ok, result = attempt(lambda: v[key])
    if ok:
        assert type(result) is row.scalar
    ok, _ = attempt(lambda: v.__setitem__(key, value))
    if not ok:
        assert fingerprint(v) == before

    before = fingerprint(v)
    with pytest.raises(NotImplementedError):
        del v[key]
    assert fingerprint(v) == before


@per_class
@hostile_settings
@given(data=st.data())
def test_component_assignment(row, data):
    v = data.draw(vectors(row), label="v")
    letter = data.draw(st.sampled_from(row.letters), label="letter")
    value = data.draw(values, label="value")
    before = fingerprint(v)

    ok, _ = attempt(lambda: setattr(v, letter, value))
    if not ok:
        assert fingerprint(v) == before
    elif type(value) in (float, int, bool):
        assert repr(getattr(v, letter)) == repr(row.scalar(value))  # an int truncated toward zero


@per_class
@hostile_settings
@given(data=st.data())
def test_swizzle_assignment(row, data):
    v = data.draw(vectors(row), label="v")
    word = data.draw(st.sampled_from(settable_swizzles(row)) | st.sampled_from(["xx", "xo", "lx", "xyl"]),
                     label="word")
    value = data.draw(values | vectors(row), label="value")
    before = fingerprint(v)

    ok, _ = attempt(lambda: setattr(v, word, value))
    if not ok:
        assert fingerprint(v) == before
    else:
        assert word in settable_swizzles(row) and type(value) is row.cls


@per_class
@hostile_settings
@given(data=st.data())
def test_iterator_component_assignment(row, data):
    it = iter(data.draw(vectors(row), label="v"))
    for _ in range(data.draw(st.integers(0, row.size), label="advance")):
        next(it)
    letter = data.draw(st.sampled_from(row.letters), label="letter")
    value = data.draw(values, label="value")
    before = fingerprint(it)

    ok, _ = attempt(lambda: setattr(it, letter, value))
    if not ok:
        assert fingerprint(it) == before
    ok, _ = attempt(lambda: it.__length_hint__(value))
    assert not ok


@every_class
@hostile_settings
@given(data=st.data())
def test_comparisons_never_consult_the_other_operand(row, data):
    obj = data.draw(instances(row), label="instance")
    other = data.draw(values, label="other")
    before = fingerprint(obj)

    if type(other) is not row.cls:
        assert (obj == other) is False
        assert (obj != other) is True
    for compare in (operator.lt, operator.le, operator.gt, operator.ge):
        ok, _ = attempt(lambda: compare(obj, other), allowed(row))
        assert not ok
    attempt(lambda: other in obj, allowed(row))  # compares the other object with each item: its own __eq__ may raise
    assert fingerprint(obj) == before


# --- transforms ------------------------------------------------------------------------


@per_transform
@hostile_settings
@given(data=st.data())
def test_transform_static_constructors(kind, data):
    name = data.draw(st.sampled_from(["translating", "rotating", "scaling"]), label="name")
    args = data.draw(st.lists(transform_values | vectors(point_row(kind)), max_size=4), label="args")
    keywords = data.draw(st.dictionaries(st.sampled_from(["origin", "axis", "angle"]),
                                         transform_values | vectors(point_row(kind)), max_size=2), label="kw")
    ok, result = attempt(lambda: getattr(kind.cls, name)(*args, **keywords), allowed(kind))
    if ok:
        assert type(result) is kind.cls


@per_transform
@hostile_settings
@given(data=st.data())
def test_transform_operators_leave_operands_alone(kind, data):
    t = data.draw(transforms(kind), label="t")
    other = data.draw(transform_values | transforms(kind) | vectors(point_row(kind)), label="other")
    symbol = data.draw(st.sampled_from(["call", "*", "@", "@=", "~", "v*t"]), label="op")
    before = fingerprint(t)
    other_before = fingerprint(other) if type(other) is kind.cls else None
    calls = {
        "call": lambda: t(other),
        "*": lambda: t * other,
        "@": lambda: t @ other,
        "@=": lambda: t.__imatmul__(other),
        "~": lambda: ~t,
        "v*t": lambda: other * t,
    }
    ok, result = attempt(calls[symbol], allowed(kind))
    if symbol == "@=":
        assert (result is t) if ok else fingerprint(t) == before
    else:
        assert fingerprint(t) == before
    if other_before is not None and other is not t:
        assert fingerprint(other) == other_before
    attempt(lambda: other @ t, allowed(kind))  # declined, or the other operand's own answer


@per_transform
@hostile_settings
@given(data=st.data())
def test_transform_rows_and_properties(kind, data):
    t = data.draw(transforms(kind), label="t")
    key = data.draw(values | st.integers(-1, kind.size + 1), label="key")
    value = data.draw(values | vectors(point_row(kind)) | vectors(other_point_row(kind)), label="value")
    name = data.draw(st.sampled_from(kind.row_names + (("rotation", "scale", "determinant") if kind.size == 2
                                                   else ("determinant",))), label="name")
    ok, result = attempt(lambda: t[key], allowed(kind))
    if ok:
        assert type(result) is kind.point
    for change in (lambda: t.__setitem__(key, value), lambda: setattr(t, name, value)):
        before = fingerprint(t)
        ok, _ = attempt(change, allowed(kind))
        if not ok:
            assert fingerprint(t) == before
    before = fingerprint(t)
    for deletion in (lambda: t.__delitem__(key), lambda: delattr(t, name)):
        ok, _ = attempt(deletion, allowed(kind))
        assert not ok
    assert fingerprint(t) == before


@per_transform
@hostile_settings
@given(data=st.data())
def test_transform_edits_and_is_close(kind, data):
    t = data.draw(transforms(kind), label="t")
    args = data.draw(st.lists(transform_values | vectors(point_row(kind)), max_size=3), label="args")
    keywords = data.draw(st.dictionaries(st.sampled_from(["rel_tol", "abs_tol", "angle"]), values, max_size=1),
                         label="kw")
    method = data.draw(st.sampled_from(["translate_ip", "scale_ip", "rotate_ip", "translated", "scaled",
                                        "rotated", "is_close"]), label="method")
    before = fingerprint(t)
    ok, result = attempt(lambda: getattr(t, method)(*args, **keywords), allowed(kind))
    if method.endswith("_ip"):
        assert (result is t) if ok else fingerprint(t) == before
    else:
        assert fingerprint(t) == before
        if ok:
            assert type(result) is (bool if method == "is_close" else kind.cls)


# --- pickling ---------------------------------------------------------------------


def pickled_instances(row):
    """Instances of a class, and of its iterator class."""
    return instances(row) | instances(row).map(iter) if row.is_vector else instances(row)


PICKLE_ALLOWED = ALLOWED + (pickle.PickleError,)


def converted(cls, index, item):
    """What item `index` of a state stores in a `cls`, or None when it does not convert."""
    probe = cls.__new__(cls)
    zeros = state(probe)
    ok, _ = attempt(lambda: probe.__setstate__(zeros[:index] + (item,) + zeros[index + 1:]))
    return state(probe)[index] if ok else None


state_items = values | st.integers(-40000, 40000) | st.sampled_from([-(2**63), 2**63 - 1, 2**63])


@st.composite
def states(draw, length):
    """A state tuple of hostile items, short, full or long; now and then no tuple at all."""
    items = tuple(draw(st.lists(state_items, min_size=0, max_size=length + 2)))
    return draw(st.sampled_from([items, items, items, list(items), None]))


def call_forms(given):
    """The ways of passing a state to __setstate__: (args, kwargs, whether the call binds)."""
    return st.sampled_from([
        ((given,), {}, True),
        ((), {"__pyx_state": given}, True),
        ((), {"state": given}, False),
        ((given,), {"__pyx_state": given}, False),
        ((given, given), {}, False),
        ((given,), {"x": 1}, False),
    ])


@every_class
@hostile_settings
@given(data=st.data())
def test_setstate_changes_only_what_the_items_before_a_failure_give(row, data):
    """A failing __setstate__ leaves the object as it was, except that the items before a
    failing conversion have been stored (no rollback); a successful one stores every item."""
    target = data.draw(pickled_instances(row), label="target")
    cls = type(target)
    before = state(target)
    n = len(before)
    given = data.draw(states(n), label="state")
    args, kwargs, binds = data.draw(call_forms(given), label="call")

    ok, _ = attempt(lambda: target.__setstate__(*args, **kwargs))
    after = state(target)
    if not (binds and type(given) is tuple and len(given) >= n):
        assert not ok and same(after, before)
        return
    stored = [converted(cls, k, item) for k, item in enumerate(given[:n])]
    failing = next((k for k, value in enumerate(stored) if value is None), n)
    assert ok == (failing == n)
    assert same(after, tuple(stored[:failing]) + before[failing:])


@every_class
@hostile_settings
@given(data=st.data())
def test_reconstruction_functions_take_hostile_arguments(row, data):
    """Crafted calls of the reconstruction functions: any class, checksum and state, by position
    or keyword; a call either makes an instance of the function's own class or raises."""
    cls = data.draw(st.sampled_from([row.cls, row.iterator] if row.is_vector else [row.cls]), label="class")
    function = ROW[cls].unpickle
    written, zeros = cls.__new__(cls).__reduce__()[1][1:]
    requested = data.draw(st.sampled_from([r.cls for r in EVERY_CLASS] + [object, int]) | values, label="type")
    checksum = data.draw(st.sampled_from([written, float(written) + 0.5, True, -1]) | ints | values, label="checksum")
    given = data.draw(states(len(zeros)), label="state")
    arguments = [requested, checksum, given, None]
    names = ["__pyx_type", "__pyx_checksum", "__pyx_state", "x"]
    positional = data.draw(st.integers(0, 4), label="positional")
    keywords = data.draw(st.sets(st.sampled_from(names)), label="keywords")

    ok, result = attempt(lambda: function(*arguments[:positional], **{k: arguments[names.index(k)] for k in keywords}),
                         PICKLE_ALLOWED)
    if ok:
        assert type(result) is cls
