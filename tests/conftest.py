"""What every test module shares: the table of the module's classes, the helpers that
read and build vectors, the number-like test doubles, the hypothesis profile of CI runs
and the skip for tests that pin free-list reuse.

Test modules import these names with ``from conftest import ...``.
"""

import math
import os
from dataclasses import dataclass
from typing import Optional

import pytest
from hypothesis import settings

from kavlen import _kavlen

# CI (which sets CI=true) draws the same examples on every run, so that a failure there
# reproduces with `CI=true python3.10 -m pytest ...`; a shared CI machine is too slow for deadlines.
settings.register_profile("ci", derandomize=True, database=None, print_blob=True, deadline=None)
if os.environ.get("CI") == "true":
    settings.load_profile("ci")

# The sanitizer stage builds the module with KAVLEN_FREE_LISTS=OFF and says so through the
# environment variable of the same name; a test that pins free-list reuse is skipped then.
FREE_LISTS = os.environ.get("KAVLEN_FREE_LISTS", "1") != "0"
free_lists = pytest.mark.skipif(not FREE_LISTS, reason="free lists are off in this build (KAVLEN_FREE_LISTS=0)")


def pytest_report_header(config):
    profile = "ci, derandomized" if os.environ.get("CI") == "true" else "default"
    reuse = "run" if FREE_LISTS else "skipped (KAVLEN_FREE_LISTS=0)"
    return [f"hypothesis profile: {profile}; free-list reuse tests: {reuse}"]


# ---------------------------------------------------------------------------
# The class table


@dataclass(frozen=True)
class Row:
    """One class of the module and what the tests need to know of it."""

    cls: type
    family: str  # "float" or "int": what a component holds
    size: int  # the number of components; a transform's dimension
    iterator: Optional[type]  # the class of iter(instance); None for a class without one
    cross: bool = False  # has the cross product `^`

    @property
    def name(self):
        return self.cls.__name__

    @property
    def letters(self):
        return "xyzw"[: self.size]

    @property
    def is_vector(self):
        return self.iterator is not None

    @property
    def typed_operators(self):
        """The binary operators whose right operand must be an instance of the class."""
        return ("@", "|", "^") if self.cross else ("@", "|")

    def __repr__(self):
        return self.name


# In the order the module registers them. A new class is one more row: the integer
# vectors with family "int", the transforms with no iterator class.
CLASSES = [
    Row(_kavlen.Vec2, "float", 2, _kavlen._Vec2iterator),
    Row(_kavlen.Vec3, "float", 3, _kavlen._Vec3iterator, cross=True),
    Row(_kavlen.Vec4, "float", 4, _kavlen._Vec4iterator),
    Row(_kavlen.Transform2D, "float", 2, None),
    Row(_kavlen.Transform3D, "float", 3, None),
]
ROW = {row.cls: row for row in CLASSES}
VECTORS = [row for row in CLASSES if row.is_vector]
TRANSFORMS = [row for row in CLASSES if not row.is_vector]
# The float vector a transform maps (its size is the transform's dimension).
POINT = {t.cls: next(v.cls for v in VECTORS if v.family == "float" and v.size == t.size) for t in TRANSFORMS}
FLOAT_VECTORS = [row for row in VECTORS if row.family == "float"]
# Most float-vector tests are parametrized by the class itself.
FLOAT_CLASSES = [row.cls for row in FLOAT_VECTORS]
SIZE = {row.cls: row.size for row in CLASSES}


def full_name(cls):
    return f"kavlen._kavlen.{cls.__name__}"


# ---------------------------------------------------------------------------
# Reading and building vectors


def comps(v):
    """The components of a vector, read through its component properties."""
    return tuple(getattr(v, letter) for letter in ROW[type(v)].letters)


def mk(cls, *values):
    """A vector of `cls` from the given leading components, the rest zero."""
    return cls(*(values + (0,) * (SIZE[cls] - len(values))))


def same_float(a, b):
    """Equal including the sign of zero; a NaN matches a NaN of either sign."""
    if math.isnan(a) or math.isnan(b):
        return math.isnan(a) and math.isnan(b)
    return a == b and math.copysign(1.0, a) == math.copysign(1.0, b)


def assert_comps(v, expected):
    got = comps(v)
    assert len(got) == len(expected)
    assert all(same_float(a, b) for a, b in zip(got, expected)), (got, expected)


# ---------------------------------------------------------------------------
# Number-like test doubles


class FloatSub(float):
    def __float__(self):  # never consulted: the stored value is used
        return 99.0


class IntFloatFails(int):
    def __float__(self):
        raise ArithmeticError("conversion refused")


class FormatFails:
    def __format__(self, spec):
        raise LookupError("cannot render")
