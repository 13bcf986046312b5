"""Traceback entries: a failure inside the module shows an entry named after the member
that failed ("kavlen._kavlen.Vec4i.__init__"), below the caller's frame; the errors the
classes raise before a member runs (typed parameters, deletions, the argument errors of
__reduce__ and __length_hint__) and the ordinary paths (NotImplemented, an attribute miss,
the end of an iteration) add none.
"""

import operator
import traceback

import pytest

from conftest import TRANSFORMS, VECTORS, full_name
from kavlen import Transform2D, Vec2, Vec2i, Vec3, Vec3i, Vec4i, _kavlen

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


def test_entries_do_not_pile_up_on_a_reused_exception():
    v = Vec2()
    for _ in range(3):
        assert entries(lambda: v + "a") == ["kavlen._kavlen.Vec2.__add__"]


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
    # The rows are read by index until the IndexError that ends the iteration.
    assert len(list(row.cls())) == row.size + 1
    assert len(tuple(row.cls())) == row.size + 1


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
]


@pytest.mark.parametrize("function, args, pool, expected", MEMORY_CASES,
                         ids=[case[-1][-1] for case in MEMORY_CASES])
def test_memory_failure_adds_the_member_entry(function, args, pool, expected):
    held = hold(pool, 5000) if pool is not None else []
    error = fails_for_memory(function, *args)
    names = [frame.name for frame in traceback.extract_tb(error.__traceback__)]
    assert names[1:] == [f"kavlen._kavlen.{name}" for name in expected]
    del held
