#include "strings.hpp"

namespace kavlen {

Strings strings;
Constants constants;
Builtins builtins;

namespace {

struct Entry {
    PyObject** slot;
    const char* text;
    bool identifier;
};

constexpr bool Text = false;
constexpr bool Identifier = true;

Strings& s = strings;

const Entry table[] = {
    {&s.empty, "", Text},
    {&s.comma, ", ", Text},
    {&s.close, ")", Text},
    {&s.repr_vec2, "Vec2(", Text},
    {&s.repr_vec3, "Vec3(", Text},
    {&s.repr_vec4, "Vec4(", Text},
    {&s.repr_vec2i, "Vec2i(", Text},
    {&s.repr_vec3i, "Vec3i(", Text},
    {&s.repr_vec4i, "Vec4i(", Text},
    {&s.transform_x, "\u23a1X: (", Text},
    {&s.transform_y, ")\n\u23a2Y: (", Text},
    {&s.transform_z, ")\n\u23a2Z: (", Text},
    {&s.transform_o, ")\n\u23a3O: (", Text},
    {&s.vec2.index_range, "Vec2 index out of range: ", Text},
    {&s.vec3.index_range, "Vec3 index out of range: ", Text},
    {&s.vec4.index_range, "Vec4 index out of range: ", Text},
    {&s.vec2i.index_range, "Vec2i index out of range: ", Text},
    {&s.vec3i.index_range, "Vec3i index out of range: ", Text},
    {&s.vec4i.index_range, "Vec4i index out of range: ", Text},

    {&s.vec2.init[0], "The 2th parameter expected float | int | Vec2i | Vec2 | None, got ", Text},
    {&s.vec2.init[1], "The 3th parameter expected float | int | None, got ", Text},
    {&s.vec3.init[0], "The 2th parameter expected float | int | Vec3i | Vec3 | Vec2 | None, got ", Text},
    {&s.vec3.init[1], "The 3th parameter expected Vec2 | float | int | None, got ", Text},
    {&s.vec3.init[2], "The 4th parameter expected float | int | None, got ", Text},
    {&s.vec4.init[0], "The 2th parameter expected float | int | Vec4i | Vec4 | Vec2 | Vec3 | None, got ", Text},
    {&s.vec4.init[1], "The 3th parameter expected Vec3 | Vec2 | float | int | None, got ", Text},
    {&s.vec4.init[2], "The 4th parameter expected Vec2 | float | int | None, got ", Text},
    {&s.vec4.init[3], "The 5th parameter expected float | int | None, got ", Text},
    {&s.vec2i.init[0], "The 2th parameter expected int | Vec2 | Vec2i | None, got ", Text},
    {&s.vec2i.init[1], "The 3th parameter expected int | None, got ", Text},
    {&s.vec3i.init[0], "The 2th parameter expected int | Vec3 | Vec3i | Vec2i | None, got ", Text},
    {&s.vec3i.init[1], "The 3th parameter expected Vec2i | int | None, got ", Text},
    {&s.vec3i.init[2], "The 4th parameter expected int | None, got ", Text},
    {&s.vec4i.init[0], "The 2th parameter expected int | Vec4 | Vec4i | Vec2i | Vec3i | None, got ", Text},
    {&s.vec4i.init[1], "The 3th parameter expected Vec3i | Vec2i | int | None, got ", Text},
    {&s.vec4i.init[2], "The 4th parameter expected Vec2i | int | None, got ", Text},
    {&s.vec4i.init[3], "The 5th parameter expected int | None, got ", Text},
    {&s.init_transform2d[0], "The 2th parameter expected float | int | Vec2 | Transform2D | None, got ", Text},
    {&s.init_transform2d[1], "The 3th parameter expected float | int | Vec2 | None, got ", Text},
    {&s.init_transform2d[2], "The 4th parameter expected float | int | Vec2 | None, got ", Text},
    {&s.init_transform2d[3], "The 5th parameter expected float | int | None, got ", Text},
    {&s.init_transform2d[4], "The 6th parameter expected float | int | None, got ", Text},
    {&s.init_transform2d[5], "The 7th parameter expected float | int | None, got ", Text},
    {&s.init_transform3d[0], "The 2th parameter expected float | int | Vec3 | Transform3D | None, got ", Text},
    {&s.init_transform3d[1], "The 3th parameter expected float | int | Vec3 | None, got ", Text},
    {&s.init_transform3d[2], "The 4th parameter expected float | int | Vec3 | None, got ", Text},
    {&s.init_transform3d[3], "The 5th parameter expected float | int | Vec3 | None, got ", Text},
    {&s.init_transform3d[4], "The 6th parameter expected float | int | None, got ", Text},
    {&s.init_transform3d[5], "The 7th parameter expected float | int | None, got ", Text},
    {&s.init_transform3d[6], "The 8th parameter expected float | int | None, got ", Text},
    {&s.init_transform3d[7], "The 9th parameter expected float | int | None, got ", Text},
    {&s.init_transform3d[8], "The 10th parameter expected float | int | None, got ", Text},
    {&s.init_transform3d[9], "The 11th parameter expected float | int | None, got ", Text},
    {&s.init_transform3d[10], "The 12th parameter expected float | int | None, got ", Text},
    {&s.init_transform3d[11], "The 13th parameter expected float | int | None, got ", Text},
    {&s.vec2.operand, "The 2th parameter expected Vec2 | float | int, got ", Text},
    {&s.vec3.operand, "The 2th parameter expected Vec3 | float | int, got ", Text},
    {&s.vec4.operand, "The 2th parameter expected Vec4 | float | int, got ", Text},
    {&s.vec2i.operand, "The 2th parameter expected Vec2i | int, got ", Text},
    {&s.vec3i.operand, "The 2th parameter expected Vec3i | int, got ", Text},
    {&s.vec4i.operand, "The 2th parameter expected Vec4i | int, got ", Text},
    {&s.vec2.multiply, "The 2th parameter expected Vec2 | float | int | Transform2D, got ", Text},
    {&s.vec3.multiply, "The 2th parameter expected Vec3 | float | int | Transform3D, got ", Text},
    {&s.vec2i.multiply, "The 2th parameter expected Vec2i | int | Transform2D, got ", Text},
    {&s.vec3i.multiply, "The 2th parameter expected Vec3i | int | Transform3D, got ", Text},
    {&s.call_transform2d, "The 2th parameter expected Vec2 | Transform2D, got ", Text},
    {&s.call_transform3d, "The 2th parameter expected Vec3 | Transform3D, got ", Text},

    {&s.checksum_mismatch[0], "Incompatible checksums (0x%x vs (0x887fcea, 0x73dec59, 0xc8d1ae9) = (x, y))", Text},
    {&s.checksum_mismatch[1], "Incompatible checksums (0x%x vs (0x11cef95, 0x53b5c68, 0x51bd4fb) = (index, x, y))",
     Text},
    {&s.checksum_mismatch[2], "Incompatible checksums (0x%x vs (0x00d9bf1, 0xa8641f1, 0xa0971f3) = (x, y, z))", Text},
    {&s.checksum_mismatch[3],
     "Incompatible checksums (0x%x vs (0xe15dab8, 0x8f7327b, 0x6bb2e17) = (index, x, y, z))", Text},
    {&s.checksum_mismatch[4], "Incompatible checksums (0x%x vs (0x5da3de2, 0x5ddb5ce, 0x49feeee) = (w, x, y, z))",
     Text},
    {&s.checksum_mismatch[5],
     "Incompatible checksums (0x%x vs (0x8e54669, 0xef871af, 0x9739772) = (index, w, x, y, z))", Text},
    {&s.checksum_mismatch[6],
     "Incompatible checksums (0x%x vs (0x7bd0beb, 0x47a24fb, 0x11833a1) = (ox, oy, xx, xy, yx, yy))", Text},
    {&s.checksum_mismatch[7],
     "Incompatible checksums (0x%x vs (0x85e46da, 0x250495e, 0x1f20a20) = (ox, oy, oz, xx, xy, xz, yx, yy, yz, zx, "
     "zy, zz))",
     Text},

    {&s.class_names[0], "Vec2", Identifier},
    {&s.class_names[1], "_Vec2iterator", Identifier},
    {&s.class_names[2], "Vec3", Identifier},
    {&s.class_names[3], "_Vec3iterator", Identifier},
    {&s.class_names[4], "Vec4", Identifier},
    {&s.class_names[5], "_Vec4iterator", Identifier},
    {&s.class_names[6], "Vec2i", Identifier},
    {&s.class_names[7], "_Vec2iiterator", Identifier},
    {&s.class_names[8], "Vec3i", Identifier},
    {&s.class_names[9], "_Vec3iiterator", Identifier},
    {&s.class_names[10], "Vec4i", Identifier},
    {&s.class_names[11], "_Vec4iiterator", Identifier},
    {&s.class_names[12], "Transform2D", Identifier},
    {&s.class_names[13], "Transform3D", Identifier},
    {&s.unpickle_names[0], "__pyx_unpickle_Vec2", Identifier},
    {&s.unpickle_names[1], "__pyx_unpickle__Vec2iterator", Identifier},
    {&s.unpickle_names[2], "__pyx_unpickle_Vec3", Identifier},
    {&s.unpickle_names[3], "__pyx_unpickle__Vec3iterator", Identifier},
    {&s.unpickle_names[4], "__pyx_unpickle_Vec4", Identifier},
    {&s.unpickle_names[5], "__pyx_unpickle__Vec4iterator", Identifier},
    {&s.unpickle_names[6], "__pyx_unpickle_Vec2i", Identifier},
    {&s.unpickle_names[7], "__pyx_unpickle__Vec2iiterator", Identifier},
    {&s.unpickle_names[8], "__pyx_unpickle_Vec3i", Identifier},
    {&s.unpickle_names[9], "__pyx_unpickle__Vec3iiterator", Identifier},
    {&s.unpickle_names[10], "__pyx_unpickle_Vec4i", Identifier},
    {&s.unpickle_names[11], "__pyx_unpickle__Vec4iiterator", Identifier},
    {&s.unpickle_names[12], "__pyx_unpickle_Transform2D", Identifier},
    {&s.unpickle_names[13], "__pyx_unpickle_Transform3D", Identifier},
    {&s.module_name, "kavlen._kavlen", Identifier},
    {&s.staticmethod, "staticmethod", Identifier},
    {&s.TypeError, "TypeError", Identifier},
    {&s.KeyError, "KeyError", Identifier},
    {&s.StopIteration, "StopIteration", Identifier},
    {&s.IndexError, "IndexError", Identifier},
    {&s.reduce, "__reduce__", Identifier},
    {&s.setstate, "__setstate__", Identifier},
    {&s.translating, "translating", Identifier},
    {&s.rotating, "rotating", Identifier},
    {&s.scaling, "scaling", Identifier},
    {&s.rel_tol, "rel_tol", Identifier},
    {&s.abs_tol, "abs_tol", Identifier},
    {&s.origin, "origin", Identifier},
    {&s.pyx_type, "__pyx_type", Identifier},
    {&s.pyx_checksum, "__pyx_checksum", Identifier},
    {&s.pyx_state, "__pyx_state", Identifier},
    {&s.x, "x", Identifier},
    {&s.y, "y", Identifier},
    {&s.z, "z", Identifier},
    {&s.w, "w", Identifier},
    {&s.imatmul, "__imatmul__", Identifier},
    {&s.translate_ip, "translate_ip", Identifier},
    {&s.rotate_ip, "rotate_ip", Identifier},
    {&s.scale_ip, "scale_ip", Identifier},
    {&s.dunder_new, "__new__", Identifier},
    {&s.pickle, "pickle", Identifier},
    {&s.PickleError, "PickleError", Identifier},
};

// Ascending numeric order; grouped below into one triple per field layout.
constexpr long checksum_values[24] = {
    0x00d9bf1, 0x11833a1, 0x11cef95, 0x1f20a20, 0x250495e, 0x47a24fb, 0x49feeee, 0x51bd4fb,
    0x53b5c68, 0x5da3de2, 0x5ddb5ce, 0x6bb2e17, 0x73dec59, 0x7bd0beb, 0x85e46da, 0x887fcea,
    0x8e54669, 0x8f7327b, 0x9739772, 0xa0971f3, 0xa8641f1, 0xc8d1ae9, 0xe15dab8, 0xef871af,
};

constexpr long checksum_layouts[8][3] = {
    {0x887fcea, 0x73dec59, 0xc8d1ae9},  // Vec2, Vec2i
    {0x11cef95, 0x53b5c68, 0x51bd4fb},  // 2-component iterators
    {0x00d9bf1, 0xa8641f1, 0xa0971f3},  // Vec3, Vec3i
    {0xe15dab8, 0x8f7327b, 0x6bb2e17},  // 3-component iterators
    {0x5da3de2, 0x5ddb5ce, 0x49feeee},  // Vec4, Vec4i
    {0x8e54669, 0xef871af, 0x9739772},  // 4-component iterators
    {0x7bd0beb, 0x47a24fb, 0x11833a1},  // Transform2D
    {0x85e46da, 0x250495e, 0x1f20a20},  // Transform3D
};

PyObject* checksum_object(long value) noexcept {
    for (int i = 0; i < 24; ++i)
        if (checksum_values[i] == value) return constants.checksums[i];
    return nullptr;
}

}  // namespace

bool create_strings() noexcept {
    for (const Entry& entry : table) {
        if (*entry.slot) continue;  // kept from an earlier, failed import
        PyObject* str = entry.identifier ? PyUnicode_InternFromString(entry.text) : PyUnicode_FromString(entry.text);
        if (!str || PyObject_Hash(str) == -1) {
            Py_XDECREF(str);
            return false;
        }
        *entry.slot = str;
    }
    return true;
}

bool create_constants() noexcept {
    if (!constants.empty_tuple && !(constants.empty_tuple = PyTuple_New(0))) return false;
    for (int i = 0; i < 5; ++i)
        if (!constants.small_ints[i] && !(constants.small_ints[i] = PyLong_FromLong(i))) return false;
    for (int i = 0; i < 24; ++i)
        if (!constants.checksums[i] && !(constants.checksums[i] = PyLong_FromLong(checksum_values[i]))) return false;
    for (int t = 0; t < 8; ++t) {
        if (constants.checksum_triples[t]) continue;
        const long* layout = checksum_layouts[t];
        constants.checksum_triples[t] = PyTuple_Pack(3, checksum_object(layout[0]), checksum_object(layout[1]),
                                                     checksum_object(layout[2]));
        if (!constants.checksum_triples[t]) return false;
    }
    return true;
}

}  // namespace kavlen
