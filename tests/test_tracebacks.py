"""Traceback entries: a failure inside the module shows an entry named after the member
that failed ("kavlen._kavlen.Vec4i.__init__"), below the caller's frame; the errors the
classes raise before a member runs (typed parameters, deletions, the argument errors of
__reduce__ and __length_hint__) and the ordinary paths (NotImplemented, an attribute miss,
the end of an iteration) add none.
"""

import operator
import traceback

import pytest

from conftest import EVERY_CLASS, TRANSFORMS, VECTORS, FormatFails, full_name
from kavlen import Transform2D, Transform3D, Vec2, Vec2i, Vec3, Vec3i, Vec4i, _kavlen

_testcapi = pytest.importorskip("_testcapi")


def entries(call):
    """The module's entries in the traceback of the exception `call` raises, outermost first.
    They come after every Python frame: nothing of the module calls back into Python here."""
    with pytest.raises(Exception) as info:
        call()
    names = [frame.name for frame in traceback.extract_tb(info.value.__traceback__)]
    ours = [name for name in names if name.startswith("kavlen._kavlen.")]
    assert names[len(names) - len(ours):] == ours
    return ours


def setter(cls):
    """The entry of a class's state setter, which the reconstruction function shares."""
    return f"kavlen._kavlen.__pyx_unpickle_{cls.__name__}__set_state"


def qualified(cls, members):
    """Members named after the class ("__add__" is "kavlen._kavlen.Vec2.__add__"); a name
    that is already whole stays as it is."""
    return [m if m.startswith("kavlen.") else f"{full_name(cls)}.{m}" for m in members]


def assign(target, name, value):
    return lambda: setattr(target, name, value)


def set_item(target, key, value):
    return lambda: operator.setitem(target, key, value)


# ---------------------------------------------------------------------------
# Members that add their entry


def vector_cases(row):
    cls, n = row.cls, row.size
    v, it = cls(*range(1, n + 1)), iter(cls())
    cases = [
        (lambda: cls(object()), ["__init__"]),
        (lambda: cls(*range(n + 1)), ["__init__"]),
        (lambda: cls(x=1), ["__init__"]),
        (lambda: cls(**{1: 2}), ["__init__"]),
        (lambda: v.__init__(object()), ["__init__"]),
        (lambda: cls(10**400), ["__init__"]),
        (lambda: v + "a", ["__add__"]),
        (lambda: v - None, ["__sub__"]),
        (lambda: v * "a", ["__mul__"]),
        (lambda: v / "a", ["__truediv__"]),
        (lambda: operator.iadd(v, "a"), ["__iadd__"]),
        (lambda: operator.isub(v, "a"), ["__isub__"]),
        (lambda: operator.imul(v, "a"), ["__imul__"]),
        (lambda: operator.itruediv(v, "a"), ["__itruediv__"]),
        (lambda: v + 10**400, ["__add__"]),
        (lambda: v.is_close(), ["is_close"]),
        (lambda: v.is_close(v, nope=1), ["is_close"]),
        (lambda: v.is_close(v, rel_tol="a"), ["is_close"]),
        (lambda: v["a"], ["__getitem__"]),
        (lambda: v[n], ["__getitem__"]),
        (lambda: v[2**31], ["__getitem__"]),
        (set_item(v, "a", 1), ["__setitem__"]),
        (set_item(v, 0, "a"), ["__setitem__"]),
        (set_item(v, n, 1), ["__setitem__"]),
        (assign(v, "x", "a"), ["x.__set__"]),
        (assign(v, "xyzw"[n - 1], "a"), ["xyzw"[n - 1] + ".__set__"]),
        (lambda: v.__setstate__(), ["__setstate__"]),
        (lambda: v.__setstate__([1] * n), ["__setstate__"]),
        (lambda: v.__setstate__(None), ["__setstate__", setter(cls)]),
    ]
    if row.family == "int":
        cases += [(lambda: v / 0, ["__truediv__"]), (lambda: operator.itruediv(v, cls()), ["__itruediv__"])]
    cases = [(call, qualified(cls, members)) for call, members in cases]
    iterator = row.iterator
    return cases + [
        (assign(it, "y", "a"), qualified(iterator, ["y.__set__"])),
        (lambda: it.__setstate__((2**64, *[0] * n)), qualified(iterator, ["__setstate__", setter(iterator)])),
    ]


def transform_cases(row):
    cls, point = row.cls, row.point
    t, p = cls(), row.point()
    cases = [
        (lambda: cls(object()), ["__init__"]),
        (lambda: cls(p, p), ["__init__"]),
        (lambda: cls(x=1), ["__init__"]),
        (lambda: t(3), ["__call__"]),
        (lambda: t(p, p), ["__call__"]),
        (lambda: t(p, key=1), ["__call__"]),
        (lambda: t["a"], ["__getitem__"]),
        (lambda: t[row.size + 1], ["__getitem__"]),
        (set_item(t, "a", p), ["__setitem__"]),
        (set_item(t, row.size + 1, p), ["__setitem__"]),
        (lambda: t.is_close(), ["is_close"]),
        (lambda: cls.translating(), ["translating"]),
        (lambda: cls.scaling(p, p, p), ["scaling"]),
        (lambda: t.__setstate__(None), ["__setstate__", setter(cls)]),
    ]
    if row.size == 2:
        cases += [
            (lambda: cls.rotating("a"), ["rotating"]),
            (lambda: t.rotate_ip("a"), ["rotate_ip"]),
            (lambda: t.rotated("a"), ["rotated"]),
            (assign(t, "rotation", "a"), ["rotation.__set__"]),
        ]
    else:
        cases += [
            (lambda: cls.rotating(point(0, 0, 1), "a"), ["rotating"]),
            (lambda: t.rotate_ip(point(0, 0, 1)), ["rotate_ip"]),
            (lambda: t.rotated(point(0, 0, 1), "a"), ["rotated"]),
        ]
    return [(call, qualified(cls, members)) for call, members in cases]


def pickling_cases(row):
    cls = row.cls
    function = f"kavlen._kavlen.__pyx_unpickle_{cls.__name__}"
    _, (_, checksum, state) = cls().__reduce__()
    return [
        (lambda: row.unpickle(), [function]),
        (lambda: row.unpickle(cls, checksum, None, extra=1), [function]),
        (lambda: row.unpickle(cls, "checksum", None), [function]),
        (lambda: row.unpickle(cls, 0, None), [function]),
        (lambda: row.unpickle(object, checksum, None), [function]),
        (lambda: row.unpickle(cls, checksum, list(state)), [function]),
        # The state setter's entry comes first, so its caller's stands above it.
        (lambda: row.unpickle(cls, checksum, (None,) * len(state)), [function, setter(cls)]),
    ]


ENTRY_CASES = [
    pytest.param(call, expected, id=f"{row.name}-{k}")
    for row in VECTORS
    for k, (call, expected) in enumerate(vector_cases(row))
] + [
    pytest.param(call, expected, id=f"{row.name}-{k}")
    for row in TRANSFORMS
    for k, (call, expected) in enumerate(transform_cases(row))
] + [
    pytest.param(call, expected, id=f"{row.name}-unpickle-{k}")
    for row in VECTORS + TRANSFORMS
    for k, (call, expected) in enumerate(pickling_cases(row))
]


@pytest.mark.parametrize("call, expected", ENTRY_CASES)
def test_failing_member_adds_its_entry(call, expected):
    assert entries(call) == expected


def test_entry_names_the_cpp_code_that_reported_it():
    with pytest.raises(TypeError) as info:
        Vec4i(1.5)
    entry = traceback.extract_tb(info.value.__traceback__)[-1]
    assert entry.name == "kavlen._kavlen.Vec4i.__init__"
    assert entry.filename.startswith("src/kavlen/") and entry.filename.endswith((".hpp", ".cpp"))
    assert entry.lineno > 0


class ReusedError(FormatFails):
    """Its rendering fails with one and the same exception object every time."""

    error = LookupError("cannot render")

    def __format__(self, spec):
        raise self.error.with_traceback(None)


def test_entries_do_not_pile_up_on_a_reused_exception():
    # The module must add its entry to the exception passing through it, once per failure,
    # and keep nothing of an earlier passage of the same exception object.
    value = ReusedError()
    for _ in range(3):
        with pytest.raises(LookupError) as info:
            Vec2(value)
        assert info.value is ReusedError.error
        names = [frame.name for frame in traceback.extract_tb(info.value.__traceback__)]
        assert [name for name in names if name.startswith("kavlen.")] == ["kavlen._kavlen.Vec2.__init__"]


# ---------------------------------------------------------------------------
# Failures that add no entry


def no_entry_cases(row):
    cls, n = row.cls, row.size
    v = cls()
    cases = [
        lambda: v @ 3,
        lambda: v | None,
        lambda: v.distance_to(None),
        lambda: v.distance_sqr_to(3),
        lambda: v.is_close(None),
        lambda: operator.delitem(v, 0),
        lambda: delattr(v, "x"),
        assign(v, "yx" if n == 2 else "zyx" if n == 3 else "wzyx", None),
        lambda: delattr(v, "yx" if n == 2 else "zyx" if n == 3 else "wzyx"),
        lambda: v.__reduce__(1),
        lambda: v.__reduce__(protocol=1),
        lambda: iter(v).__length_hint__(1),
        lambda: 3 + v,
        lambda: 2 * v,
        lambda: v.nope,
        assign(v, "nope", 1),
        lambda: v < v,
    ]
    if row.size == 3:
        cases.append(lambda: v ^ None)
    return cases


def transform_no_entry_cases(row):
    cls, t = row.cls, row.cls()
    return [
        lambda: t * 3,
        lambda: t @ 3,
        lambda: operator.imatmul(t, 3),
        lambda: t.is_close(3),
        lambda: cls.translating(3),
        lambda: cls.scaling(row.point(), 3),
        lambda: t.translate_ip(3),
        lambda: t.translated(None),
        assign(t, "x", 3),
        lambda: delattr(t, "origin"),
        set_item(t, 0, 3),
        lambda: operator.delitem(t, 0),
        lambda: 3 * t,
    ]


NO_ENTRY_CASES = [
    pytest.param(call, id=f"{row.name}-{k}") for row in VECTORS for k, call in enumerate(no_entry_cases(row))
] + [
    pytest.param(call, id=f"{row.name}-{k}") for row in TRANSFORMS for k, call in enumerate(transform_no_entry_cases(row))
]


@pytest.mark.parametrize("call", NO_ENTRY_CASES)
def test_failure_before_the_member_runs_adds_no_entry(call):
    assert entries(call) == []


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_end_of_iteration_adds_no_entry(row):
    it = iter(row.cls())
    list(it)
    with pytest.raises(StopIteration) as info:
        it.__next__()
    assert info.value.__traceback__.tb_next is None


@pytest.mark.parametrize("row", TRANSFORMS, ids=str)
def test_iterating_a_transform_ends_without_an_entry(row):
    # Iteration reads the rows through the sequence protocol until the IndexError past the last
    # row, which the host's iterator swallows: that one error carries no entry, while a read
    # out of range on the other side keeps the member's.
    t = row.cls()
    assert len(list(t)) == row.size + 1
    assert entries(lambda: _testcapi.sequence_getitem(t, row.size + 1)) == []
    assert entries(lambda: _testcapi.sequence_getitem(t, -row.size - 2)) == [f"{full_name(row.cls)}.__getitem__"]


# ---------------------------------------------------------------------------
# Memory exhausted: the entries of the getters, the operator bodies and iter()

def hold(make, count):
    """`count` live objects: whatever free list `make` draws from is then empty."""
    return [make() for _ in range(count)]


BIG = 2**40  # an int outside the host's small-int cache: making it allocates


def fails_for_memory(function, *args):
    """Call function(*args) with the next allocation failing; the call's exception."""
    _testcapi.set_nomemory(0, 1)
    try:
        function(*args)
    except MemoryError as error:
        return error
    finally:
        _testcapi.remove_mem_hooks()
    pytest.fail("no allocation failed")


MEMORY_CASES = [
    # operator, operands, the class whose free list serves the result, entries
    (operator.add, (Vec2(1, 2), Vec2(3, 4)), Vec2, ["Vec2.__add__", "Vec2._Vec2___add___0"]),
    (operator.mul, (Vec3i(1, 2, 3), 2), Vec3i, ["Vec3i.__mul__", "Vec3i._Vec3i___mul___1"]),
    (operator.mul, (Vec2(1, 2), Transform2D()), Vec2, ["Vec2.__mul__", "Vec2._Vec2___mul___2"]),
    (operator.truediv, (Vec4i(1, 2, 3, 4), Vec4i(1, 1, 1, 1)), Vec4i,
     ["Vec4i.__truediv__", "Vec4i._Vec4i___truediv___0"]),
    (operator.neg, (Vec3(1, 2, 3),), Vec3, ["Vec3.__neg__"]),
    (operator.pos, (Vec2i(1, 2),), Vec2i, ["Vec2i.__pos__"]),
    (operator.xor, (Vec3(1, 0, 0), Vec3(0, 1, 0)), Vec3, ["Vec3.__xor__"]),
    (getattr, (Vec4i(1, 2, 3, 4), "wzyx"), Vec4i, ["Vec4i.wzyx.__get__"]),
    (getattr, (Vec3(1, 2, 3), "normalized"), Vec3, ["Vec3.normalized.__get__"]),
    (getattr, (Vec2i(BIG, 0), "x"), None, ["Vec2i.x.__get__"]),
    (getattr, (Vec3i(2**20, 0, 0), "length_sqr"), None, ["Vec3i.length_sqr.__get__"]),
    (operator.matmul, (Vec2i(BIG, 0), Vec2i(3, 0)), None, ["Vec2i.__matmul__"]),
    (operator.getitem, (Vec4i(0, BIG, 0, 0), 1), None, ["Vec4i.__getitem__"]),
    (repr, (Vec3i(1, 2, 3),), None, ["Vec3i.__repr__"]),
    (iter, (Vec2i(1, 2),), _kavlen._Vec2iiterator, ["Vec2i.__iter__"]),
    (next, (iter(Vec2i(BIG, 0)),), None, ["_Vec2iiterator.__next__"]),
    (operator.invert, (Transform2D(),), Transform2D, ["Transform2D.__invert__"]),
    (getattr, (Transform2D(), "origin"), Vec2, ["Transform2D.origin.__get__"]),
    # A row read through the sequence protocol, as iteration, unpacking and reversed() read it.
    (next, (iter(Transform2D()),), Vec2, ["Transform2D.__getitem__"]),
    (next, (reversed(Transform3D()),), Vec3, ["Transform3D.__getitem__"]),
]


@pytest.mark.parametrize("function, args, pool, expected", MEMORY_CASES,
                         ids=[case[-1][-1] for case in MEMORY_CASES])
def test_memory_failure_adds_the_member_entry(function, args, pool, expected):
    held = hold(pool, 5000) if pool is not None else []
    error = fails_for_memory(function, *args)
    names = [frame.name for frame in traceback.extract_tb(error.__traceback__)]
    assert names[1:] == [f"kavlen._kavlen.{name}" for name in expected]
    del held


# ---------------------------------------------------------------------------
# Every member, as the class's own tables list it
#
# The members are read from each class's dict, so a member added to a class is covered here
# without a new row: a property at once, a method or operator as soon as one of the usual
# arguments (CANDIDATES) fits it. A member that takes none of them is named by the test.

def is_property(value):
    return type(value).__name__ == "getset_descriptor"


def reflected(cls, name):
    """`__radd__` and its kind: the host's reflected view of a slot that has its own entry."""
    return name.startswith("__r") and f"__{name[3:]}" in vars(cls)


# Members whose failures the host reports, never the member: making an instance directly, and
# boxing a hash.
HOST_ONLY = {"__new__", "__hash__", "__doc__"}


def sample(row):
    """An instance every getter of which makes a new object: float components, or integer
    components beyond the host's small ints; an iterator at its start."""
    if row.kind == "transform":
        return row.cls(*[k + 1.5 for k in range(row.field_count)])
    if row.is_iterator:
        return iter(sample(ROWS[row.vector]))
    if row.family == "float":
        return row.cls(*[(k + 1.5) * (-1) ** k for k in range(row.size)])
    return row.cls(*[BIG + k for k in range(row.size)])


def candidates(row):
    """The arguments a member may take after its instance, tried in turn: nothing, one of its
    own class, an index or an angle, and for a transform a point, or an axis and an angle."""
    usual = [(), (sample(row),), (0,), (0.5,)]
    if row.kind == "transform":
        point = row.point(*[1.5 + k for k in range(row.size)])
        usual += [(point,), (row.point(0, 0, 1), 0.5) if row.size == 3 else (point, 0.5)]
    return usual


# The members that take none of the candidates, and what they take.
SAMPLE_ARGUMENTS = {
    "__setitem__": lambda row: [(0, row.point() if row.kind == "transform" else 1)],
    "__setstate__": lambda row: [(sample(row).__reduce__()[1][2],)],
}
REFUSES_EVERY_CALL = {"__delitem__"}

# The operators called as Python calls them, so that no argument tuple or bound method is made.
OPERATORS = {
    "__add__": operator.add, "__sub__": operator.sub, "__mul__": operator.mul, "__truediv__": operator.truediv,
    "__matmul__": operator.matmul, "__or__": operator.or_, "__xor__": operator.xor, "__pos__": operator.pos,
    "__neg__": operator.neg, "__invert__": operator.invert, "__getitem__": operator.getitem, "__iter__": iter,
    "__next__": next, "__repr__": repr,
}

ROWS = {row.cls: row for row in EVERY_CLASS}
CAPACITY = {"vector": 4097, "iterator": 9, "transform": 1025}  # one past each free list's room


def made_anew(result, instance, arguments):
    """Whether a call's result is an object the call had to allocate."""
    if result is None or result is NotImplemented or type(result) is bool or result is instance:
        return False
    if any(result is argument for argument in arguments):
        return False
    return not (type(result) is int and -5 <= result <= 256)


def drained_floats():
    """Enough new floats held that the host's float free list is empty."""
    return [k + 0.5 for k in range(256)]


def prepared_call(row, name, member, instance, arguments=()):
    """(function, arguments, entry) of one member: function(*arguments) makes no Python object
    before the member runs (no argument tuple, no bound method, no frame)."""
    if is_property(member):
        return getattr, (instance, name), f"{name}.__get__"
    if name in OPERATORS:
        return OPERATORS[name], (instance, *arguments), name
    return getattr(row.cls if isinstance(member, staticmethod) else instance, name), arguments, name


def first_call(row, name, member):
    """The result of the member's first call that the sample arguments fit, and those arguments."""
    tried = SAMPLE_ARGUMENTS[name](row) if name in SAMPLE_ARGUMENTS else candidates(row)
    for arguments in [()] if is_property(member) else tried:
        instance = sample(row)
        function, given, _ = prepared_call(row, name, member, instance, arguments)
        try:
            return function(*given), instance, arguments
        except Exception:
            continue
    assert name in REFUSES_EVERY_CALL, f"{row.name}.{name} takes none of the usual arguments: add them to SAMPLE_ARGUMENTS"
    return None, None, ()


def memory_cases(row):
    """(member, entry, function, arguments) for every member whose call makes a new object."""
    cases = []
    for name, member in sorted(vars(row.cls).items()):
        if name in HOST_ONLY or reflected(row.cls, name):
            continue
        result, instance, arguments = first_call(row, name, member)
        if made_anew(result, instance, arguments):
            # Anew: the first call may have changed or advanced the instance.
            function, given, entry = prepared_call(row, name, member, sample(row), arguments)
            cases.append((name, f"{full_name(row.cls)}.{entry}", function, given))
    return cases


@pytest.mark.parametrize("row", EVERY_CLASS, ids=str)
def test_every_member_that_makes_an_object_adds_its_entry_when_memory_fails(row):
    cases = memory_cases(row)
    assert cases, "no member of the class makes an object"
    # Every free list of the module is emptied, and nothing of the module is released from
    # here on, so that each call below allocates afresh.
    held = [r.cls() for r in EVERY_CLASS for _ in range(CAPACITY[r.kind])]
    wrong = []
    for name, expected, function, arguments in cases:
        floats = drained_floats()
        _testcapi.set_nomemory(0, 1)
        try:
            result = function(*arguments)
        except MemoryError as error:
            ours = [f.name for f in traceback.extract_tb(error.__traceback__) if f.name.startswith("kavlen.")]
            # The member's entry stands above any of its own steps' ("Vec3._Vec3___add___0").
            if not ours or ours[0] != expected:
                wrong.append((name, ours))
        else:
            held.append(result)
            wrong.append((name, "no allocation failed"))
        finally:
            _testcapi.remove_mem_hooks()
        del floats
    assert not wrong
    del held


class Unconvertible:
    """Refuses every conversion with an error of its own."""

    def __float__(self):
        raise ArithmeticError("no float")

    def __int__(self):
        raise ArithmeticError("no int")

    def __index__(self):
        raise ArithmeticError("no index")

    def __repr__(self):
        return "Unconvertible()"


@pytest.mark.parametrize("row", EVERY_CLASS, ids=str)
def test_every_property_setter_adds_its_entry_unless_it_refuses_a_typed_value(row):
    # A settable property either converts the value (its failure adds "x.__set__") or takes one
    # of the module's classes (the refusal of anything else adds no entry); a deletion adds none.
    instance = sample(row)
    settable = 0
    for name, member in vars(row.cls).items():
        if not is_property(member):
            continue
        with pytest.raises(Exception) as info:
            setattr(instance, name, Unconvertible())
        if isinstance(info.value, AttributeError):  # read-only: the host refuses it
            continue
        settable += 1
        ours = [f.name for f in traceback.extract_tb(info.value.__traceback__) if f.name.startswith("kavlen.")]
        if isinstance(info.value, TypeError):
            assert str(info.value).startswith("Argument ") and ours == [], name
        else:
            assert isinstance(info.value, ArithmeticError) and ours == [f"{full_name(row.cls)}.{name}.__set__"], name
        assert entries(lambda: delattr(instance, name)) == [], name
    assert settable
