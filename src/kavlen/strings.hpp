// The string table, cached constants and cached builtins, created once by the exec step, and
// the module namespace it fills.
#pragma once

#include "core/classes.hpp"

namespace kavlen {

// The texts one vector class shows in its messages.
struct VectorTexts {
    PyObject* index_range;  // "Vec2 index out of range: "
    PyObject* init[4];      // constructor positions 2, 3, ...
    PyObject* operand;      // + - / and every in-place form
    PyObject* multiply;     // * where a transform is also accepted; else null and `operand` serves
};

struct Strings {
    PyObject* empty;  // format spec of the overload error
    PyObject* comma;  // ", "
    PyObject* close;  // ")"

    PyObject *repr_vec2, *repr_vec3, *repr_vec4, *repr_vec2i, *repr_vec3i, *repr_vec4i;
    PyObject *transform_x, *transform_y, *transform_z, *transform_o;

    VectorTexts vec2, vec3, vec4, vec2i, vec3i, vec4i;

    // Positional overload texts of the transforms (index 0 is position 2).
    PyObject* init_transform2d[6];
    PyObject* init_transform3d[12];
    PyObject *call_transform2d, *call_transform3d;

    PyObject* checksum_mismatch[pickle_layout_count];  // a format of the checksum given

    // Identifiers (interned), by class.
    PyObject* class_names[class_count];
    PyObject* unpickle_names[class_count];
    PyObject *module_name, *staticmethod, *TypeError, *KeyError, *StopIteration, *IndexError;
    PyObject *reduce, *setstate, *translating, *rotating, *scaling;
    PyObject *rel_tol, *abs_tol, *origin, *pyx_type, *pyx_checksum, *pyx_state;
    PyObject *x, *y, *z, *w, *imatmul, *translate_ip, *rotate_ip, *scale_ip, *dunder_new, *pickle, *PickleError;
};

struct Constants {
    PyObject* empty_tuple;
    PyObject* small_ints[5];  // 0..4; __length_hint__ answers 2, 3 or 4
    PyObject* checksum_triples[pickle_layout_count];  // the checksums each layout accepts
};

struct Builtins {
    PyObject* builtins_module;
    PyObject* staticmethod;
    PyObject* type_error;
    PyObject* key_error;
    PyObject* index_error;
};

extern Strings strings;
extern Constants constants;
extern Builtins builtins;

// The module's attribute dict while the module is loaded, else null; owned by the module frame.
extern PyObject* module_namespace;

// Creates every entry of the string table; false with an exception set on failure.
bool create_strings() noexcept;
bool create_constants() noexcept;

}  // namespace kavlen
