"""Reference and memory leaks of every kind of operation of the vector and transform classes.

Each case runs tens of thousands of times after a warm-up; a leak of one
reference or one block per call then shows as a drift of thousands, far above
the small slack allowed for the interpreter's own caches. Two measures:

* ``sys.getallocatedblocks()``: every object the interpreter's allocator still
  holds (a leaked result, a leaked message string or exception);
* ``sys.getrefcount`` of shared objects: the classes, None, True and False, the
  small ints that ``__length_hint__`` returns, and the operands the case uses
  (an extra reference taken on an argument and never released).

Under ``PYTHONMALLOC=malloc`` (the sanitizer run) ``getallocatedblocks`` stays 0;
LeakSanitizer covers the memory there and the reference counts still apply.

Both measures count the whole process, so each measurement runs in a child forked for it,
whose only thread is the one measuring. In the test process itself another thread may run
in between: a pytest-xdist worker has one that receives the indices of the tests it is to
run next, at any moment, and queues them, which shows as tens of blocks kept (the queued
ints) beside a busy worker.
"""

import copy
import gc
import os
import pickle
import sys
import traceback
from array import array
from dataclasses import dataclass, field

import pytest

from conftest import TRANSFORMS, VECTORS, FormatFails
from kavlen import Transform2D, Transform3D, Vec3

ROUNDS = 20_000
WARM_UP = 2_000
BLOCK_SLACK = ROUNDS // 1000  # a leak of one block per call keeps ROUNDS
REFCOUNT_SLACK = 8  # the interpreter moves a few references to None and small ints


def sample_number(row):
    """A number that every vector of the row's family accepts as a component."""
    return 2.5 if row.family == "float" else 3


def compositions(n):
    """Every way of writing n as an ordered sum of positive parts."""
    if n == 0:
        yield ()
        return
    for first in range(1, n + 1):
        for rest in compositions(n - first):
            yield (first, *rest)


def constructor_forms(row):
    """The argument tuples of every constructor form of a vector class: nothing, None, one
    number, a number per component, a copy, the vector of the same size from the other
    family, and every mix of numbers and shorter vectors of the same family that fills the
    components."""
    shorter = {r.size: r.cls for r in VECTORS if r.family == row.family and r.size < row.size}
    other_family = next(r for r in VECTORS if r.family != row.family and r.size == row.size)
    number = sample_number(row)
    forms = [(), (None,), (number,), (1, number, *range(3, row.size + 1)), (row.cls(*range(row.size)),),
             (other_family.cls(*range(row.size)),)]
    for parts in compositions(row.size):
        if len(parts) > 1 and any(k > 1 for k in parts):
            forms.append(tuple(shorter[k](*range(k)) if k > 1 else k for k in parts))
    return forms


@dataclass
class Context:
    """The objects a case works on, built once per test and watched for reference drift."""

    row: object
    v: object = None
    w: object = None
    it: object = None
    number: object = None
    integer: int = 7
    text: str = "not a number"
    huge: int = 10**400
    unprintable: object = None
    zero_last: object = None  # a divisor whose last component is zero
    args: list = field(default_factory=list)
    unpickle: object = None  # the class's reconstruction function
    checksum: int = 0
    state: tuple = ()
    # Swizzle names, made once: the interpreter's type attribute cache keeps the name it was
    # last asked for in a slot chosen by the string's address, so a name made anew on every
    # call would leave strings behind there, tens of them, before the cache settles.
    letters: str = ""
    reversed_letters: str = ""
    read_swizzles: tuple = ()

    def __post_init__(self):
        cls, n = self.row.cls, self.row.size
        self.v = cls(*range(1, n + 1))
        self.w = cls(*range(3, 2 * n + 3, 2))
        self.zero_last = cls(*[1] * (n - 1), 0)
        self.it = iter(self.v)
        self.number = sample_number(self.row)
        self.unprintable = FormatFails()
        self.args = constructor_forms(self.row)
        self.unpickle, (_, self.checksum, self.state) = self.v.__reduce__()
        self.letters = self.row.letters
        self.reversed_letters = self.letters[::-1]
        first, last = self.letters[0], self.letters[-1]
        self.read_swizzles = (first + last, first + "o" + last, "l" + last + first + "o")

    def watched(self):
        row = self.row
        objects = [row.cls, row.iterator, None, True, False, 2, 3, 4, self.v, self.w, self.it, self.number,
                   self.integer, self.text, self.huge, self.unprintable, self.zero_last, self.unpickle,
                   self.checksum, self.state]
        for args in self.args:
            objects.extend(a for a in args if a is not None)
        return objects


def raising(exception, call):
    """A case that must end in `exception` on every call."""

    def case(c):
        try:
            call(c)
        except exception:
            return
        raise AssertionError(f"expected {exception.__name__}")

    return case


def construct_every_form(c):
    for args in c.args:
        c.row.cls(*args)


def reinitialise_every_form(c):
    for args in c.args:
        c.w.__init__(*args)


def in_place(op):
    def case(c):
        u = +c.v
        u = op(u, c.w)
        u = op(u, c.number)
        u = op(u, c.integer)

    return case


def iadd(a, b):
    a += b
    return a


def isub(a, b):
    a -= b
    return a


def imul(a, b):
    a *= b
    return a


def idiv(a, b):
    a /= b
    return a


def swizzle_reads(c):
    for word in c.read_swizzles:
        getattr(c.v, word)


def swizzle_writes(c):
    setattr(c.v, c.letters, c.w)
    setattr(c.v, c.reversed_letters, c.w)


def items(c):
    for k in range(c.row.size):
        c.v[k] = c.v[k] + 1.0
    c.v[True] = c.number
    c.v[1.9] = c.integer


def components(c):
    for letter in c.letters:
        setattr(c.v, letter, getattr(c.v, letter))
    c.v.x = c.integer


def iteration(c):
    list(c.v)
    for _ in c.v:
        pass
    tuple(reversed(c.v))
    c.number in c.v


def iterator_use(c):
    it = iter(c.v)
    for letter in c.letters:
        setattr(it, letter, getattr(it, letter))
    it.__length_hint__()
    next(it)
    list(it)
    try:
        next(it)
    except StopIteration:
        pass


def exhausted_iterator(c):
    for _ in c.it:
        pass
    c.it.__length_hint__()
    try:
        c.it.__next__()
    except StopIteration:
        pass


def values(a, b, text):
    """Printing, hashing and comparing an instance, with one of its class and with another type."""
    repr(a)
    str(a)
    a.__repr__()
    hash(a)
    a == b
    a != b
    a == text
    a != None  # noqa: E711 (equality with another type must not consult it)
    bool(a)
    len(a)


def metrics(c):
    c.v @ c.w
    c.v | c.w
    c.v.distance_to(c.w)
    c.v.distance_sqr_to(c.w)
    c.v.length
    c.v.length_sqr


def approximate(c):
    c.v.is_close(c.w)
    c.v.is_close(c.w, c.number)
    c.v.is_close(c.w, 1e-3, 1e-6)
    c.v.is_close(c.w, rel_tol=c.number, abs_tol=c.integer)
    c.v.is_close(c.v, abs_tol=0)


# pickle.loads itself is left out: its lookup of the stored class name keeps growing the
# interpreter's own caches for tens of thousands of calls. copy goes the same way through
# __reduce_ex__, __reduce__ and the reconstruction function.
def pickling(c):
    c.v.__reduce_ex__(5)
    copy.copy(c.v)
    copy.deepcopy(c.it)
    c.v.__reduce__()
    c.unpickle(c.row.cls, c.checksum, c.state)
    c.unpickle(c.row.cls, c.checksum, None)
    c.unpickle(__pyx_state=c.state, __pyx_type=c.row.cls, __pyx_checksum=c.checksum)


def restoring(c):
    c.w.__setstate__(c.state)
    c.w.__setstate__(__pyx_state=c.state + (c.text,))
    c.it.__setstate__(c.it.__reduce__()[1][2])


# (name, case): each case is called with a Context for every vector class; the classes
# with a cross product and the float classes have a few more below.
CASES = [
    ("construct every form", construct_every_form),
    ("re-initialise every form", reinitialise_every_form),
    ("add", lambda c: (c.v + c.w, c.v + c.number, c.v + c.integer)),
    ("subtract", lambda c: (c.v - c.w, c.v - c.number, c.v - c.integer)),
    ("multiply", lambda c: (c.v * c.w, c.v * c.number, c.v * True)),
    ("divide", lambda c: (c.v / c.w, c.v / c.number)),
    ("unary", lambda c: (+c.v, -c.v)),
    ("+=", in_place(iadd)),
    ("-=", in_place(isub)),
    ("*=", in_place(imul)),
    ("/=", in_place(idiv)),
    ("metrics", metrics),
    ("is_close", approximate),
    ("swizzle reads", swizzle_reads),
    ("swizzle writes", swizzle_writes),
    ("item access", items),
    ("component properties", components),
    ("iteration", iteration),
    ("iterator", iterator_use),
    ("exhausted iterator", exhausted_iterator),
    ("repr, hash, equality, truth, len", lambda c: values(c.v, c.w, c.text)),
    # error paths: each raise builds a message and an exception that must be released
    ("constructor overload error", raising(TypeError, lambda c: c.row.cls(c.text))),
    ("constructor overload error, later position", raising(TypeError, lambda c: c.row.cls(c.number, c.text))),
    ("constructor overload error showing a list", raising(TypeError, lambda c: c.row.cls([c.text, c.v]))),
    ("overload error whose format fails", raising(LookupError, lambda c: c.v * c.unprintable)),
    ("constructor argument count", raising(TypeError, lambda c: c.row.cls(*range(c.row.size + 1)))),
    ("constructor keyword", raising(TypeError, lambda c: c.row.cls(x=c.number))),
    ("constructor conversion overflow", raising(OverflowError, lambda c: c.row.cls(c.huge))),
    ("re-initialise overflow", raising(OverflowError, lambda c: c.w.__init__(c.huge))),
    ("operator overload error", raising(TypeError, lambda c: c.v + c.text)),
    ("operator overload error, *", raising(TypeError, lambda c: c.v * None)),
    ("in-place overload error", raising(TypeError, lambda c: iadd(c.w, c.text))),
    ("operator conversion overflow", raising(OverflowError, lambda c: c.v - c.huge)),
    ("reflected operand declined", raising(TypeError, lambda c: c.number + c.v)),
    ("ordering declined", raising(TypeError, lambda c: c.v < c.w)),
    ("typed parameter @", raising(TypeError, lambda c: c.v @ c.number)),
    ("typed parameter |", raising(TypeError, lambda c: c.v | None)),
    ("typed parameter distance_to", raising(TypeError, lambda c: c.v.distance_to(c.text))),
    ("typed parameter is_close", raising(TypeError, lambda c: c.v.is_close(c.integer))),
    ("is_close tolerance conversion", raising(TypeError, lambda c: c.v.is_close(c.w, c.text))),
    ("is_close too few arguments", raising(TypeError, lambda c: c.v.is_close(rel_tol=c.number))),
    ("is_close too many arguments", raising(TypeError, lambda c: c.v.is_close(c.w, 1, 2, 3))),
    ("is_close duplicate keyword", raising(TypeError, lambda c: c.v.is_close(c.w, 1, rel_tol=c.number))),
    ("is_close unknown keyword", raising(TypeError, lambda c: c.v.is_close(c.w, tol=c.number))),
    ("distance_to argument count", raising(TypeError, lambda c: c.v.distance_to(c.w, c.w))),
    ("index out of range read", raising(KeyError, lambda c: c.v[c.row.size])),
    ("index out of range write", raising(KeyError, lambda c: c.v.__setitem__(-1, c.number))),
    ("index of wrong type", raising(TypeError, lambda c: c.v[c.text])),
    ("index beyond 32 bits", raising(OverflowError, lambda c: c.v[2**40])),
    ("item value conversion", raising(TypeError, lambda c: c.v.__setitem__(0, c.text))),
    ("item deletion", raising(NotImplementedError, lambda c: c.v.__delitem__(0))),
    ("component conversion", raising(OverflowError, lambda c: setattr(c.v, "x", c.huge))),
    ("component deletion", raising(NotImplementedError, lambda c: delattr(c.v, "x"))),
    ("swizzle write typed parameter", raising(TypeError, lambda c: setattr(c.v, c.letters, c.number))),
    ("swizzle deletion", raising(NotImplementedError, lambda c: delattr(c.v, c.letters))),
    ("read-only swizzle write", raising(AttributeError, lambda c: setattr(c.v, "xx", c.w))),
    ("iterator component conversion", raising(TypeError, lambda c: setattr(c.it, "x", c.text))),
    ("__length_hint__ argument", raising(TypeError, lambda c: c.it.__length_hint__(c.integer))),
    ("__length_hint__ keyword", raising(TypeError, lambda c: c.it.__length_hint__(n=c.integer))),
    ("pickle, copy, reconstruction", pickling),
    ("__setstate__", restoring),
    ("__reduce__ argument", raising(TypeError, lambda c: c.v.__reduce__(c.integer))),
    ("__setstate__ keyword", raising(TypeError, lambda c: c.w.__setstate__(c.state, x=c.integer))),
    ("__setstate__ missing state", raising(TypeError, lambda c: c.w.__setstate__(state=c.state))),
    ("__setstate__ of a list", raising(TypeError, lambda c: c.w.__setstate__(list(c.state)))),
    ("__setstate__ of None", raising(TypeError, lambda c: c.w.__setstate__(None))),
    ("__setstate__ of a short tuple", raising(ValueError, lambda c: c.w.__setstate__(c.state[1:]))),
    ("__setstate__ item conversion", raising(OverflowError, lambda c: c.w.__setstate__(c.state[:1] + (c.huge,) * 3))),
    ("iterator position conversion", raising(OverflowError, lambda c: c.it.__setstate__((c.huge,) + c.state))),
    ("reconstruction argument count", raising(TypeError, lambda c: c.unpickle(c.row.cls, c.checksum))),
    ("reconstruction keyword", raising(TypeError, lambda c: c.unpickle(c.row.cls, c.checksum, None, x=c.text))),
    ("reconstruction checksum refused", raising(pickle.PickleError, lambda c: c.unpickle(c.row.cls, c.integer, None))),
    ("reconstruction checksum conversion", raising(TypeError, lambda c: c.unpickle(c.row.cls, c.text, None))),
    ("reconstruction of another class", raising(TypeError, lambda c: c.unpickle(c.row.iterator, c.checksum, None))),
    ("reconstruction of a non-class", raising(TypeError, lambda c: c.unpickle(c.number, c.checksum, None))),
    ("reconstruction of a list state", raising(TypeError, lambda c: c.unpickle(c.row.cls, c.checksum, list(c.state)))),
    ("reconstruction of a short state", raising(ValueError, lambda c: c.unpickle(c.row.cls, c.checksum, ()))),
    ("reconstruction item conversion", raising(TypeError, lambda c: c.unpickle(c.row.cls, c.checksum, (c.text,) * 4))),
]
CROSS_CASES = [
    ("cross product", lambda c: c.v ^ c.w),
    ("typed parameter ^", raising(TypeError, lambda c: c.v ^ c.number)),
]
FLOAT_CASES = [
    ("normalized", lambda c: c.v.normalized),
    ("division by zero", lambda c: c.v / 0),
]
INT_CASES = [
    ("division by zero", raising(ZeroDivisionError, lambda c: c.v / 0)),
    ("in-place division by a zero component", raising(ZeroDivisionError, lambda c: idiv(c.v, c.zero_last))),
]


def cases_of(row):
    family_cases = FLOAT_CASES if row.family == "float" else INT_CASES
    return CASES + (CROSS_CASES if row.cross else []) + family_cases


PARAMETERS = [(row, name, case) for row in VECTORS for name, case in cases_of(row)]


def snapshot(watched, into):
    """Allocated blocks, then the reference count of each watched object, stored as
    machine integers: the snapshot itself holds no reference to any int, and it is
    allocated before the first measurement so that both measurements see it."""
    gc.collect()
    into[0] = sys.getallocatedblocks()
    for k, o in enumerate(watched, 1):
        into[k] = sys.getrefcount(o)


def leaks(case, c, watched):
    """What repeating the case leaves behind: "" when nothing, else what drifted."""
    before = array("q", [0] * (1 + len(watched)))
    after = array("q", before)
    for _ in range(WARM_UP):
        case(c)
    snapshot(watched, before)
    for _ in range(ROUNDS):
        case(c)
    snapshot(watched, after)

    kept = after[0] - before[0]
    if kept > BLOCK_SLACK:
        return f"{kept} blocks kept"
    drift = {repr(o): (b, a) for o, b, a in zip(watched, before[1:], after[1:]) if abs(a - b) > REFCOUNT_SLACK}
    return f"reference counts drifted (before, after): {drift}" if drift else ""


def assert_no_leak(case, c):
    """Measure in a forked child: its only thread is this one (see the module's docstring)."""
    read, write = os.pipe()
    pid = os.fork()
    if pid == 0:
        try:
            os.close(read)
            # What the child inherits is left out of its collections: they would gain nothing
            # and copy every page of the test process's heap (a collection writes to each object).
            gc.freeze()
            try:
                verdict = leaks(case, c, c.watched())
            except BaseException:
                verdict = traceback.format_exc()
            with os.fdopen(write, "w") as pipe:
                pipe.write(verdict or "no leak")
        finally:
            os._exit(0)  # none of the test process's exit handlers
    os.close(write)
    with os.fdopen(read) as pipe:
        verdict = pipe.read()
    _, status = os.waitpid(pid, 0)
    assert os.waitstatus_to_exitcode(status) == 0, f"the measuring child ended with status {status}"
    assert verdict == "no leak", verdict


@pytest.mark.parametrize("row, name, case", PARAMETERS, ids=[f"{row.name}-{name}" for row, name, _ in PARAMETERS])
def test_repeated_operation_leaks_nothing(row, name, case):
    assert_no_leak(case, Context(row))


# --- transforms ---------------------------------------------------------------------


def rotation_arguments(row):
    """What rotating, rotate_ip and rotated take after their class: an angle, or an axis and one."""
    return (0.5,) if row.size == 2 else (Vec3(0, 0.6, 0.8), 0.5)


@dataclass
class TransformContext:
    row: object
    t: object = None
    u: object = None
    p: object = None
    q: object = None  # the integer vector of the transform's dimension
    rotation: tuple = ()
    number: float = 2.5
    text: str = "not a number"
    huge: int = 10**400
    unprintable: object = None

    @property
    def n(self):
        return self.row.size

    @property
    def fields(self):
        return self.row.field_count

    @property
    def point(self):
        return self.row.point

    def __post_init__(self):
        cls, n = self.row.cls, self.n
        self.t = cls(*[float(k + 1) for k in range(self.fields)])
        self.u = cls.scaling(self.point(*[2.0] * n), self.point(*[1.0] * n))
        self.p = self.point(*[0.5] * n)
        self.q = next(r.cls for r in VECTORS if r.family == "int" and r.size == n)(*range(1, n + 1))
        self.rotation = rotation_arguments(self.row)
        self.unprintable = FormatFails()

    def watched(self):
        return [self.row.cls, self.point, None, True, False, self.t, self.u, self.p, self.q, *self.rotation,
                self.number, self.text, self.huge, self.unprintable]


def transform_construction(c):
    cls, p = c.row.cls, c.p
    cls()
    cls(None)
    cls(c.t)
    cls(*[c.number] * c.fields)
    cls(*[7] * c.fields)
    cls(*[p] * (c.n + 1))
    c.u.__init__(c.t)
    cls.translating(p)
    cls.scaling(p)
    cls.scaling(p, origin=p)
    cls.rotating(*c.rotation, p)
    c.t.rotating(*c.rotation, origin=None)


def transform_mapping(c):
    c.t(c.p)
    c.t * c.p
    c.t(c.u)
    c.t @ c.u
    ~c.t
    c.t.determinant
    c.p * c.t
    c.q * c.t
    w = c.row.cls(c.u)
    w @= c.t
    w @= w


def transform_values(c):
    values(c.t, c.u, c.text)
    c.t.is_close(c.u)
    c.t.is_close(c.u, rel_tol=c.number, abs_tol=0)


def transform_rows(c):
    for k in range(c.n + 1):
        c.u[k] = c.t[k]
    c.t[1.9]
    list(c.t)
    tuple(reversed(c.t))
    c.p in c.t
    *_, last = c.t


def transform_properties(c):
    for name in c.row.row_names:
        setattr(c.u, name, getattr(c.t, name))
    if c.n == 2:
        c.u.rotation = c.u.rotation
        c.u.scale = c.u.scale


def transform_edits(c):
    w = c.row.cls(c.u)
    w.translate_ip(c.p)
    w.scale_ip(c.p)
    w.rotate_ip(*c.rotation)
    c.t.translated(c.p)
    c.t.scaled(c.p)
    c.t.rotated(*c.rotation)


def transform_pickling(c):
    c.t.__reduce_ex__(5)
    copy.copy(c.t)
    copy.deepcopy(c.u)
    function, (cls, checksum, state) = c.t.__reduce__()
    function(cls, checksum, state)
    c.u.__setstate__(state)


def reconstruct_transform(c, cls, state):
    function, (_, checksum, _) = c.t.__reduce__()
    function(cls, checksum, state)


TRANSFORM_CASES = [
    ("construction", transform_construction),
    ("mapping, composition, inversion", transform_mapping),
    ("repr, hash, equality, is_close", transform_values),
    ("rows", transform_rows),
    ("properties", transform_properties),
    ("edits", transform_edits),
    ("pickle, copy, reconstruction", transform_pickling),
    # error paths
    ("constructor overload error", raising(TypeError, lambda c: c.row.cls(c.text))),
    ("constructor overload error, last position", raising(TypeError, lambda c: c.row.cls(*[1] * (c.fields - 1), c.text))),
    ("constructor overload error whose format fails", raising(LookupError, lambda c: c.row.cls(c.unprintable))),
    ("constructor overflow", raising(OverflowError, lambda c: c.row.cls(*[1] * (c.fields - 1), c.huge))),
    ("constructor argument count", raising(TypeError, lambda c: c.row.cls(*[1] * (c.fields + 1)))),
    ("constructor keyword", raising(TypeError, lambda c: c.row.cls(p0=c.number))),
    ("call overload error", raising(TypeError, lambda c: c.t(c.text))),
    ("call keyword", raising(TypeError, lambda c: c.t(c.p, p0=1))),
    ("typed parameter *", raising(TypeError, lambda c: c.t * c.number)),
    ("typed parameter @=", raising(TypeError, lambda c: c.t.__imatmul__(c.p))),
    ("reflected operand declined", raising(TypeError, lambda c: c.number * c.t)),
    ("vector times wrong transform", raising(TypeError, lambda c: c.p * (Transform3D() if c.n == 2 else Transform2D()))),
    ("integer vector times wrong transform",
     raising(TypeError, lambda c: c.q * (Transform3D() if c.n == 2 else Transform2D()))),
    ("integer vector in-place times transform", raising(TypeError, lambda c: imul(c.q, c.t))),
    ("row out of range", raising(IndexError, lambda c: c.t[c.n + 1])),
    ("row write out of range", raising(IndexError, lambda c: c.t.__setitem__(-1, c.p))),
    ("row index of wrong type", raising(TypeError, lambda c: c.t[c.text])),
    ("row value of wrong type", raising(TypeError, lambda c: c.t.__setitem__(0, c.number))),
    ("row deletion", raising(NotImplementedError, lambda c: c.t.__delitem__(0))),
    ("property of wrong type", raising(TypeError, lambda c: setattr(c.t, "origin", c.number))),
    ("property deletion", raising(NotImplementedError, lambda c: delattr(c.t, "x"))),
    ("is_close typed parameter", raising(TypeError, lambda c: c.t.is_close(c.p))),
    ("is_close tolerance", raising(TypeError, lambda c: c.t.is_close(c.u, c.text))),
    ("edit typed parameter", raising(TypeError, lambda c: c.t.translated(c.number))),
    ("rotation conversion", raising(TypeError, lambda c: c.t.rotated(*c.rotation[:-1], c.text))),
    ("static constructor typed parameter", raising(TypeError, lambda c: c.row.cls.scaling(c.p, c.number))),
    ("static constructor keyword", raising(TypeError, lambda c: c.row.cls.translating(translation=c.p))),
    ("__setstate__ of a short tuple", raising(ValueError, lambda c: c.u.__setstate__((c.number,)))),
    ("__setstate__ item conversion", raising(OverflowError, lambda c: c.u.__setstate__((c.huge,) * c.fields))),
    ("reconstruction of another class", raising(TypeError, lambda c: reconstruct_transform(c, c.point, None))),
    ("reconstruction item conversion", raising(TypeError, lambda c: reconstruct_transform(c, c.row.cls, (c.text,) * 12))),
]


@pytest.mark.parametrize("name, case", TRANSFORM_CASES, ids=[name for name, _ in TRANSFORM_CASES])
@pytest.mark.parametrize("row", TRANSFORMS, ids=repr)
def test_repeated_transform_operation_leaks_nothing(row, name, case):
    assert_no_leak(case, TransformContext(row))
