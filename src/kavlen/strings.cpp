/*
 * Creates the module's cached Python objects and stores them into the global Strings and
 * Constants. These are the strings of a static table, the names and messages derived from the
 * class descriptions and pickle layouts, and a few constants. create_strings handles the table and
 * then calls create_derived_strings, while create_constants runs on its own. Every step skips a
 * slot that already holds an object and stores nothing usable on failure, so calling again after a
 * failure resumes at the first missing slot. Each function returns false with the exception of the
 * failing CPython call left set.
 */
#include "strings.hpp"

#include <cstdio>

namespace kavlen {

// Objects of static storage duration are zero-initialised, so every slot starts null; the skip
// tests below rely on that, and slots without a table row stay null.
Strings strings;
Constants constants;
Builtins builtins;

namespace {

// One row of the string table: the slot that receives the new string, its UTF-8 text, and whether
// the string is interned.
struct Entry {
    PyObject** slot;
    const char* text;
    bool identifier;
};

// Named values for Entry::identifier, so each row reads as Text or Identifier instead of a bare
// bool.
constexpr bool Text = false;
constexpr bool Identifier = true;

// A reference, so each row's slot address points into the global strings and not into a copy.
Strings& s = strings;

// Rows name distinct slots, and their order only decides where a failed run stops. Slots with no
// row keep their zero value: vec4.multiply and vec4i.multiply stay null, as do the init entries
// past a class's last position. The class names, unpickle names and checksum messages have no row;
// create_derived_strings fills them.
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

}  // namespace

// Declared here because the header does not declare it, so create_strings can end by calling it.
bool create_derived_strings() noexcept;

bool create_strings() noexcept {
    for (const Entry& entry : table) {
        if (*entry.slot) continue;  // kept from an earlier, failed import
        // Identifiers are interned, so equal names elsewhere in the interpreter can share this
        // object; texts are ordinary new strings.
        PyObject* str = entry.identifier ? PyUnicode_InternFromString(entry.text) : PyUnicode_FromString(entry.text);
        // Hashing now caches each string's hash in the object, so later dict lookups with it skip
        // that work; a failed hash counts as a failed creation.
        if (!str || PyObject_Hash(str) == -1) {
            // Released rather than stored, so the slot stays null and the next call creates it
            // again; str may already be null here.
            Py_XDECREF(str);
            return false;
        }
        *entry.slot = str;
    }
    // Derived strings are only attempted once every table row exists.
    return create_derived_strings();
}

// Texts and names that follow from the class descriptions and pickle layouts.
bool create_derived_strings() noexcept {
    // Indexed like class_descriptions, so class_names[i] and unpickle_names[i] belong to class i.
    for (int i = 0; i < class_count; ++i) {
        const ClassDescription& c = class_descriptions[i];
        // The assignment sits inside the test: a filled slot is skipped, and a null result is
        // stored, which leaves the slot empty for a later call, and is reported as failure.
        if (!strings.class_names[i] && !(strings.class_names[i] = PyUnicode_InternFromString(c.name.c_str())))
            return false;
        if (!strings.unpickle_names[i] &&
            !(strings.unpickle_names[i] = PyUnicode_InternFromString(c.unpickle_name.c_str())))
            return false;
    }
    // One message per pickle layout, indexed like pickle_layouts and constants.checksum_triples.
    for (int t = 0; t < pickle_layout_count; ++t) {
        if (strings.checksum_mismatch[t]) continue;
        const PickleLayout& layout = pickle_layouts[t];
        // Stays a format: the checksum given is filled in when the error is raised.
        char text[160];
        // %%x comes out as %x, left for the later formatting call; each accepted checksum is
        // printed in hex padded to seven digits, then the layout's field names follow. For
        // checksums 0xabc, 0x1, 0x2 and fields "x, y" the text is Incompatible checksums (0x%x vs
        // (0x0000abc, 0x0000001, 0x0000002) = (x, y)). Longer text is cut to fit the 160 bytes and
        // stays terminated.
        std::snprintf(text, sizeof(text), "Incompatible checksums (0x%%x vs (0x%07lx, 0x%07lx, 0x%07lx) = (%s))",
                      layout.checksums[0], layout.checksums[1], layout.checksums[2], layout.fields);
        if (!(strings.checksum_mismatch[t] = PyUnicode_FromString(text))) return false;
    }
    return true;
}

bool create_constants() noexcept {
    // Same pattern as the strings: a filled slot is kept, and a null result is stored and reported
    // as failure.
    if (!constants.empty_tuple && !(constants.empty_tuple = PyTuple_New(0))) return false;
    // small_ints[i] holds the int i, for i from 0 through 4, matching the array's five entries.
    for (int i = 0; i < 5; ++i)
        if (!constants.small_ints[i] && !(constants.small_ints[i] = PyLong_FromLong(i))) return false;
    // Each layout's three accepted checksums as one tuple of ints, in the order its mismatch
    // message prints them; "(lll)" reads each as a C long.
    for (int t = 0; t < pickle_layout_count; ++t) {
        if (constants.checksum_triples[t]) continue;
        const long* c = pickle_layouts[t].checksums;
        if (!(constants.checksum_triples[t] = Py_BuildValue("(lll)", c[0], c[1], c[2]))) return false;
    }
    return true;
}

}  // namespace kavlen
