"""What is timed: the libraries compared and, per operation, one timeit statement each.

Every cell is run as ``timeit.Timer(stmt, setup)`` where ``setup`` is the library's
prelude, then ``V = <the library's factory for the row's kind>``, then the shared
scalars and fixtures below, then the cell's own extra setup. Statements therefore see:

    V            the library's type (or factory) for the row's kind
    a, b, c, w   vectors; ``c == a`` and ``b``/``w`` differ from ``a``
    x, y, z, t   the floats 1.0, 2.0, 3.0, 4.0 (the ints 1, 2, 3, 4 in integer rows)
    s            the scalar 2.0 (the int 2 in integer rows)

A library takes part in a row only when it has a statement for it and its factory
for the row's kind exists, so kavlen rows appear as its classes land.
"""

from dataclasses import dataclass, field


@dataclass(frozen=True)
class Library:
    key: str
    label: str
    prelude: str
    dist: str  # distribution name, for the version shown in the header
    kinds: dict  # row kind -> expression for the type (or factory) to build fixtures with
    baseline: bool = False


_NP64 = "lambda *c: np.array(c)"
_NPI64 = "lambda *c: np.array(c, dtype=np.int64)"
# A transform as numpy holds it: axes and origin as the columns of an n x (n + 1) array.
_NP64_T2 = "lambda *c: np.array(c).reshape(3, 2).T.copy()"
_NP64_T3 = "lambda *c: np.array(c).reshape(4, 3).T.copy()"
_NPLD = "lambda *c: np.array(c, dtype=np.longdouble)"
_TUPLE = "lambda *c: c"

LIBRARIES = [
    Library(
        key="kavlen", label="kavlen", prelude="import kavlen", dist="kavlen",
        kinds={
            "vec2": "kavlen.Vec2", "vec3": "kavlen.Vec3", "vec4": "kavlen.Vec4",
            "vec2i": "kavlen.Vec2i", "vec3i": "kavlen.Vec3i", "vec4i": "kavlen.Vec4i",
            "transform2d": "kavlen.Transform2D", "transform3d": "kavlen.Transform3D",
        },
    ),
    Library(
        key="glm", label="glm", prelude="import glm", dist="PyGLM",
        kinds={
            "vec2": "glm.vec2", "vec3": "glm.vec3", "vec4": "glm.vec4",
            "vec2i": "glm.i64vec2", "vec3i": "glm.i64vec3", "vec4i": "glm.i64vec4",
            "transform2d": "glm.dmat3x2", "transform3d": "glm.dmat4x3",
        },
    ),
    Library(
        key="pygame", label="pygame", prelude="import pygame.math", dist="pygame-ce",
        kinds={"vec2": "pygame.math.Vector2", "vec3": "pygame.math.Vector3"},
    ),
    Library(
        key="np_f64", label="np.f64", prelude="import numpy as np", dist="numpy",
        kinds={"vec2": _NP64, "vec3": _NP64, "vec4": _NP64, "transform2d": _NP64_T2, "transform3d": _NP64_T3},
    ),
    Library(
        key="np_ld", label="np.ld", prelude="import numpy as np", dist="numpy",
        kinds={"vec2": _NPLD, "vec3": _NPLD, "vec4": _NPLD},
    ),
    Library(
        key="np_i64", label="np.i64", prelude="import numpy as np", dist="numpy",
        kinds={"vec2i": _NPI64, "vec3i": _NPI64, "vec4i": _NPI64},
    ),
    Library(
        key="tuple", label="tuple", prelude="from math import hypot, dist", dist="",
        kinds={kind: _TUPLE for kind in ("vec2", "vec3", "vec4", "vec2i", "vec3i", "vec4i")}, baseline=True,
    ),
    Library(
        key="complex", label="complex", prelude="", dist="",
        kinds={"vec2": "complex"}, baseline=True,
    ),
]

SCALARS = "x, y, z, t, s = 1.0, 2.0, 3.0, 4.0, 2.0"
# ``c`` is built from fresh float objects: sharing the literals with ``a`` would let
# tuple equality succeed on object identity without comparing a single value.
FIXTURES = {
    "vec2": "a, b, w = V(1.0, 2.0), V(3.0, 4.0), V(5.0, 6.0)\n"
            "c = V(x + 0.0, y + 0.0)",
    "vec3": "a, b, w = V(1.0, 2.0, 3.0), V(4.0, 5.0, 6.0), V(7.0, 8.0, 9.0)\n"
            "c = V(x + 0.0, y + 0.0, z + 0.0)",
    "vec4": "a, b, w = V(1.0, 2.0, 3.0, 4.0), V(5.0, 6.0, 7.0, 8.0), V(9.0, 1.0, 2.0, 3.0)\n"
            "c = V(x + 0.0, y + 0.0, z + 0.0, t + 0.0)",
    # Integer rows rebind the scalars as ints; ints past the small-int cache keep
    # ``c``'s components distinct objects from ``a``'s.
    "vec2i": "x, y, z, t, s = 1, 2, 3, 4, 2\n"
             "a, b, w = V(1001, 1002), V(3, 4), V(5, 6)\n"
             "c = V(x + 1000, y + 1000)",
    "vec3i": "x, y, z, t, s = 1, 2, 3, 4, 2\n"
             "a, b, w = V(1001, 1002, 1003), V(4, 5, 6), V(7, 8, 9)\n"
             "c = V(x + 1000, y + 1000, z + 1000)",
    "vec4i": "x, y, z, t, s = 1, 2, 3, 4, 2\n"
             "a, b, w = V(1001, 1002, 1003, 1004), V(5, 6, 7, 8), V(9, 1, 2, 3)\n"
             "c = V(x + 1000, y + 1000, z + 1000, t + 1000)",
    # m, n: transforms with axes and origin in this order (glm's dmat3x2 / dmat4x3 columns)
    "transform2d": "m = V(0.8, 0.6, -0.6, 0.8, 3.0, 4.0)\n"
                   "n = V(2.0, 0.0, 0.0, 2.0, 1.0, 1.0)",
    "transform3d": "m = V(0.0, 1.0, 0.0, -1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 3.0, 4.0, 5.0)\n"
                   "n = V(2.0, 0.0, 0.0, 0.0, 2.0, 0.0, 0.0, 0.0, 2.0, 1.0, 1.0, 1.0)",
}

VECTOR_LIBS = ("kavlen", "glm", "pygame")
NUMPY_LIBS = ("np_f64", "np_ld", "np_i64")


@dataclass(frozen=True)
class Op:
    name: str
    kind: str
    cells: dict = field(default_factory=dict)  # library key -> stmt or (extra setup, stmt)


def op(name, kind, vec=None, np=None, **cells):
    """``vec``/``np`` fill every vector/numpy library; a keyword set to None opts one out."""
    merged = {}
    for keys, stmt in ((VECTOR_LIBS, vec), (NUMPY_LIBS, np)):
        if stmt is not None:
            merged.update(dict.fromkeys(keys, stmt))
    merged.update(cells)
    return Op(name, kind, {k: v for k, v in merged.items() if v is not None})


# numpy slicing returns a view; indexing with an array copies, which matches the
# value semantics of a swizzle on the vector types.
_NP_YX = "i = np.array([1, 0])"
_NP_ZYX = "i = np.array([2, 1, 0])"

# Points for the transform rows, and the square homogeneous matrices that glm and numpy need to
# compose and invert (their n x (n + 1) matrices have no such product or inverse).
_P2 = {"kavlen": "p = kavlen.Vec2(x, y)", "glm": "p = glm.dvec2(x, y)", "np_f64": "p = np.array((x, y))"}
_P3 = {"kavlen": "p = kavlen.Vec3(x, y, z)", "glm": "p = glm.dvec3(x, y, z)", "np_f64": "p = np.array((x, y, z))"}
_GLM_SQUARE = {2: "m, n = glm.dmat3(m), glm.dmat3(n)", 3: "m, n = glm.dmat4(m), glm.dmat4(n)"}
_NP_SQUARE = {k: f"m, n = (np.vstack((q, np.eye(1, {k + 1}, {k}))) for q in (m, n))" for k in (2, 3)}


def transform_ops(n):
    kind, p = f"transform{n}d", (_P2, _P3)[n - 2]
    numbers = ", ".join(["1.0", "0.0", "0.0", "1.0", "x", "y"] if n == 2 else
                        ["1.0", "0.0", "0.0", "0.0", "1.0", "0.0", "0.0", "0.0", "1.0", "x", "y", "z"])
    homogeneous = "glm.dvec3(p, 1.0)" if n == 2 else "glm.dvec4(p, 1.0)"
    return [
        op(f"new {kind}", kind, kavlen=f"V({numbers})", glm=f"V({numbers})", np_f64=f"V({numbers})"),
        op(f"map {kind}", kind, kavlen=(p["kavlen"], "m * p"), glm=(p["glm"], f"m * {homogeneous}"),
           np_f64=(p["np_f64"], f"m[:, :{n}] @ p + m[:, {n}]")),
        op(f"compose {kind}", kind, kavlen="m @ n", glm=(_GLM_SQUARE[n], "m * n"), np_f64=(_NP_SQUARE[n], "m @ n")),
        op(f"invert {kind}", kind, kavlen="~m", glm=(_GLM_SQUARE[n], "glm.inverse(m)"),
           np_f64=(_NP_SQUARE[n], "np.linalg.inv(m)")),
    ]


# Pickle round trips at protocol 5 and copy.copy, which goes through the same reduction.
# copy.copy returns an immutable tuple itself: that row's tuple column is the floor of the
# copy protocol, not a copy. Kinds without shared fixtures build their own `a`.
_PICKLE = "from pickle import dumps, loads"
_COPY = "from copy import copy"


def pickle_op(kind, subject="a", make=""):
    cell = (f"{_PICKLE}\n{make}", f"loads(dumps({subject}, 5))")
    return op(f"pickle round trip {kind}", kind, vec=cell, np=cell, tuple=cell)


def copy_op(kind, subject="a", make=""):
    cell = (f"{_COPY}\n{make}", f"copy({subject})")
    return op(f"copy.copy {kind}", kind, vec=cell, np=cell, tuple=cell)


# Tuples and complex are immutable, so in-place and write rows have no entry for them;
# complex only stands in for 2D rows whose meaning it shares.
OPS = [
    op("new vec2", "vec2", vec="V(x, y)", np_f64="np.array((x, y))",
       np_ld="np.array((x, y), dtype=np.longdouble)", tuple="(x, y)", complex="complex(x, y)"),
    op("new vec3", "vec3", vec="V(x, y, z)", np_f64="np.array((x, y, z))",
       np_ld="np.array((x, y, z), dtype=np.longdouble)", tuple="(x, y, z)"),
    op("new vec4", "vec4", vec="V(x, y, z, t)", np_f64="np.array((x, y, z, t))",
       np_ld="np.array((x, y, z, t), dtype=np.longdouble)", tuple="(x, y, z, t)"),
    op("copy vec2", "vec2", vec="V(a)", np="a.copy()"),
    op("copy vec3", "vec3", vec="V(a)", np="a.copy()"),
    op("add vec2", "vec2", vec="a + b", np="a + b",
       tuple="(a[0] + b[0], a[1] + b[1])", complex="a + b"),
    op("add vec3", "vec3", vec="a + b", np="a + b",
       tuple="(a[0] + b[0], a[1] + b[1], a[2] + b[2])"),
    op("add vec4", "vec4", vec="a + b", np="a + b",
       tuple="(a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3])"),
    op("add scalar vec2", "vec2", vec="a + s", np="a + s", pygame=None,
       tuple="(a[0] + s, a[1] + s)"),
    op("add scalar vec3", "vec3", vec="a + s", np="a + s", pygame=None,
       tuple="(a[0] + s, a[1] + s, a[2] + s)"),
    op("iadd vec2", "vec2", vec="a += b", np="a += b"),
    op("iadd vec3", "vec3", vec="a += b", np="a += b"),
    op("mul scalar vec2", "vec2", vec="a * s", np="a * s",
       tuple="(a[0] * s, a[1] * s)", complex="a * s"),
    op("mul scalar vec3", "vec3", vec="a * s", np="a * s",
       tuple="(a[0] * s, a[1] * s, a[2] * s)"),
    op("dot vec2", "vec2", vec="a @ b", pygame="a.dot(b)", np="a @ b",
       tuple="a[0] * b[0] + a[1] * b[1]"),
    op("dot vec3", "vec3", vec="a @ b", pygame="a.dot(b)", np="a @ b",
       tuple="a[0] * b[0] + a[1] * b[1] + a[2] * b[2]"),
    op("cross vec3", "vec3", kavlen="a ^ b", glm="glm.cross(a, b)", pygame="a.cross(b)",
       np="np.cross(a, b)",
       tuple="(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])"),
    op("length vec2", "vec2", kavlen="a.length", glm="glm.length(a)", pygame="a.length()",
       np="np.linalg.norm(a)", tuple="hypot(*a)", complex="abs(a)"),
    op("length vec3", "vec3", kavlen="a.length", glm="glm.length(a)", pygame="a.length()",
       np="np.linalg.norm(a)", tuple="hypot(*a)"),
    op("distance vec2", "vec2", kavlen="a | b", glm="glm.distance(a, b)",
       pygame="a.distance_to(b)", np="np.linalg.norm(a - b)", tuple="dist(a, b)",
       complex="abs(a - b)"),
    op("distance vec3", "vec3", kavlen="a | b", glm="glm.distance(a, b)",
       pygame="a.distance_to(b)", np="np.linalg.norm(a - b)", tuple="dist(a, b)"),
    op("distance_sqr_to vec3", "vec3", kavlen="a.distance_sqr_to(b)", glm="glm.distance2(a, b)",
       pygame="a.distance_squared_to(b)", np="((a - b) ** 2).sum()",
       tuple="(a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2 + (a[2] - b[2]) ** 2"),
    op("normalized vec2", "vec2", kavlen="a.normalized", glm="glm.normalize(a)",
       pygame="a.normalize()", np="a / np.linalg.norm(a)",
       tuple="h = hypot(*a); (a[0] / h, a[1] / h)", complex="a / abs(a)"),
    op("normalized vec3", "vec3", kavlen="a.normalized", glm="glm.normalize(a)",
       pygame="a.normalize()", np="a / np.linalg.norm(a)",
       tuple="h = hypot(*a); (a[0] / h, a[1] / h, a[2] / h)"),
    op("swizzle read yx vec2", "vec2", vec="a.yx", np=(_NP_YX, "a[i]"), tuple="(a[1], a[0])"),
    op("swizzle read zyx vec3", "vec3", vec="a.zyx", np=(_NP_ZYX, "a[i]"),
       tuple="(a[2], a[1], a[0])"),
    op("swizzle write yx vec2", "vec2", vec="a.yx = w", np=(_NP_YX, "a[i] = w")),
    op("swizzle write zyx vec3", "vec3", vec="a.zyx = w", np=(_NP_ZYX, "a[i] = w")),
    op("read x vec2", "vec2", vec="a.x", np="a[0]", tuple="a[0]", complex="a.real"),
    op("read x vec3", "vec3", vec="a.x", np="a[0]", tuple="a[0]"),
    op("write x vec2", "vec2", vec="a.x = 1.0", np="a[0] = 1.0"),
    op("write x vec3", "vec3", vec="a.x = 1.0", np="a[0] = 1.0"),
    # An attribute that does not exist: the lookup's miss, as hasattr and getattr defaults meet it.
    op("hasattr miss vec3", "vec3", vec='hasattr(a, "nope")', np='hasattr(a, "nope")', tuple='hasattr(a, "nope")'),
    # pygame vectors and numpy arrays are unhashable.
    op("hash vec2", "vec2", vec="hash(a)", pygame=None, tuple="hash(a)", complex="hash(a)"),
    op("hash vec3", "vec3", vec="hash(a)", pygame=None, tuple="hash(a)"),
    # Equal operands, so no library can stop at the first component; numpy's == is
    # elementwise, .all() turns it into the same yes/no answer.
    op("eq vec2", "vec2", vec="a == c", np="(a == c).all()", tuple="a == c", complex="a == c"),
    op("eq vec3", "vec3", vec="a == c", np="(a == c).all()", tuple="a == c"),
    op("unpack vec2", "vec2", vec="p, q = a", np="p, q = a", tuple="p, q = a"),
    op("unpack vec3", "vec3", vec="p, q, r = a", np="p, q, r = a", tuple="p, q, r = a"),
    op("repr vec2", "vec2", vec="repr(a)", np="repr(a)", tuple="repr(a)", complex="repr(a)"),
    op("repr vec3", "vec3", vec="repr(a)", np="repr(a)", tuple="repr(a)"),
    # Components that are not short decimals: 17 significant digits each.
    op("repr long vec3", "vec3", vec=("d = V(x / 3, y / 7, 0.1 + 0.2)", "repr(d)"),
       np=("d = np.array((x / 3, y / 7, 0.1 + 0.2))", "repr(d)"), np_ld=None, tuple=("d = (x / 3, y / 7, 0.1 + 0.2)", "repr(d)")),
    *transform_ops(2),
    *transform_ops(3),
    pickle_op("vec2"),
    pickle_op("vec3"),
    pickle_op("vec4"),
    pickle_op("vec3i", make="a = V(1, 2, 3)"),
    pickle_op("transform2d", "m"),
    pickle_op("transform3d", "m"),
    copy_op("vec2"),
    copy_op("vec3"),
    copy_op("vec4"),
    copy_op("vec3i", make="a = V(1, 2, 3)"),
    copy_op("transform3d", "m"),
]

# The integer vectors: signed 64-bit components against glm's i64vec and numpy int64
# arrays. `/` on an integer vector truncates toward zero; numpy and tuples have no
# truncating division, so their cell is the floor division `//`, the same work.
OPS += [
    op("new vec2i", "vec2i", vec="V(x, y)", np_i64="np.array((x, y), dtype=np.int64)", tuple="(x, y)"),
    op("new vec3i", "vec3i", vec="V(x, y, z)", np_i64="np.array((x, y, z), dtype=np.int64)",
       tuple="(x, y, z)"),
    op("new vec4i", "vec4i", vec="V(x, y, z, t)", np_i64="np.array((x, y, z, t), dtype=np.int64)",
       tuple="(x, y, z, t)"),
    op("add vec2i", "vec2i", vec="a + b", np="a + b", tuple="(a[0] + b[0], a[1] + b[1])"),
    op("add vec3i", "vec3i", vec="a + b", np="a + b", tuple="(a[0] + b[0], a[1] + b[1], a[2] + b[2])"),
    op("add vec4i", "vec4i", vec="a + b", np="a + b",
       tuple="(a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3])"),
    op("mul scalar vec2i", "vec2i", vec="a * s", np="a * s", tuple="(a[0] * s, a[1] * s)"),
    op("mul scalar vec3i", "vec3i", vec="a * s", np="a * s", tuple="(a[0] * s, a[1] * s, a[2] * s)"),
    op("div scalar vec2i", "vec2i", vec="a / s", np="a // s", tuple="(a[0] // s, a[1] // s)"),
    op("div scalar vec3i", "vec3i", vec="a / s", np="a // s", tuple="(a[0] // s, a[1] // s, a[2] // s)"),
    op("dot vec2i", "vec2i", kavlen="a @ b", glm="glm.dot(a, b)", np="a @ b",
       tuple="a[0] * b[0] + a[1] * b[1]"),
    op("dot vec3i", "vec3i", kavlen="a @ b", glm="glm.dot(a, b)", np="a @ b",
       tuple="a[0] * b[0] + a[1] * b[1] + a[2] * b[2]"),
    op("hash vec2i", "vec2i", vec="hash(a)", tuple="hash(a)"),
    op("hash vec3i", "vec3i", vec="hash(a)", tuple="hash(a)"),
    op("swizzle read yx vec2i", "vec2i", vec="a.yx", np=(_NP_YX, "a[i]"), tuple="(a[1], a[0])"),
    op("swizzle read zyx vec3i", "vec3i", vec="a.zyx", np=(_NP_ZYX, "a[i]"), tuple="(a[2], a[1], a[0])"),
]
