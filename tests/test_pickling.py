"""Pickling and copying of every class.

An instance reduces to ``(__pyx_unpickle_<Class>, (class, checksum, state))``: the state
lists the fields in ascending name order, float fields rounded to double; the checksum
tags the layout (the field names) and is one of three accepted values. ``__setstate__``
restores a state in place. The names, the checksums and the field order are the stored
format: the class table in conftest.py writes them out literally.
"""

import copy
import json
import math
import multiprocessing
import operator
import os
import pickle
import subprocess
import sys
import warnings
from collections import namedtuple
from decimal import Decimal

import pytest

from conftest import (CHECKSUMS, EVERY_CLASS, FLOAT_VECTORS, ITERATORS, ROW, TRANSFORMS, FloatOnly, FloatSub, IndexOnly,
                      IntOnly, same, state)
from kavlen import _kavlen

FLOAT_FAMILY = [row for row in EVERY_CLASS if row.family == "float"]  # fields hold floats (and a position)
INT_FAMILY = [row for row in EVERY_CLASS if row.family == "int"]
VEC2 = ROW[_kavlen.Vec2]

per_class = pytest.mark.parametrize("row", EVERY_CLASS, ids=repr)


# --- the reduction ----------------------------------------------------------------


@per_class
def test_reduce_names_the_function_the_class_the_written_checksum_and_the_state(row):
    obj = row.sample()
    function, arguments = obj.__reduce__()
    assert function is row.unpickle
    assert arguments[0] is row.cls and arguments[1] == row.checksums[0]
    assert same(arguments[2], row.sample_state())


@pytest.mark.parametrize(
    "make, expected",
    [
        (lambda: _kavlen.Vec4(1, 2, 3, 4), (4.0, 1.0, 2.0, 3.0)),
        (lambda: _kavlen.Vec4i(1, -(2**63), 3, 4), (4, 1, -(2**63), 3)),
        (lambda: _kavlen.Transform2D(1, 2, 3, 4, 5, 6), (5.0, 6.0, 1.0, 2.0, 3.0, 4.0)),
        (lambda: _kavlen.Vec2.__new__(_kavlen.Vec2), (0.0, 0.0)),
        (lambda: _kavlen._Vec2iterator(), (0, 0.0, 0.0)),
        (lambda: iter(_kavlen.Vec2(1, 2)), (0, 1.0, 2.0)),
        (lambda: _kavlen.Vec2(1, 0) / 3, (0.3333333333333333, 0.0)),
        (lambda: _kavlen.Vec2(1e308, -1e308) * 10, (math.inf, -math.inf)),
        (lambda: _kavlen.Vec2(5e-324, -0.0) / 4, (0.0, -0.0)),
    ],
)
def test_state_examples(make, expected):
    assert same(state(make()), expected)


@pytest.mark.parametrize("row", ITERATORS, ids=repr)
def test_iterator_state_follows_the_position(row):
    it = row.sample(position=0)
    for position in range(row.size + 2):
        assert state(it)[0] == min(position, row.size)
        next(it, None)


@pytest.mark.parametrize("row", TRANSFORMS, ids=repr)
def test_transform_states(row):
    n = row.size
    identity = [float(name[0] == name[1]) for name in row.state_names]
    assert same(state(row.cls()), tuple(identity))
    assert same(state(row.cls.__new__(row.cls)), (0.0,) * n * (n + 1))


def test_written_checksum_is_one_shared_int_per_layout():
    written = {}
    for row in EVERY_CLASS:
        for obj in (row.sample(), row.sample(0)):
            checksum = obj.__reduce__()[1][1]
            assert written.setdefault(row.checksums, checksum) is checksum


@pytest.mark.parametrize(
    "args, kwargs, message",
    [
        ((2,), {}, "__reduce__() takes exactly 0 positional arguments (1 given)"),
        ((2, 3), {"protocol": 2}, "__reduce__() takes exactly 0 positional arguments (2 given)"),
        ((), {"protocol": 2}, "__reduce__() got an unexpected keyword argument 'protocol'"),
    ],
)
@per_class
def test_reduce_takes_no_arguments(row, args, kwargs, message):
    with pytest.raises(TypeError) as caught:
        row.sample().__reduce__(*args, **kwargs)
    assert str(caught.value) == message


@pytest.mark.parametrize("protocol", range(pickle.HIGHEST_PROTOCOL + 1))
@per_class
def test_reduce_ex_of_every_protocol_is_reduce(row, protocol):
    obj = row.sample()
    assert obj.__reduce_ex__(protocol) == obj.__reduce__()


class TestFunctionLookup:
    """__reduce__ names whatever the module binds under the function's name at that moment."""

    def test_rebound_name(self, monkeypatch):
        v = _kavlen.Vec2(1, 2)
        v.__reduce__()  # a first lookup that a later one must not reuse
        stand_in = object()
        monkeypatch.setattr(_kavlen, "__pyx_unpickle_Vec2", stand_in)
        assert v.__reduce__()[0] is stand_in

    def test_deleted_name(self, monkeypatch):
        v = _kavlen.Vec2(1, 2)
        v.__reduce__()
        monkeypatch.delattr(_kavlen, "__pyx_unpickle_Vec2")
        with pytest.raises(NameError, match="^name '__pyx_unpickle_Vec2' is not defined$"):
            v.__reduce__()
        import builtins

        monkeypatch.setattr(builtins, "__pyx_unpickle_Vec2", len, raising=False)
        assert v.__reduce__()[0] is len

    def test_name_restored(self, monkeypatch):
        v = _kavlen.Vec2(1, 2)
        function = VEC2.unpickle
        monkeypatch.delattr(_kavlen, "__pyx_unpickle_Vec2")
        with pytest.raises(NameError):
            v.__reduce__()
        monkeypatch.undo()
        assert v.__reduce__()[0] is function


# --- round trips ------------------------------------------------------------------


@pytest.mark.parametrize("protocol", range(pickle.HIGHEST_PROTOCOL + 1))
@per_class
def test_round_trip_through_every_protocol(row, protocol):
    obj = row.sample()
    data = pickle.dumps(obj, protocol)
    loaded = pickle.loads(data)
    assert type(loaded) is row.cls and loaded is not obj
    assert same(state(loaded), state(obj))
    assert ("__pyx_unpickle_" + row.name).encode() in data and b"kavlen._kavlen" in data


@pytest.mark.parametrize("copier", [copy.copy, copy.deepcopy], ids=["copy", "deepcopy"])
@per_class
def test_copy_is_a_new_instance_with_the_same_state(row, copier):
    obj = row.sample()
    duplicate = copier(obj)
    assert type(duplicate) is row.cls and duplicate is not obj
    assert same(state(duplicate), state(obj))


@per_class
def test_function_pickles_by_reference(row):
    assert pickle.loads(pickle.dumps(row.unpickle)) is row.unpickle


@pytest.mark.parametrize("row", FLOAT_VECTORS, ids=repr)
def test_float_vector_copy_holds_the_double_rounded_fields(row):
    """A copy compares equal (vectors compare at double precision), but the extended
    bits below double precision are gone."""
    v = row.cls(*([1] + [0] * (row.size - 1))) / 3
    for duplicate in (copy.copy(v), pickle.loads(pickle.dumps(v))):
        assert duplicate == v
        assert duplicate.x == 1 / 3
        assert (v - duplicate).x != 0.0
        assert (duplicate - row.cls(*([1 / 3] + [0] * (row.size - 1)))).x == 0.0


@pytest.mark.parametrize("row", TRANSFORMS, ids=repr)
def test_transform_copy_rounds_to_double_and_so_compares_unequal(row):
    # Transforms compare their fields exactly, so a copy of extended-precision fields differs.
    t = row.cls(*[1 / 3] * len(row.fields))
    t @= t
    duplicate = copy.copy(t)
    assert same(state(duplicate), state(t))
    assert duplicate != t
    assert copy.copy(duplicate) == duplicate


@pytest.mark.parametrize("row", FLOAT_FAMILY, ids=repr)
def test_nan_infinities_and_signed_zero_survive(row):
    specials = [math.nan, -math.inf, -0.0, math.inf] * 3
    given = tuple(1 if name == "index" else specials[k] for k, name in enumerate(row.state_names))
    obj = row.cls.__new__(row.cls)
    obj.__setstate__(given)
    assert same(state(obj), given)
    assert same(state(copy.copy(obj)), given)
    assert same(state(pickle.loads(pickle.dumps(obj))), given)


@pytest.mark.parametrize("row", ITERATORS, ids=repr)
def test_iterator_copy_goes_on_where_it_was(row):
    n = row.size
    values = list(row.sample_values().values())
    for position in range(n + 2):
        it = row.sample(position)
        duplicate = pickle.loads(pickle.dumps(it))
        assert state(duplicate)[0] == state(it)[0] == min(position, n)
        assert list(duplicate) == values[position:]
        assert list(it) == values[position:]  # the two advance independently


@pytest.mark.parametrize("start_method", ["fork", "spawn"])
def test_pool_workers_send_and_return_instances(start_method):
    objects = [row.sample() for row in EVERY_CLASS]
    vectors = [obj for obj in objects if type(obj).__name__.startswith("Vec")]
    with multiprocessing.get_context(start_method).Pool(2) as pool:
        copies = pool.map(copy.copy, objects)
        negated = pool.map(operator.neg, vectors)
    assert [type(c) for c in copies] == [type(o) for o in objects]
    assert all(same(state(c), state(o)) for c, o in zip(copies, objects))
    assert negated == [-v for v in vectors]


# --- __setstate__ -----------------------------------------------------------------


@per_class
def test_setstate_overwrites_every_field(row):
    obj = row.sample(position=0)
    assert obj.__setstate__(row.sample_state(position=1)) is None
    assert same(state(obj), row.sample_state(position=1))
    obj.__setstate__(__pyx_state=row.sample_state(position=2))
    assert same(state(obj), row.sample_state(position=2))


@pytest.mark.parametrize(
    "make, state_given, expected",
    [
        (lambda: _kavlen.Vec4(), (4, 1, 2, 3), _kavlen.Vec4(1, 2, 3, 4)),
        (lambda: _kavlen.Vec2(), (1, 2, object(), None), _kavlen.Vec2(1, 2)),
        (lambda: _kavlen.Vec3(), (True, -1.0, Decimal("2.5")), _kavlen.Vec3(1, -1, 2.5)),
        (lambda: _kavlen.Vec4i(), (4, 1, 2, 3), _kavlen.Vec4i(1, 2, 3, 4)),
        (lambda: _kavlen.Transform2D.__new__(_kavlen.Transform2D), (5, 6, 1, 0, 0, 1),
         _kavlen.Transform2D(1, 0, 0, 1, 5, 6)),
    ],
)
def test_setstate_examples(make, state_given, expected):
    v = make()
    v.__setstate__(state_given)
    assert v == expected


def test_no_rollback_example():
    v = _kavlen.Vec4i(9, 9, 9, 9)
    with pytest.raises(TypeError, match="^an integer is required$"):
        v.__setstate__((1, 2, None, 4))
    assert v == _kavlen.Vec4i(2, 9, 9, 1)  # w and x written, y and z not


@pytest.mark.parametrize(
    "args, kwargs, message",
    [
        ((), {}, "__setstate__() takes exactly 1 positional argument (0 given)"),
        ((), {"state": ()}, "__setstate__() takes exactly 1 positional argument (0 given)"),
        (((), ()), {}, "__setstate__() takes exactly 1 positional argument (2 given)"),
        (((), ()), {"x": 1}, "__setstate__() takes exactly 1 positional argument (2 given)"),
        (((),), {"__pyx_state": ()}, "__setstate__() got multiple values for keyword argument '__pyx_state'"),
        (((),), {"x": 1}, "__setstate__() got an unexpected keyword argument 'x'"),
        ((), {"__pyx_state": (), "x": 1}, "__setstate__() got an unexpected keyword argument 'x'"),
        ((), {"x": 1, "__pyx_state": ()}, "__setstate__() got an unexpected keyword argument 'x'"),
    ],
)
@per_class
def test_setstate_argument_errors_change_nothing(row, args, kwargs, message):
    obj = row.sample()
    with pytest.raises(TypeError) as caught:
        obj.__setstate__(*args, **kwargs)
    assert str(caught.value) == message
    assert same(state(obj), row.sample_state())


Point = namedtuple("Point", "x y")


class TupleSubclass(tuple):
    pass


@pytest.mark.parametrize(
    "given, message",
    [
        ([1, 2], "Expected tuple, got list"),
        (Point(1, 2), "Expected tuple, got Point"),
        (TupleSubclass((1, 2)), "Expected tuple, got TupleSubclass"),
        ("12", "Expected tuple, got str"),
        (_kavlen.Vec2(1, 2), "Expected tuple, got kavlen._kavlen.Vec2"),
        (None, "'NoneType' object is not subscriptable"),
    ],
)
@per_class
def test_setstate_refuses_anything_but_a_tuple(row, given, message):
    obj = row.sample()
    with pytest.raises(TypeError) as caught:
        obj.__setstate__(given)
    assert str(caught.value) == message
    assert same(state(obj), row.sample_state())


@per_class
def test_short_state_is_refused_before_anything_is_written(row):
    """Any prefix of a valid state is refused whole: nothing beyond the tuple is read."""
    n = len(row.state_names)
    full = row.sample_state(position=0)
    for given in range(n):
        obj = row.sample()
        with pytest.raises(ValueError) as caught:
            obj.__setstate__(full[:given])
        assert str(caught.value) == f"{row.name} state needs at least {n} items ({given} given)"
        assert same(state(obj), row.sample_state())


@per_class
def test_failing_item_keeps_the_items_before_it(row):
    """No rollback: the fields before the failing item hold their new values."""
    new = row.sample_state(position=0)
    for failing in range(len(new)):
        obj = row.sample()
        old = state(obj)
        with pytest.raises(TypeError):
            obj.__setstate__(new[:failing] + ("not a number",) + new[failing + 1:])
        assert same(state(obj), new[:failing] + old[failing:])








# (item, what a float field stores, or the exception and its message)
FLOAT_ITEMS = [
    (3, 3.0),
    (True, 1.0),
    (-1.0, -1.0),
    (2**53 + 1, 9007199254740992.0),
    (FloatSub(2.5), 2.5),
    (FloatOnly(7.5), 7.5),
    (IndexOnly(7), 7.0),
    (Decimal("0.1"), 0.1),
    (10**400, (OverflowError, "int too large to convert to float")),
    ("1.0", (TypeError, "must be real number, not str")),
    (None, (TypeError, "must be real number, not NoneType")),
    (IntOnly(7), (TypeError, "must be real number, not IntOnly")),
]

# (item, what an integer field stores, or the exception and its message)
INT_ITEMS = [
    (2.9, 2),
    (-2.9, -2),
    (True, 1),
    (-(2**63), -(2**63)),
    (-1, -1),
    (IntOnly(7), 7),
    (IndexOnly(7), (TypeError, "an integer is required")),
    ("7", (TypeError, "an integer is required")),
    (math.nan, (ValueError, "cannot convert float NaN to integer")),
    (math.inf, (OverflowError, "cannot convert float infinity to integer")),
    (2**63, (OverflowError, "Python int too large to convert to C long")),
    (IntOnly(1.5), (TypeError, "__int__ returned non-int (type float)")),
]

# (item, the position stored, or the exception and its message)
POSITION_ITEMS = [
    (32767, 32767),
    (-32768, -32768),
    (1.9, 1),
    (True, 1),
    (IntOnly(7), 7),
    (32768, (OverflowError, "value too large to convert to short")),
    (-32769, (OverflowError, "value too large to convert to short")),
    (2**64, (OverflowError, "Python int too large to convert to C long")),
    (IndexOnly(7), (TypeError, "an integer is required")),
]


def _check_item(row, field, item, expected):
    obj = row.sample()
    given = list(row.sample_state())
    slot = row.state_names.index(field)
    given[slot] = item
    if isinstance(expected, tuple):
        exception, message = expected
        with pytest.raises(exception) as caught:
            obj.__setstate__(tuple(given))
        if message is not None:
            assert str(caught.value) == message
    else:
        obj.__setstate__(tuple(given))
        stored = state(obj)[slot]
        assert type(stored) is type(expected) and stored == expected


@pytest.mark.parametrize("item, expected", FLOAT_ITEMS, ids=repr)
@pytest.mark.parametrize("row", FLOAT_FAMILY, ids=repr)
def test_float_item_conversion(row, item, expected):
    _check_item(row, row.value_fields[-1], item, expected)


@pytest.mark.parametrize("item, expected", INT_ITEMS, ids=repr)
@pytest.mark.parametrize("row", INT_FAMILY, ids=repr)
def test_integer_item_conversion(row, item, expected):
    _check_item(row, row.value_fields[-1], item, expected)


@pytest.mark.parametrize("item, expected", POSITION_ITEMS, ids=repr)
@pytest.mark.parametrize("row", ITERATORS, ids=repr)
def test_position_item_conversion(row, item, expected):
    _check_item(row, "index", item, expected)


# Every field filled by the integer conversion: the components of integer classes, and positions.
INTEGER_FIELDS = [(row, "x") for row in INT_FAMILY] + [(row, "index") for row in ITERATORS]


@pytest.mark.parametrize("row, field", INTEGER_FIELDS, ids=[f"{row}.{field}" for row, field in INTEGER_FIELDS])
def test_integer_item_from_an_int_subclass_is_deprecated(row, field):
    given = list(row.sample_state())
    given[row.state_names.index(field)] = IntOnly(True)
    obj = row.sample()
    with pytest.warns(DeprecationWarning, match=r"^__int__ returned non-int \(type bool\)"):
        obj.__setstate__(tuple(given))
    assert state(obj)[row.state_names.index(field)] == 1
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(DeprecationWarning):
            row.sample().__setstate__(tuple(given))


@pytest.mark.parametrize("position", [-1, -32768, "past the end", 32767])
@pytest.mark.parametrize("row", ITERATORS, ids=repr)
def test_position_outside_the_components_ends_the_iteration(row, position):
    n = row.size
    position = n if position == "past the end" else position
    it = row.sample()
    it.__setstate__(row.sample_state(position))
    assert list(it) == []
    assert state(it)[0] == position
    assert it.__length_hint__() == n


@pytest.mark.parametrize("row", ITERATORS, ids=repr)
def test_restored_iterator_yields_in_component_order(row):
    it = row.cls()
    it.__setstate__(row.sample_state(position=0))
    assert list(it) == list(row.sample_values().values())


# --- the reconstruction functions -------------------------------------------------


def test_functions_are_bound_after_the_classes_in_class_order():
    # In a fresh interpreter: tests here that rebind module attributes reorder its dict.
    code = "import json, kavlen._kavlen as k; print(json.dumps(list(vars(k))))"
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=60,
                          env=dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path)))
    names = [name for name in json.loads(done.stdout) if not name.startswith("__") or "pyx" in name]
    assert names == [row.name for row in EVERY_CLASS] + ["__pyx_unpickle_" + row.name for row in EVERY_CLASS]


@per_class
def test_function_attributes(row):
    function = row.unpickle
    assert type(function) is type(len)
    assert function.__name__ == function.__qualname__ == "__pyx_unpickle_" + row.name
    assert function.__module__ == "kavlen._kavlen"
    assert function.__self__ is None and function.__doc__ is None


@per_class
def test_pickling_methods_live_in_the_class_dict(row):
    for name in ("__reduce__", "__setstate__"):
        assert name in vars(row.cls)
        assert getattr(row.cls, name).__doc__ is None


@pytest.mark.parametrize("accepted", range(3), ids=["sha256", "sha1", "md5"])
@per_class
def test_every_checksum_of_the_layout_is_accepted(row, accepted):
    obj = row.unpickle(row.cls, row.checksums[accepted], row.sample_state())
    assert type(obj) is row.cls
    assert same(state(obj), row.sample_state())


@per_class
def test_none_state_gives_an_all_zero_instance(row):
    obj = row.unpickle(row.cls, row.checksums[0], None)
    assert type(obj) is row.cls
    assert all(item == 0 for item in state(obj))


@per_class
def test_arguments_by_keyword(row):
    expected = row.sample_state()
    for args, kwargs in [
        ((), {"__pyx_state": expected, "__pyx_checksum": row.checksums[1], "__pyx_type": row.cls}),
        ((row.cls,), {"__pyx_checksum": row.checksums[2], "__pyx_state": expected}),
        ((row.cls, row.checksums[0]), {"__pyx_state": expected}),
    ]:
        assert same(state(row.unpickle(*args, **kwargs)), expected)


@pytest.mark.parametrize(
    "args, kwargs, message",
    [
        ((), {}, "takes exactly 3 positional arguments (0 given)"),
        (("C", "S"), {}, "takes exactly 3 positional arguments (2 given)"),
        (("C", "S", None, None), {}, "takes exactly 3 positional arguments (4 given)"),
        (("C", "S", None, None), {"x": 1}, "takes exactly 3 positional arguments (4 given)"),
        ((), {"__pyx_type": "C"}, "takes exactly 3 positional arguments (1 given)"),
        ((), {"__pyx_checksum": "S", "__pyx_state": None}, "takes exactly 3 positional arguments (0 given)"),
        (("C",), {"__pyx_state": None}, "takes exactly 3 positional arguments (1 given)"),
        (("C", "S"), {"state": None}, "takes exactly 3 positional arguments (2 given)"),
        (("C", "S", None), {"__pyx_type": "C"}, "got multiple values for keyword argument '__pyx_type'"),
        (("C", "S", None), {"x": 1}, "got an unexpected keyword argument 'x'"),
        (("C",), {"x": 1, "__pyx_checksum": "S", "__pyx_state": None}, "got an unexpected keyword argument 'x'"),
    ],
)
@per_class
def test_argument_errors(row, args, kwargs, message):
    fill = {"C": row.cls, "S": row.checksums[0]}
    args = tuple(fill.get(a, a) if isinstance(a, str) else a for a in args)
    kwargs = {k: fill.get(v, v) if isinstance(v, str) else v for k, v in kwargs.items()}
    with pytest.raises(TypeError) as caught:
        row.unpickle(*args, **kwargs)
    assert str(caught.value) == f"__pyx_unpickle_{row.name}() {message}"


@per_class
def test_checksum_conversion(row):
    written = row.checksums[0]
    assert type(row.unpickle(row.cls, written + 0.9, None)) is row.cls
    assert type(row.unpickle(row.cls, IntOnly(written), None)) is row.cls
    for checksum, exception, message in [
        (str(written), TypeError, "an integer is required"),
        (IndexOnly(7), TypeError, "an integer is required"),
        (None, TypeError, "an integer is required"),
        (2**64, OverflowError, "Python int too large to convert to C long"),
        (math.nan, ValueError, "cannot convert float NaN to integer"),
    ]:
        with pytest.raises(exception) as caught:
            row.unpickle(row.cls, checksum, None)
        assert message is None or str(caught.value) == message



@pytest.mark.parametrize("given, shown", [(0, "0"), (-1, "-1"), (255, "ff"), (True, "1"), (-(2**63), "-8000000000000000")])
@per_class
def test_refused_checksum_raises_pickle_error(row, given, shown):
    with pytest.raises(pickle.PickleError) as caught:
        row.unpickle(row.cls, given, None)
    assert type(caught.value) is pickle.PickleError
    assert caught.value.args == (row.checksum_message(shown),)


@per_class
def test_checksums_of_other_layouts_are_refused(row):
    for other in EVERY_CLASS:
        if other.checksums != row.checksums:
            with pytest.raises(pickle.PickleError, match=r"^Incompatible checksums \(0x%x " % other.checksums[0]):
                row.unpickle(row.cls, other.checksums[0], None)


@per_class
def test_refused_checksum_is_reported_before_the_class_and_the_state(row):
    with pytest.raises(pickle.PickleError):
        row.unpickle(None, 0, [1])


@per_class
def test_any_other_class_is_refused_by_the_allocation(row):
    """Even the class that shares the layout: only the class's own allocation makes the instance."""
    others = [other.cls for other in EVERY_CLASS if other is not row] + [object, int, type]
    for other in others + [3, None, "Vec2"]:
        with pytest.raises(TypeError, match=r"__new__\("):
            row.unpickle(other, row.checksums[0], row.sample_state())
    # the class is tested before the state
    with pytest.raises(TypeError, match=r"__new__\("):
        row.unpickle(object, row.checksums[0], [1])


@pytest.mark.parametrize("given", [[1, 2], Point(1, 2), TupleSubclass((1, 2)), "12", 0])
@per_class
def test_state_must_be_exactly_a_tuple(row, given):
    with pytest.raises(TypeError) as caught:
        row.unpickle(row.cls, row.checksums[0], given)
    assert str(caught.value) == f"Expected tuple, got {type(given).__name__}"


@per_class
def test_state_errors_of_the_function(row):
    with pytest.raises(ValueError, match=r"state needs at least"):
        row.unpickle(row.cls, row.checksums[0], ())
    with pytest.raises(TypeError):
        row.unpickle(row.cls, row.checksums[0], ("x",) * len(row.fields))


def test_rebinding_the_class_name_changes_nothing(monkeypatch):
    vec2 = _kavlen.Vec2
    monkeypatch.setattr(_kavlen, "Vec2", _kavlen.Vec3)
    assert type(_kavlen.__pyx_unpickle_Vec2(vec2, CHECKSUMS["x y"][0], (1, 2))) is vec2
    with pytest.raises(TypeError, match=r"__new__\("):
        _kavlen.__pyx_unpickle_Vec2(_kavlen.Vec3, CHECKSUMS["x y"][0], None)


class TestPickleErrorTakenFromPickleAtCallTime:
    # (Names with two leading underscores are spelled through the table: a class body mangles them.)
    FUNCTION = staticmethod(lambda: VEC2.unpickle(_kavlen.Vec2, 0, None))

    def test_rebound_pickle_error(self, monkeypatch):
        monkeypatch.setattr(pickle, "PickleError", KeyError)
        with pytest.raises(KeyError) as caught:
            self.FUNCTION()
        assert caught.value.args == (VEC2.checksum_message("0"),)

    @pytest.mark.parametrize(
        "stand_in, message",
        [
            ("not a class", "raise: exception class must be a subclass of BaseException"),
            (int, "raise: exception class must be a subclass of BaseException"),
            (ValueError("made"), "instance exception may not have a separate value"),
        ],
    )
    def test_stand_in_that_is_no_exception_class(self, monkeypatch, stand_in, message):
        monkeypatch.setattr(pickle, "PickleError", stand_in)
        with pytest.raises(TypeError) as caught:
            self.FUNCTION()
        assert str(caught.value) == message

    def test_stand_in_whose_call_makes_no_exception(self, monkeypatch):
        class Odd(Exception):
            def __new__(cls, *args):
                return 5

        monkeypatch.setattr(pickle, "PickleError", Odd)
        with pytest.raises(TypeError) as caught:
            self.FUNCTION()
        assert str(caught.value) == f"calling {Odd!r} should have returned an instance of BaseException, not {int!r}"

    def test_missing_attribute_falls_back_to_a_submodule(self, monkeypatch):
        monkeypatch.delattr(pickle, "PickleError")
        with pytest.raises(ImportError) as caught:
            self.FUNCTION()
        assert str(caught.value) == "cannot import name PickleError"
        import types

        monkeypatch.setitem(sys.modules, "pickle.PickleError", types.ModuleType("pickle.PickleError"))
        with pytest.raises(TypeError, match="^raise: exception class must be"):
            self.FUNCTION()

    def test_pickle_that_cannot_be_imported(self, monkeypatch):
        monkeypatch.setitem(sys.modules, "pickle", None)
        with pytest.raises(ImportError):
            self.FUNCTION()
        assert VEC2.unpickle(_kavlen.Vec2, CHECKSUMS["x y"][0], (1, 2)) == _kavlen.Vec2(1, 2)
