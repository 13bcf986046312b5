"""The extension module's frame: what the import leaves behind, the class
properties every class shares, and the import-time rules (one module object
per process, one interpreter per process, required builtins).

Anything that needs an interpreter in which the module has not been imported
yet runs in a child process.
"""

import builtins
import gc
import importlib
import importlib.util
import json
import os
import subprocess
import sys
import textwrap
import types
import weakref

import pytest

import kavlen
from conftest import EVERY_CLASS, VECTORS
from kavlen import Vec2, Vec3, _kavlen

MODULE = "kavlen._kavlen"
PACKAGE_DIR = os.path.dirname(_kavlen.__file__)
# The class objects of the tests' class table: every class with its iterator class right
# after it, in registration order.
CLASS_OBJECTS = [row.cls for row in EVERY_CLASS]
CLASS_NAMES = [cls.__name__ for cls in CLASS_OBJECTS]


def instances():
    """An instance of every class, in the order of CLASS_OBJECTS."""
    for row in EVERY_CLASS:
        yield iter(row.vector()) if row.is_iterator else row.cls()


def run_child(code):
    """Run `code` in a fresh interpreter that finds the same kavlen package."""
    env = dict(os.environ)
    root = os.path.dirname(PACKAGE_DIR)
    env["PYTHONPATH"] = os.pathsep.join(p for p in (root, env.get("PYTHONPATH")) if p)
    return subprocess.run(
        [sys.executable, "-c", textwrap.dedent(code)],
        env=env, capture_output=True, text=True, timeout=60,
    )


def child_json(code):
    done = run_child(code)
    assert done.returncode == 0, done.stderr
    return json.loads(done.stdout.strip().splitlines()[-1])


# --- what the import leaves behind -----------------------------------------

def test_module_attributes():
    assert _kavlen.__doc__ is None
    assert _kavlen.__builtins__ is builtins
    assert _kavlen.__name__ == MODULE
    assert kavlen._kavlen is _kavlen and sys.modules[MODULE] is _kavlen
    # The classes are bound in registration order.
    assert [k for k in vars(_kavlen) if k in CLASS_NAMES] == CLASS_NAMES


def test_module_attributes_copied_from_the_spec():
    spec = _kavlen.__spec__
    assert _kavlen.__file__ == spec.origin
    assert _kavlen.__loader__ is spec.loader
    assert _kavlen.__package__ == "kavlen"
    # An extension module is no package: the create step gives it no __path__.
    assert not hasattr(_kavlen, "__path__")


def test_class_table_covers_every_class_the_module_exports():
    # A class the table misses escapes every test tabled over it; a row the module no longer
    # exports tests nothing real.
    exported = {value for value in vars(_kavlen).values() if isinstance(value, type)}
    tabled = {row.cls for row in EVERY_CLASS}
    untabled = sorted(cls.__name__ for cls in exported - tabled)
    unexported = sorted(cls.__name__ for cls in tabled - exported)
    assert not untabled, f"classes that {MODULE} exports but conftest's EVERY_CLASS has no row for: {untabled}"
    assert not unexported, f"rows of conftest's EVERY_CLASS whose class {MODULE} does not export: {unexported}"


@pytest.mark.parametrize("cls", CLASS_OBJECTS, ids=CLASS_NAMES)
def test_class_names_and_module(cls):
    assert cls.__module__ == MODULE
    assert cls.__name__ == cls.__qualname__
    assert getattr(_kavlen, cls.__name__) is cls


def test_import_leaves_the_host_operator_docstrings_alone():
    # The operator texts go on the module's own copies of the slot descriptions: written
    # into the shared ones, they would show on every other type's wrapper as well.
    before, after = child_json("""
    import _testcapi, json
    wrappers = [int.__or__, set.__or__, int.__xor__, _testcapi.matmulType.__matmul__]
    before = [w.__doc__ for w in wrappers]
    import kavlen._kavlen
    print(json.dumps([before, [w.__doc__ for w in wrappers]]))
    """)
    assert after == before


# --- what each class dictionary holds -------------------------------------

# Besides its properties: the slot wrappers of the slots a vector class sets, its methods and
# its pickling methods. Attribute lookup and assignment are the host's generic ones, so no
# __getattribute__, __setattr__ or __delattr__ of the class's own.
VECTOR_ENTRIES = {
    "__doc__", "__new__", "__init__", "__repr__", "__hash__", "__iter__",
    "__eq__", "__ne__", "__lt__", "__le__", "__gt__", "__ge__", "__bool__",
    "__add__", "__sub__", "__mul__", "__truediv__", "__radd__", "__rsub__", "__rmul__", "__rtruediv__",
    "__iadd__", "__isub__", "__imul__", "__itruediv__", "__pos__", "__neg__",
    "__matmul__", "__rmatmul__", "__or__", "__ror__",
    "__len__", "__getitem__", "__setitem__", "__delitem__",
    "is_close", "distance_to", "distance_sqr_to", "__reduce__", "__setstate__",
}
ITERATOR_ENTRIES = {"__doc__", "__new__", "__iter__", "__next__", "__length_hint__", "__reduce__", "__setstate__"}


def non_property_entries(cls):
    return {name for name, value in vars(cls).items() if not isinstance(value, types.GetSetDescriptorType)}


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_vector_class_dictionaries_hold_exactly_their_entries(row):
    cross = {"__xor__", "__rxor__"} if row.cross else set()
    assert non_property_entries(row.cls) == VECTOR_ENTRIES | cross
    assert non_property_entries(row.iterator) == ITERATOR_ENTRIES
    for cls in (row.cls, row.iterator):
        assert cls.__getattribute__ is object.__getattribute__
        assert cls.__setattr__ is object.__setattr__
        assert cls.__delattr__ is object.__delattr__


@pytest.mark.parametrize("row", VECTORS, ids=str)
def test_object_setattr_and_delattr_reach_the_component_properties(row):
    v = row.cls()
    object.__setattr__(v, "x", 5)
    assert v.x == 5
    object.__setattr__(v, row.letters[::-1], row.cls(*range(1, row.size + 1)))  # a settable swizzle
    assert v[0] == row.size
    with pytest.raises(NotImplementedError) as info:
        object.__delattr__(v, "x")
    assert info.value.args == ("__del__",)
    with pytest.raises(AttributeError):
        object.__setattr__(v, "nope", 1)
    it = iter(v)
    object.__setattr__(it, "x", 7)
    assert next(it) == 7


# --- every class is final, immutable and outside the cyclic GC ------------

@pytest.mark.parametrize("cls", CLASS_OBJECTS, ids=CLASS_NAMES)
def test_class_cannot_be_subclassed(cls):
    with pytest.raises(TypeError):
        type("Sub", (cls,), {})


@pytest.mark.parametrize("cls", CLASS_OBJECTS, ids=CLASS_NAMES)
def test_class_attributes_cannot_be_set_or_deleted(cls):
    existing = next(iter(cls.__dict__))
    original = cls.__dict__[existing]
    with pytest.raises(TypeError):
        cls.extra = 1
    with pytest.raises(TypeError):
        setattr(cls, existing, None)
    with pytest.raises(TypeError):
        delattr(cls, existing)
    assert not hasattr(cls, "extra")
    assert cls.__dict__[existing] is original


@pytest.mark.parametrize("obj", list(instances()), ids=CLASS_NAMES)
def test_instances_have_no_dict_weakref_or_gc_tracking(obj):
    assert not hasattr(obj, "__dict__")
    with pytest.raises(AttributeError):
        obj.extra = 1
    with pytest.raises(TypeError):
        weakref.ref(obj)
    assert not gc.is_tracked(obj)


# --- one module object per process -----------------------------------------

def test_import_after_removal_from_sys_modules_gives_the_same_module():
    del sys.modules[MODULE]
    try:
        again = importlib.import_module(MODULE)
    finally:
        sys.modules[MODULE] = _kavlen
    assert again is _kavlen
    assert again.Vec2 is Vec2


def test_reload_keeps_module_and_classes():
    classes = {name: getattr(_kavlen, name) for name in CLASS_NAMES}
    assert importlib.reload(_kavlen) is _kavlen
    assert {name: getattr(_kavlen, name) for name in CLASS_NAMES} == classes
    assert Vec2(1, 2) + 1 == Vec2(2, 3)


def test_module_from_a_fresh_spec_is_the_loaded_module():
    spec = importlib.util.find_spec(MODULE)
    module = importlib.util.module_from_spec(spec)
    assert module is _kavlen
    spec.loader.exec_module(module)  # executing the loaded module again is harmless
    assert module.Vec3 is Vec3


# Builds a spec for the extension without importing the kavlen package (whose
# __init__ would import the extension).
FIND_SPEC = f"""
    import importlib, importlib.machinery, importlib.util, json, sys
    def fresh_spec():
        return importlib.machinery.PathFinder.find_spec({MODULE!r}, [{PACKAGE_DIR!r}])
"""


def test_second_module_object_cannot_be_executed():
    result = child_json(FIND_SPEC + """
    first = importlib.util.module_from_spec(fresh_spec())
    second = importlib.util.module_from_spec(fresh_spec())
    distinct = first is not second
    first.__spec__.loader.exec_module(first)
    registered = sys.modules.get("kavlen._kavlen") is first
    try:
        second.__spec__.loader.exec_module(second)
        error = None
    except RuntimeError as e:
        error = str(e)
    imported = importlib.import_module("kavlen._kavlen")
    print(json.dumps([distinct, registered, error,
                      imported is first, hasattr(second, "Vec2")]))
    """)
    distinct, registered, error, import_finds_first, second_filled = result
    assert distinct
    assert registered
    assert error == (
        "Module '_kavlen' has already been imported. Re-initialisation is not supported."
    )
    assert import_finds_first
    assert not second_filled


INTERPRETER_CHANGE = (
    "ImportError: Interpreter change detected - "
    "this module can only be loaded into one interpreter per process."
)


def test_sub_interpreter_import_fails_after_main_interpreter():
    done = run_child("""
    import _testcapi
    import kavlen._kavlen
    status = _testcapi.run_in_subinterp("import kavlen._kavlen")
    print(status, kavlen._kavlen.Vec2(1, 2))
    """)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == ["-1", "Vec2(1.0,", "2.0)"]
    assert INTERPRETER_CHANGE in done.stderr


def test_main_interpreter_import_fails_after_sub_interpreter():
    result = child_json("""
    import _testcapi, json
    status = _testcapi.run_in_subinterp("import kavlen._kavlen")
    try:
        import kavlen._kavlen
        error = None
    except ImportError as e:
        error = "ImportError: " + str(e)
    print(json.dumps([status, error]))
    """)
    assert result == [0, INTERPRETER_CHANGE]


# --- required builtins -----------------------------------------------------

@pytest.mark.parametrize(
    "deleted, reported",
    [
        (["StopIteration"], "StopIteration"),
        (["staticmethod"], "staticmethod"),
        (["TypeError"], "TypeError"),
        (["KeyError"], "KeyError"),
        (["IndexError"], "IndexError"),
        # Looked up in the order staticmethod, TypeError, KeyError,
        # StopIteration, IndexError: the first missing one is reported.
        (["IndexError", "StopIteration"], "StopIteration"),
        (["IndexError", "KeyError", "TypeError", "staticmethod"], "staticmethod"),
    ],
)
def test_import_without_a_required_builtin_fails(deleted, reported):
    # The builtins are missing only while the module executes, so that the
    # import machinery's own Python code cannot trip over them first.
    result = child_json(FIND_SPEC + f"""
    import builtins
    module = importlib.util.module_from_spec(fresh_spec())
    saved = {{name: builtins.__dict__.pop(name) for name in {deleted!r}}}
    try:
        module.__spec__.loader.exec_module(module)
        outcome = None
    except BaseException as e:
        outcome = [type(e).__name__, str(e)]
    finally:
        builtins.__dict__.update(saved)
    # With the builtins back, a later import succeeds.
    sys.modules.pop("kavlen._kavlen", None)
    import kavlen._kavlen
    m = kavlen._kavlen
    print(json.dumps([outcome, repr(m.Vec2(1, 2) + 1), type(m.Transform2D.__dict__["rotating"]).__name__,
                      repr(m.Transform3D().translating(m.Vec3(1, 2, 3)).origin)]))
    """)
    outcome, *later = result
    assert outcome == ["NameError", f"name '{reported}' is not defined"]
    assert later == ["Vec2(2.0, 3.0)", "staticmethod", "Vec3(1.0, 2.0, 3.0)"]


@pytest.mark.parametrize(
    "replacement, raised",
    [
        # An exception class in its place is cached and raised, as the module always did.
        ("type('MyTypeError', (TypeError,), {})", "MyTypeError"),
        # Anything else would make every later error a SystemError: the host's own is raised.
        ("42", "TypeError"),
        ("None", "TypeError"),
        ("TypeError()", "TypeError"),
    ],
)
def test_replaced_type_error_builtin(replacement, raised):
    result = child_json(f"""
    import builtins, json
    builtins.TypeError = {replacement}
    import kavlen._kavlen as K
    try:
        K.Vec2(1, 2) + "text"
    except BaseException as e:
        outcome = [type(e).__name__, str(e)]
    print(json.dumps(outcome))
    """)
    assert result == [raised, "The 2th parameter expected Vec2 | float | int, got text"]


# --- the create step copies attributes of whatever spec it is given -------

def test_create_step_copies_spec_attributes():
    result = child_json(FIND_SPEC + """
    path = fresh_spec().origin
    loader = importlib.machinery.ExtensionFileLoader("kavlen._kavlen", path)

    class Spec:
        # The create step reads loader, origin, parent and
        # submodule_search_locations in this order; reading `loader` hides
        # `origin` afterwards (the host itself needs the path to load the
        # library before the create step runs).
        name = "kavlen._kavlen"
        parent = "kavlen"
        submodule_search_locations = None
        origin_after_loader = "keep"
        def __init__(self, **attrs):
            self.__dict__.update(attrs)
            self.hidden = False
        @property
        def loader(self):
            self.hidden = True
            return loader
        @property
        def origin(self):
            if not self.hidden or self.origin_after_loader == "keep":
                return path
            if self.origin_after_loader == "none":
                return None
            raise AttributeError("origin")

    def attrs(**spec_attrs):
        module = loader.create_module(Spec(**spec_attrs))
        keys = ("__file__", "__package__", "__path__")
        return {k: module.__dict__[k] for k in keys if k in module.__dict__} | {
            "loader_ok": module.__loader__ is loader}

    out = {
        "plain": attrs(),
        "search": attrs(submodule_search_locations=["/nowhere"]),
        "origin_none": attrs(origin_after_loader="none"),
        "origin_missing": attrs(origin_after_loader="missing"),
        "parent_none": attrs(parent=None),
    }
    print(json.dumps([out, path]))
    """)
    out, path = result
    assert out["plain"] == {"__file__": path, "__package__": "kavlen", "loader_ok": True}
    assert out["search"]["__path__"] == ["/nowhere"]
    assert out["origin_none"]["__file__"] is None
    assert "__file__" not in out["origin_missing"]
    assert out["parent_none"]["__package__"] is None
