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
    size: int  # the number of components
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
    Row(_kavlen.Vec2i, "int", 2, _kavlen._Vec2iiterator),
    Row(_kavlen.Vec3i, "int", 3, _kavlen._Vec3iiterator, cross=True),
    Row(_kavlen.Vec4i, "int", 4, _kavlen._Vec4iiterator),
]
ROW = {row.cls: row for row in CLASSES}
VECTORS = [row for row in CLASSES if row.is_vector]
FLOAT_VECTORS = [row for row in VECTORS if row.family == "float"]
INT_VECTORS = [row for row in VECTORS if row.family == "int"]
# Most vector tests of one family are parametrized by the class itself.
FLOAT_CLASSES = [row.cls for row in FLOAT_VECTORS]
INT_CLASSES = [row.cls for row in INT_VECTORS]
SIZE = {row.cls: row.size for row in CLASSES}


def full_name(cls):
    return f"kavlen._kavlen.{cls.__name__}"


# ---------------------------------------------------------------------------
# Reading and building vectors


def comps(v):
    """The components of a vector, read through its component properties."""
    return tuple(getattr(v, letter) for letter in ROW[type(v)].letters)


def mk(cls, *values):
    """A vector of `cls` from the given leading components (those beyond its size
    dropped), the rest zero."""
    n = SIZE[cls]
    return cls(*(values[:n] + (0,) * (n - len(values))))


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
# 64-bit integer models


def wrap64(n):
    """n reduced modulo 2**64 into the signed 64-bit range."""
    return (n + 2**63) % 2**64 - 2**63


def rotl_ratio(num, i, total):
    """The hash's rotation of field i of `total`: left by 64 // total * i, the right half
    shifted arithmetically, so a negative field smears ones into the top bits."""
    if i == 0:
        return num
    shift = 64 // total * i
    return wrap64(num << shift) | (num >> (64 - shift))


def hash_fold(fields):
    """The hash of a value from its fields as signed 64-bit ints: -1 is taken by errors."""
    h = 0
    for i, field in enumerate(fields):
        h ^= rotl_ratio(field, i, len(fields))
    return -2 if h == -1 else h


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


class IntOnly:
    """Offers only __int__, returning whatever it was given."""

    def __init__(self, value):
        self.value = value

    def __int__(self):
        return self.value


class IndexOnly:
    """Offers only __index__, which integer conversions must refuse."""

    def __index__(self):
        return 1
