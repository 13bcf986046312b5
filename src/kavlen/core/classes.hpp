// The class table: the one place a class of the module is described. Its id, its names, the
// kinds dispatch tells apart and where it registers all follow from its row in
// `value_classes`; code names a class by kind, family and size, and a class missing from the
// table is a compile error there, never a silent default.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

#include "core/common.hpp"

namespace kavlen {

enum class Family : uint8_t { Float, Int };

template <Family F>
using ScalarOf = std::conditional_t<F == Family::Float, py_float, py_int>;

enum class ClassKind : uint8_t { Vector, Iterator, Transform };

struct ValueClass {
    std::string_view name;
    ClassKind kind;  // Vector or Transform; every vector class brings its iterator class
    Family family;
    int size;  // components of a vector, dimension of a transform
};

// In registration order, which is part of the module's contract; each vector class is
// registered with its iterator class right after it.
inline constexpr ValueClass value_classes[] = {
    {"Vec2", ClassKind::Vector, Family::Float, 2},
    {"Vec3", ClassKind::Vector, Family::Float, 3},
    {"Vec4", ClassKind::Vector, Family::Float, 4},
    {"Vec2i", ClassKind::Vector, Family::Int, 2},
    {"Vec3i", ClassKind::Vector, Family::Int, 3},
    {"Vec4i", ClassKind::Vector, Family::Int, 4},
    {"Transform2D", ClassKind::Transform, Family::Float, 2},
    {"Transform3D", ClassKind::Transform, Family::Float, 3},
};

// A text held by value, so that derived names and messages are built at compile time.
template <std::size_t Capacity>
struct FixedText {
    char text[Capacity] = {};

    constexpr FixedText() = default;
    constexpr FixedText(std::initializer_list<std::string_view> pieces) {
        std::size_t next = 0;
        for (std::string_view piece : pieces)
            for (char c : piece) text[next++] = c;
        if (next >= Capacity) throw "the text does not fit";
    }
    constexpr const char* c_str() const { return text; }
    constexpr std::string_view view() const { return text; }
};

using FixedName = FixedText<48>;

inline constexpr std::string_view module_name = "kavlen._kavlen";

struct ClassDescription {
    FixedName name;            // "Vec2", "_Vec2iterator"
    FixedName qualified_name;  // "kavlen._kavlen.Vec2"
    FixedName unpickle_name;   // "__pyx_unpickle_Vec2": part of the stored pickle format
    ClassKind kind;
    Family family;
    int size;
};

inline constexpr int class_count = [] {
    int count = 0;
    for (const ValueClass& c : value_classes) count += c.kind == ClassKind::Vector ? 2 : 1;
    return count;
}();

inline constexpr auto class_descriptions = [] {
    std::array<ClassDescription, class_count> table{};
    int next = 0;
    const auto add = [&](FixedName name, ClassKind kind, const ValueClass& c) {
        table[next++] = {name, {module_name, ".", name.view()}, {"__pyx_unpickle_", name.view()}, kind, c.family, c.size};
    };
    for (const ValueClass& c : value_classes) {
        add({c.name}, c.kind, c);
        if (c.kind == ClassKind::Vector) add({"_", c.name, "iterator"}, ClassKind::Iterator, c);
    }
    return table;
}();

// A class's place in registration order: the index of its class object, of its constants
// in the module state and of its pickling entries.
enum class ClassId : uint8_t {};

constexpr int index_of(ClassId id) { return static_cast<int>(id); }
constexpr const ClassDescription& describe(ClassId id) { return class_descriptions[index_of(id)]; }

// Two rows of one kind, family and size would be one class to every lookup below.
constexpr bool rows_are_distinct() {
    for (std::size_t i = 0; i < std::size(value_classes); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (value_classes[i].kind == value_classes[j].kind && value_classes[i].family == value_classes[j].family &&
                value_classes[i].size == value_classes[j].size)
                return false;
    return true;
}
static_assert(rows_are_distinct(), "two rows of value_classes share a kind, family and size");

// The fields of a class's instances: a vector's components, an iterator's and its position,
// a transform's axes and origin.
constexpr int field_count(const ClassDescription& c) {
    switch (c.kind) {
        case ClassKind::Vector: return c.size;
        case ClassKind::Iterator: return c.size + 1;
        case ClassKind::Transform: return c.size * (c.size + 1);
    }
    return 0;
}

// The most fields of any class (Transform3D's twelve): the room a constructor's positions and
// a pickled state take at most.
inline constexpr int max_fields = [] {
    int most = 0;
    for (const ClassDescription& c : class_descriptions) most = std::max(most, field_count(c));
    return most;
}();

constexpr ClassId find_class(ClassKind kind, Family family, int size) {
    for (int i = 0; i < class_count; ++i) {
        const ClassDescription& c = class_descriptions[i];
        if (c.kind == kind && c.family == family && c.size == size) return static_cast<ClassId>(i);
    }
    throw "no such class in value_classes";
}
constexpr ClassId vector_class_id(Family family, int size) { return find_class(ClassKind::Vector, family, size); }
constexpr ClassId iterator_class_id(Family family, int size) { return find_class(ClassKind::Iterator, family, size); }
constexpr ClassId transform_class_id(int dimension) {
    return find_class(ClassKind::Transform, Family::Float, dimension);
}

static_assert(describe(iterator_class_id(Family::Int, 3)).name.view() == "_Vec3iiterator");
static_assert(describe(transform_class_id(3)).qualified_name.view() == "kavlen._kavlen.Transform3D");

// Every class object of the module, in registration order: one array, so that the class of any
// object is found with one range test (see `class_of`).
inline PyTypeObject class_types[class_count] = {};

constexpr PyTypeObject& class_type(ClassId id) noexcept { return class_types[index_of(id)]; }

// The module class `o` is an exact instance of, or -1. The classes are final, so exactness suffices.
inline int class_of(PyObject* o) noexcept {
    const auto offset = reinterpret_cast<std::uintptr_t>(Py_TYPE(o)) - reinterpret_cast<std::uintptr_t>(class_types);
    return offset < sizeof(class_types) ? static_cast<int>(offset / sizeof(PyTypeObject)) : -1;
}

// How the module frame registers one class, supplied by the class's own unit.
struct ClassRegistration {
    // Fills in the class object (once: a retried import finds it ready) and creates the
    // class's texts in the module state; the class object, or nullptr with an exception set.
    PyTypeObject* (*prepare)() noexcept;
    // Once the class is readied: what the host's readying step made that the class amends
    // (the operator docstrings of the vector classes). False with an exception set.
    bool (*readied)(PyTypeObject*) noexcept = nullptr;
    // Once every class is bound: the steps that come after registration (the static
    // constructors of the transforms). False with an exception set.
    bool (*completed)(PyTypeObject*) noexcept = nullptr;
};

// Defined generically where the kinds' templates are, and instantiated by each class's unit
// for its ids: a class whose unit does not is an undefined symbol, not a silent default.
template <ClassId Id>
const ClassRegistration& registration() noexcept;

}  // namespace kavlen
