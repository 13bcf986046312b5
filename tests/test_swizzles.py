"""Swizzle properties of the float vectors Vec2, Vec3, Vec4 and the integer
vectors Vec2i, Vec3i, Vec4i.

Every swizzle word is derived here from the alphabet rule (the class's
component letters, then ``o`` for 0 and ``l`` for 1; words of two to four
letters; words made of ``o`` and ``l`` alone are not swizzles) and the whole
set is walked once per class, so a missing, misplaced or miswired accessor
anywhere in the generated tables shows up. A swizzle's result belongs to the
family of its source.
"""

import math
import types
from itertools import permutations, product

import pytest

from conftest import FLOAT_CLASSES, ROW, VECTORS, Plain, bits, comps, fingerprint, full_name
from kavlen import Vec2, Vec2i, Vec3, Vec3i, Vec4, Vec4i

CLASSES = [row.cls for row in VECTORS]
RESULT_CLASS = {(row.family, row.size): row.cls for row in VECTORS}
SWIZZLE_COUNT = {2: 308, 3: 747, 4: 1520}

# Numerators of the "thirds" source vector: every component is n/3, which is
# not representable as a double, so only a bit-exact copy of the extended
# value reproduces the hash of the expected vector built the same way.
# `o` is 0/3 = +0.0 and `l` is 3/3 = +1.0 exactly.
NUMERATOR = {"x": 1, "y": 2, "z": 4, "w": 5, "o": 0, "l": 3}
# Special source values: all bit patterns are pairwise distinct and distinct
# from the constants, so a wrong component, a lost sign or a canonicalised NaN
# is caught when comparing the bits of each result component.
SPECIAL = {"x": -0.0, "y": -math.nan, "z": -math.inf, "w": math.inf, "o": 0.0, "l": 1.0}
# Integer source components: the 64-bit extremes and two more, pairwise distinct and
# distinct from the constants, copied without any conversion.
INTEGER = {"x": -(2**63), "y": 2**63 - 1, "z": -5, "w": 2**40 + 3, "o": 0, "l": 1}


def swizzle_words(cls):
    alphabet = ROW[cls].letters + "ol"
    return [
        "".join(letters)
        for n in (2, 3, 4)
        for letters in product(alphabet, repeat=n)
        if not set(letters) <= {"o", "l"}
    ]


def settable_words(cls):
    return ["".join(p) for p in permutations(ROW[cls].letters)]


def thirds(cls, numerators=NUMERATOR):
    return cls(*(numerators[c] for c in ROW[cls].letters)) / 3


def source(cls, values=None):
    """A vector whose components tell every letter apart: thirds for floats, the 64-bit
    extremes for integers (or the numerators given, taken as they are)."""
    if ROW[cls].family == "int":
        return cls(*((values or INTEGER)[c] for c in ROW[cls].letters))
    return thirds(cls, values or NUMERATOR)


def result_class(cls, word):
    return RESULT_CLASS[ROW[cls].family, len(word)]


def expected_swizzle(cls, word):
    if ROW[cls].family == "int":
        return result_class(cls, word)(*(INTEGER[c] for c in word))
    return result_class(cls, word)(*(NUMERATOR[c] for c in word)) / 3


def attribute_error(action):
    try:
        action()
    except AttributeError:
        return True
    return False


@pytest.mark.parametrize("cls", CLASSES)
def test_property_table_lists_swizzles_in_alphabet_order(cls):
    words = swizzle_words(cls)
    assert len(words) == SWIZZLE_COUNT[ROW[cls].size]
    properties = [
        name for name, d in cls.__dict__.items() if isinstance(d, types.GetSetDescriptorType)
    ]
    metrics = ["length", "length_sqr"] + (["normalized"] if ROW[cls].family == "float" else [])
    assert properties == [*metrics, *words, *ROW[cls].letters]
    documented = [w for w in words if cls.__dict__[w].__doc__ is not None]
    assert documented == []


@pytest.mark.parametrize("cls", CLASSES)
def test_every_swizzle_reads_exact_copies_and_constants(cls):
    v = source(cls)
    special = cls(*(SPECIAL[c] for c in ROW[cls].letters)) if cls in FLOAT_CLASSES else None
    before = fingerprint(v), special and fingerprint(special)
    failures = []
    for word in swizzle_words(cls):
        r = getattr(v, word)
        if type(r) is not result_class(cls, word):
            failures.append(f"{word}: class {type(r).__name__}")
            continue
        expected = expected_swizzle(cls, word)
        if r is v or r != expected or fingerprint(r) != fingerprint(expected):
            failures.append(f"{word}: {r!r} != {expected!r} (or hash differs)")
        if special is not None:
            s = getattr(special, word)
            got = [bits(getattr(s, c)) for c in "xyzw"[: len(word)]]
            want = [bits(SPECIAL[c]) for c in word]
            if got != want:
                failures.append(f"{word}: special values {s!r}")
    assert failures == []
    assert (fingerprint(v), special and fingerprint(special)) == before


@pytest.mark.parametrize("cls", CLASSES)
def test_only_permutations_of_all_components_are_settable(cls):
    settable = set(settable_words(cls))
    # A value of the right class, with components distinct from the target's.
    donor = source(cls, {"x": 7, "y": 8, "z": 10, "w": 11})
    donor_fingerprint = fingerprint(donor)
    failures = []
    for word in swizzle_words(cls):
        v = source(cls)
        if word in settable:
            setattr(v, word, donor)
            # Letter k names the target of the donor's component k.
            got = [getattr(v, c) for c in word]
            if got != list(comps(donor)):
                failures.append(f"{word}: after assignment {v!r}")
            back = getattr(v, word)
            if back != donor or hash(back) != hash(donor):
                failures.append(f"{word}: does not read back the assigned value exactly")
            after = fingerprint(v)
            setattr(v, word, getattr(v, word))  # assigning its own read changes nothing
            if fingerprint(v) != after:
                failures.append(f"{word}: v.{word} = v.{word} changed v")
            try:
                delattr(v, word)
                failures.append(f"{word}: deletion succeeded")
            except NotImplementedError as e:
                if str(e) != "__del__" or fingerprint(v) != after:
                    failures.append(f"{word}: deletion error {e!r} or value changed")
        else:
            before = fingerprint(v)
            if not attribute_error(lambda: setattr(v, word, cls())):
                failures.append(f"{word}: read-only swizzle accepted an assignment")
            if not attribute_error(lambda: delattr(v, word)):
                failures.append(f"{word}: read-only swizzle accepted deletion")
            if fingerprint(v) != before:
                failures.append(f"{word}: read-only swizzle changed v")
    assert failures == []
    assert fingerprint(donor) == donor_fingerprint


@pytest.mark.parametrize("cls", CLASSES)
def test_names_outside_the_alphabet_rule_are_not_attributes(cls):
    members = set(swizzle_words(cls)) | set(ROW[cls].letters)
    v = cls()
    wrong = []
    # Every word of one to five letters over the largest alphabet: covers the
    # o/l-only words, the letters of a larger class (z, w) and five letters.
    for n in range(1, 6):
        for letters in product("xyzwol", repeat=n):
            word = "".join(letters)
            if hasattr(v, word) != (word in members):
                wrong.append(word)
    wrong += [w.upper() for w in members if hasattr(v, w.upper())]
    wrong += [w.capitalize() for w in members if hasattr(v, w.capitalize())]
    assert wrong == []


@pytest.mark.parametrize("cls", CLASSES)
@pytest.mark.parametrize("name", ["oo", "lool", "o", "xxxxx", "xyzwx"])
def test_assigning_a_non_member_raises_attribute_error(cls, name):
    v = cls()
    with pytest.raises(AttributeError):
        setattr(v, name, cls())
    assert not hasattr(v, name)


@pytest.mark.parametrize("cls", FLOAT_CLASSES)
def test_identity_swizzle_keeps_extended_precision(cls):
    v = cls(*[1] * ROW[cls].size) / 3
    copy = getattr(v, ROW[cls].letters)
    assert copy is not v
    assert copy == v and hash(copy) == hash(v)
    # Rebuilding from the Python floats rounds to double: same value, other hash.
    rebuilt = cls(*comps(v))
    assert rebuilt == v and hash(rebuilt) != hash(v)


@pytest.mark.parametrize("cls, word", [(Vec2, "xyo"), (Vec3, "xyzo")])
def test_swizzle_copy_differs_from_the_double_rounded_value(cls, word):
    v = cls(*[1] * ROW[cls].size) / 3
    longer = getattr(v, word)
    rounded = type(longer)(*comps(v), 0)
    assert (longer - rounded).x == 683 * 2.0**-65


@pytest.mark.parametrize("cls", CLASSES)
def test_swizzle_result_shares_nothing_with_the_source(cls):
    v = source(cls)
    original = comps(v)
    r = v.xy
    assert r is not v.xy
    r.x = 9
    assert comps(v) == original
    v.y = 7
    assert r.y == original[1]


# Self-assignment: the writes happen one by one, each before the next source
# component is read, so the values smear. Rows, by component count: word, result
# from (1, 2, ...).
SELF_ASSIGNMENT = {
    2: {"xy": (1, 2), "yx": (1, 1)},
    3: {
        "xyz": (1, 2, 3), "xzy": (1, 2, 2), "yxz": (1, 1, 3),
        "yzx": (1, 1, 1), "zxy": (2, 1, 1), "zyx": (1, 2, 1),
    },
    4: {
        "xyzw": (1, 2, 3, 4), "xywz": (1, 2, 3, 3), "xzyw": (1, 2, 2, 4),
        "xzwy": (1, 2, 2, 2), "xwyz": (1, 3, 2, 2), "xwzy": (1, 2, 3, 2),
        "yxzw": (1, 1, 3, 4), "yxwz": (1, 1, 3, 3), "yzxw": (1, 1, 1, 4),
        "yzwx": (1, 1, 1, 1), "ywxz": (3, 1, 1, 1), "ywzx": (1, 1, 3, 1),
        "zxyw": (2, 1, 1, 4), "zxwy": (2, 1, 1, 1), "zyxw": (1, 2, 1, 4),
        "zywx": (1, 2, 1, 1), "zwxy": (1, 2, 1, 2), "zwyx": (2, 1, 1, 2),
        "wxyz": (2, 3, 1, 1), "wxzy": (2, 1, 3, 1), "wyxz": (3, 2, 1, 1),
        "wyzx": (1, 2, 3, 1), "wzxy": (2, 1, 2, 1), "wzyx": (1, 2, 2, 1),
    },
}


@pytest.mark.parametrize("cls", CLASSES)
def test_self_assignment_writes_letter_by_letter(cls):
    table = SELF_ASSIGNMENT[ROW[cls].size]
    assert sorted(table) == sorted(settable_words(cls))
    start = tuple(range(1, ROW[cls].size + 1))
    got = {}
    for word in table:
        v = cls(*start)
        setattr(v, word, v)
        got[word] = comps(v)
    scalar = float if ROW[cls].family == "float" else int
    assert got == {w: tuple(map(scalar, r)) for w, r in table.items()}
    assert all(type(c) is scalar for r in got.values() for c in r)


def refused_values(cls):
    n = ROW[cls].size
    others = [c for c in CLASSES if c is not cls]
    return [
        (None, "NoneType"),
        (tuple(range(n)), "tuple"),
        (5, "int"),
        (Plain(), "Plain"),
        *[(other(), full_name(other)) for other in others],
    ]


@pytest.mark.parametrize(
    "cls, value, type_name",
    [(cls, value, name) for cls in CLASSES for value, name in refused_values(cls)],
)
def test_settable_swizzle_accepts_only_its_own_class(cls, value, type_name):
    message = (
        f"Argument 'vec' has incorrect type "
        f"(expected {full_name(cls)}, got {type_name})"
    )
    for word in settable_words(cls):
        v = source(cls)
        before = fingerprint(v)
        with pytest.raises(TypeError) as info:
            setattr(v, word, value)
        assert str(info.value) == message, word
        assert fingerprint(v) == before, word


@pytest.mark.parametrize(
    "cls, foreign",
    [(Vec2, Vec3()), (Vec3, Vec4()), (Vec4, Vec3(1, 2, 3)), (Vec2i, Vec2()), (Vec3i, Vec3()), (Vec4i, Vec3i())],
)
def test_swizzle_descriptor_refuses_other_classes(cls, foreign):
    with pytest.raises(TypeError):
        cls.__dict__["xx"].__get__(foreign)
