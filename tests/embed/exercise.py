"""What each round of reinit.c does with the module it imported: a few calls along the paths
that depend on state the module sets up once (its classes and their slots, the reconstruction
functions pickle finds by name, the code objects behind traceback entries, the iterator
classes). run() returns None when all of them work and raises AssertionError (or whatever the
module raised) on the first that does not.
"""

import pickle
import traceback


def round_trip(obj):
    return pickle.loads(pickle.dumps(obj))


def run(module):
    Vec2, Vec3i, Transform2D = module.Vec2, module.Vec3i, module.Transform2D

    total = Vec2(1, 2) + Vec2(3, 4)
    assert repr(total) == "Vec2(4.0, 6.0)", f"Vec2(1, 2) + Vec2(3, 4) is {total!r}"

    # Pickling: the reconstruction functions are found through the module by name.
    for obj in (Vec2(1, 2) / 3, Vec3i(-(2**63), 2**63 - 1, 7), Transform2D(1, 2, 3, 4, 5, 6)):
        copy = round_trip(obj)
        assert type(copy) is type(obj) and copy == obj and copy is not obj, f"{obj!r} came back as {copy!r}"

    # A transform maps a point, composes and inverts.
    t = Transform2D.translating(Vec2(1, 2))
    assert t(Vec2(3, 4)) == Vec2(4, 6), f"{t!r} maps Vec2(3, 4) to {t(Vec2(3, 4))!r}"
    scaled_then_moved = t @ Transform2D.scaling(Vec2(2, 2))
    assert scaled_then_moved(Vec2(1, 1)) == Vec2(3, 4), f"the composition is {scaled_then_moved!r}"
    assert (~t)(Vec2(4, 6)) == Vec2(3, 4), f"the inverse is {~t!r}"

    # An error path: the message, and the traceback entry named after the failing member.
    try:
        Vec2(1, 2) + "a"
    except TypeError as error:
        message = str(error)
        assert message == "The 2th parameter expected Vec2 | float | int, got a", message
        names = [frame.name for frame in traceback.extract_tb(error.__traceback__)]
        assert names[-1] == "kavlen._kavlen.Vec2.__add__", f"traceback entries {names}"
    else:
        raise AssertionError("Vec2(1, 2) + 'a' raised nothing")

    # An iterator, and its copy going on from where it was.
    it = iter(Vec3i(1, 2, 3))
    assert type(it) is module._Vec3iiterator and next(it) == 1, f"iter(Vec3i(1, 2, 3)) is {it!r}"
    rest = list(round_trip(it))
    assert rest == [2, 3] and list(it) == [2, 3], f"the copy of the iterator went on with {rest}"
