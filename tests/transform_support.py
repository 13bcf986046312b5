"""The two transform classes as the tests see them: their point class, their rows, and exact
readers and models of their extended-precision fields."""

import math
from dataclasses import dataclass
from fractions import Fraction

from hypothesis import strategies as st

from extended_model import components, ext, ext_sum_of_products
from kavlen import Transform2D, Transform3D, Vec2, Vec3


@dataclass(frozen=True)
class Dim:
    cls: type
    point: type
    n: int

    @property
    def row_names(self):
        return ("x", "y", "z")[: self.n] + ("origin",)

    @property
    def field_count(self):
        return self.n * (self.n + 1)

    def __repr__(self):
        return self.cls.__name__


D2 = Dim(Transform2D, Vec2, 2)
D3 = Dim(Transform3D, Vec3, 3)
DIMS = [D2, D3]
DIM_OF = {Transform2D: D2, Transform3D: D3}


def dim_of(t):
    return DIM_OF[type(t)]


def exact_rows(t):
    """The exact extended fields of t, row by row, read through its (exact) properties."""
    return [components(getattr(t, name)) for name in dim_of(t).row_names]


def exact_fields(t):
    return [f for row in exact_rows(t) for f in row]


def doubles(t):
    """The fields of t rounded to double (signed zeros kept), in declaration order."""
    dim = dim_of(t)
    return [getattr(getattr(t, name), c) for name in dim.row_names for c in "xyz"[: dim.n]]


def same(a, b):
    """Equal float sequences, signed zeros told apart and NaN equal to NaN."""
    return all((math.isnan(x) and math.isnan(y)) or (x == y and math.copysign(1, x) == math.copysign(1, y))
               for x, y in zip(a, b, strict=True))


def numbered(dim):
    """The transform whose fields are 1, 2, 3, ... in declaration order."""
    return dim.cls(*[float(k + 1) for k in range(dim.field_count)])


def identity_fields(dim):
    n = dim.n
    return [float(i == k) for i in range(n + 1) for k in range(n)]


def with_extended_fields(dim, values, divisor=3):
    """A transform whose fields are values / divisor, rounded once in extended precision
    (built from vectors, whose arithmetic is extended, through the axes form)."""
    n = dim.n
    rows = [dim.point(*values[i * n:(i + 1) * n]) / divisor for i in range(n + 1)]
    return dim.cls(*rows)


# --- the model: every product and every sum rounded once, sums left to right ---

def model_linear(rows, p):
    n = len(p)
    return [ext_sum_of_products((p[k], rows[k][j]) for k in range(n)) for j in range(n)]


def model_map(rows, p):
    n = len(p)
    return [ext(s + rows[n][j]) for j, s in enumerate(model_linear(rows, p))]


def model_compose(t, u):
    """t after u: u applied first."""
    n = len(t) - 1
    return [model_linear(t, u[i]) for i in range(n)] + [model_map(t, u[n])]


def model_project(rows, v):
    n = len(v)
    d = [ext(Fraction(v[k]) - rows[n][k]) for k in range(n)]
    return [ext_sum_of_products(zip(d, rows[i])) for i in range(n)]


def flat(rows):
    return [f for row in rows for f in row]


# --- hypothesis strategies: values whose doubles and significands round-trip exactly ---

finite = st.floats(min_value=-1e6, max_value=1e6, allow_nan=False).filter(lambda f: f == 0 or abs(f) > 1e-6)


def transforms(dim):
    """Transforms whose fields may carry more than double precision."""
    return st.builds(lambda values, divisor: with_extended_fields(dim, values, divisor),
                     st.lists(finite, min_size=dim.field_count, max_size=dim.field_count), st.sampled_from([1, 3, 7]))


def points(dim):
    return st.lists(finite, min_size=dim.n, max_size=dim.n).map(lambda c: dim.point(*c) / 3)
