// Where each field of a class lives, and the order in which its pickled state lists the fields.
// Both follow from the class table: the declared fields from the kind, family and size; the
// state order, and with it the class's pickle layout, from the fields' names.
#pragma once

#include <array>
#include <string_view>

#include "core/classes.hpp"
#include "pickling/layouts.hpp"

namespace kavlen {

// How a field becomes a state item and back: a Python float, a 64-bit int, or the 16-bit
// position of an iterator.
enum class FieldKind : uint8_t { Float, Int, Position };

constexpr std::size_t field_size(FieldKind kind) {
    switch (kind) {
        case FieldKind::Float: return sizeof(py_float);
        case FieldKind::Int: return sizeof(py_int);
        case FieldKind::Position: return sizeof(int16_t);
    }
    return 0;
}

struct StateField {
    uint16_t offset;  // bytes from the start of the instance
    FieldKind kind;
};

// The fields of a class in state order, and the stored layout they make.
struct StateLayout {
    int count = 0;
    StateField fields[max_fields] = {};
    int pickle_layout = -1;  // index into pickle_layouts
};

struct DeclaredField {
    char name[6] = {};
    StateField field{};
};

struct DeclaredFields {
    int count = 0;
    DeclaredField fields[max_fields] = {};

    constexpr void add(std::string_view name, std::size_t offset, FieldKind kind) {
        DeclaredField& f = fields[count++];
        for (std::size_t i = 0; i < name.size(); ++i) f.name[i] = name[i];
        f.field = {static_cast<uint16_t>(offset), kind};
    }

    constexpr int find(std::string_view name) const {
        for (int k = 0; k < count; ++k)
            if (std::string_view(fields[k].name) == name) return k;
        return -1;
    }
};

// The fields of a class in declaration order, as its record lays them out after the object
// header: a vector's components x, y, z, w; an iterator's components, then its position; a
// transform's axes row by row (xx, xy, [xz,] yx, ...), then its origin (ox, oy[, oz]).
constexpr DeclaredFields declared_fields(const ClassDescription& c) {
    constexpr std::string_view axes = "xyz", components = "xyzw";
    constexpr std::size_t header = sizeof(PyObject);
    DeclaredFields declared;
    if (c.kind == ClassKind::Transform) {
        const int n = c.size;
        for (int row = 0; row <= n; ++row)
            for (int column = 0; column < n; ++column) {
                const char name[] = {row < n ? axes[row] : 'o', axes[column]};
                declared.add({name, 2}, header + declared.count * sizeof(py_float), FieldKind::Float);
            }
        return declared;
    }
    const FieldKind kind = c.family == Family::Float ? FieldKind::Float : FieldKind::Int;
    for (int k = 0; k < c.size; ++k) declared.add(components.substr(k, 1), header + k * field_size(kind), kind);
    if (c.kind == ClassKind::Iterator)
        declared.add("index", header + c.size * field_size(kind), FieldKind::Position);
    return declared;
}

// The declared fields in the order of a stored layout's names, when the layout names exactly
// the declared fields in ascending order; else a layout of no fields.
constexpr StateLayout fields_in_layout_order(const DeclaredFields& declared, int pickle_layout) {
    StateLayout layout;
    std::string_view names = pickle_layouts[pickle_layout].fields, previous;
    while (!names.empty()) {
        const std::size_t comma = names.find(", ");
        const std::string_view name = names.substr(0, comma);
        names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 2);
        const int k = declared.find(name);
        if (!(previous < name) || k < 0) return {};
        layout.fields[layout.count++] = declared.fields[k].field;
        previous = name;
    }
    if (layout.count != declared.count) return {};
    layout.pickle_layout = pickle_layout;
    return layout;
}

// The class's fields in state order: those of the stored layout that names them.
constexpr StateLayout state_layout(const ClassDescription& c) {
    const DeclaredFields declared = declared_fields(c);
    for (int t = 0; t < pickle_layout_count; ++t) {
        const StateLayout layout = fields_in_layout_order(declared, t);
        if (layout.pickle_layout >= 0) return layout;
    }
    throw "every class's fields make a stored layout";
}

inline constexpr auto state_layouts = [] {
    std::array<StateLayout, class_count> table{};
    for (int i = 0; i < class_count; ++i) table[i] = state_layout(class_descriptions[i]);
    return table;
}();

constexpr const StateLayout& layout_of(ClassId id) { return state_layouts[index_of(id)]; }

}  // namespace kavlen
