// The fourteen classes of the module: one description each, and their class objects.
#pragma once

#include <array>
#include <string_view>

#include "core/common.hpp"

namespace kavlen {

enum class Family : uint8_t { Float, Int };

template <Family F>
using ScalarOf = std::conditional_t<F == Family::Float, py_float, py_int>;

enum class ClassKind : uint8_t { Vector, Iterator, Transform };

// Registration order, which is part of the module's contract.
enum class ClassId : uint8_t {
    Vec2, Vec2Iterator, Vec3, Vec3Iterator, Vec4, Vec4Iterator,
    Vec2i, Vec2iIterator, Vec3i, Vec3iIterator, Vec4i, Vec4iIterator,
    Transform2D, Transform3D,
};
inline constexpr int class_count = 14;

// A class name held by value, so that the derived names can be built at compile time.
struct ClassName {
    char text[32] = {};

    constexpr ClassName() = default;
    constexpr ClassName(std::initializer_list<std::string_view> pieces) {
        std::size_t next = 0;
        for (std::string_view piece : pieces)
            for (char c : piece) text[next++] = c;
    }
    constexpr const char* c_str() const { return text; }
};

// The stored pickle format of one field layout: the checksums it accepts (the first is the one
// written) and its fields in state order.
struct PickleLayout {
    long checksums[3];
    const char* fields;
};

inline constexpr PickleLayout pickle_layouts[] = {
    {{0x887fcea, 0x73dec59, 0xc8d1ae9}, "x, y"},
    {{0x11cef95, 0x53b5c68, 0x51bd4fb}, "index, x, y"},
    {{0x00d9bf1, 0xa8641f1, 0xa0971f3}, "x, y, z"},
    {{0xe15dab8, 0x8f7327b, 0x6bb2e17}, "index, x, y, z"},
    {{0x5da3de2, 0x5ddb5ce, 0x49feeee}, "w, x, y, z"},
    {{0x8e54669, 0xef871af, 0x9739772}, "index, w, x, y, z"},
    {{0x7bd0beb, 0x47a24fb, 0x11833a1}, "ox, oy, xx, xy, yx, yy"},
    {{0x85e46da, 0x250495e, 0x1f20a20}, "ox, oy, oz, xx, xy, xz, yx, yy, yz, zx, zy, zz"},
};
inline constexpr int pickle_layout_count = static_cast<int>(std::size(pickle_layouts));

struct ClassDescription {
    ClassName name;            // "Vec2", "_Vec2iterator"
    ClassName qualified_name;  // "kavlen._kavlen.Vec2"
    ClassName unpickle_name;   // "__pyx_unpickle_Vec2": part of the stored pickle format
    ClassKind kind;
    Family family;
    int size;           // components of a vector or iterator, dimension of a transform
    int pickle_layout;  // index into pickle_layouts
};

// Each vector class is followed by its iterator class, whose name and layout follow from it.
inline constexpr auto class_descriptions = [] {
    struct ValueClass {
        std::string_view name;
        ClassKind kind;
        Family family;
        int size;
    };
    constexpr ValueClass value_classes[] = {
        {"Vec2", ClassKind::Vector, Family::Float, 2},      {"Vec3", ClassKind::Vector, Family::Float, 3},
        {"Vec4", ClassKind::Vector, Family::Float, 4},      {"Vec2i", ClassKind::Vector, Family::Int, 2},
        {"Vec3i", ClassKind::Vector, Family::Int, 3},       {"Vec4i", ClassKind::Vector, Family::Int, 4},
        {"Transform2D", ClassKind::Transform, Family::Float, 2},
        {"Transform3D", ClassKind::Transform, Family::Float, 3},
    };
    constexpr std::string_view module = "kavlen._kavlen.", unpickle = "__pyx_unpickle_";
    std::array<ClassDescription, class_count> table{};
    int next = 0;
    const auto add = [&](ClassName name, ClassKind kind, Family family, int size, int layout) {
        const std::string_view bare = name.c_str();
        table[next++] = {name, {module, bare}, {unpickle, bare}, kind, family, size, layout};
    };
    for (const ValueClass& c : value_classes) {
        if (c.kind == ClassKind::Vector) {
            add({c.name}, c.kind, c.family, c.size, 2 * (c.size - 2));
            add({"_", c.name, "iterator"}, ClassKind::Iterator, c.family, c.size, 2 * (c.size - 2) + 1);
        } else {
            add({c.name}, c.kind, c.family, c.size, 6 + (c.size - 2));
        }
    }
    return table;
}();

constexpr const ClassDescription& describe(ClassId id) { return class_descriptions[static_cast<int>(id)]; }

static_assert(std::string_view(describe(ClassId::Vec3iIterator).name.c_str()) == "_Vec3iiterator");
static_assert(std::string_view(describe(ClassId::Transform3D).qualified_name.c_str()) ==
              "kavlen._kavlen.Transform3D");
static_assert(describe(ClassId::Vec4iIterator).pickle_layout == 5 && describe(ClassId::Transform3D).pickle_layout == 7);

constexpr ClassId vector_class_id(Family family, int size) {
    return static_cast<ClassId>((family == Family::Int ? 6 : 0) + 2 * (size - 2));
}
constexpr ClassId iterator_class_id(Family family, int size) {
    return static_cast<ClassId>(static_cast<int>(vector_class_id(family, size)) + 1);
}
constexpr ClassId transform_class_id(int dimension) { return static_cast<ClassId>(12 + dimension - 2); }

// Every class object of the module, in registration order: one array, so that the class of any
// object is found with one range test (see `class_of`).
inline PyTypeObject class_types[class_count] = {};

constexpr PyTypeObject& class_type(ClassId id) noexcept { return class_types[static_cast<int>(id)]; }

// The module class `o` is an exact instance of, or -1. The classes are final, so exactness suffices.
inline int class_of(PyObject* o) noexcept {
    const auto offset = reinterpret_cast<std::uintptr_t>(Py_TYPE(o)) - reinterpret_cast<std::uintptr_t>(class_types);
    return offset < sizeof(class_types) ? static_cast<int>(offset / sizeof(PyTypeObject)) : -1;
}

// Fills in a class object before it is readied; each class unit defines its own.
template <ClassId>
PyTypeObject* setup_class() noexcept;

// The parts of a class object that every class of the module shares: final, not GC-tracked,
// no instance dict or weak references, instances from and back to the class's free list.
// `__new__` ignores its arguments and runs no initialiser.
template <class Class>
void setup_final_class(PyTypeObject& t, ClassId id) noexcept {
    Py_SET_REFCNT(&t, 1);  // a static class object: the module never releases it
    t.tp_name = describe(id).qualified_name.c_str();
    t.tp_basicsize = sizeof(typename Class::Record);
    t.tp_flags = Py_TPFLAGS_DEFAULT;
    t.tp_new = [](PyTypeObject* cls, PyObject*, PyObject*) noexcept { return Class::free_list.allocate(cls); };
    t.tp_dealloc = [](PyObject* self) noexcept { Class::free_list.release(self); };
}

}  // namespace kavlen
