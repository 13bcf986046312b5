// The module's runtime state: every object the exec step creates and the classes read while
// the module is loaded (names, message texts, constants, cached builtins, the namespace), in
// one place, so that it is made once per import, and dropped, not released, at the next
// create after its interpreter ended.
#pragma once

#include "core/classes.hpp"

namespace kavlen {

// Interned identifiers. Each has its row in `name_entries` (module_state.cpp), and the build
// checks that every slot has exactly one.
struct Names {
    PyObject* module_name;  // "kavlen._kavlen": what the module's functions report as their module
    PyObject *staticmethod, *TypeError, *KeyError, *StopIteration, *IndexError;
    PyObject *reduce, *setstate, *dunder_new, *pickle, *PickleError;
    PyObject *translating, *rotating, *scaling, *imatmul, *translate_ip, *rotate_ip, *scale_ip;
};

// Texts that several classes show, each with its row in `text_entries`, checked alike.
struct Texts {
    PyObject* empty;  // the format spec the overload error renders a value with
    PyObject *comma, *close;
    PyObject *transform_x, *transform_y, *transform_z, *transform_o;  // the rows of a transform's repr
};

// The last lookup of a class's reconstruction function in the module namespace.
struct FunctionLookup {
    uint64_t namespace_version = 0;  // no dict has version 0, so the first call looks up
    PyObject* found = nullptr;       // borrowed from the namespace; null when the name was absent
};

// What one class shows and keeps. Its own unit fills the texts; the pickling set-up the
// checksums, which the classes of one field layout share.
struct ClassConstants {
    PyObject* name;           // interned: the module attribute
    PyObject* unpickle_name;  // interned: the reconstruction function's module attribute
    PyObject* init[max_fields];  // positional overload texts of __init__, position 2 first
    PyObject* operand;      // + - / and the in-place forms of a vector; a transform's call
    PyObject* multiply;     // * of a vector that also takes a transform
    PyObject* index_range;  // a vector's KeyError
    PyObject* accepted_checksums;  // (SHA-256, SHA-1, MD5) of the layout; the first is the one written
    PyObject* checksum_mismatch;   // a %-format of the checksum given
    FunctionLookup reconstruction;
};

struct Constants {
    PyObject* empty_tuple;
    PyObject* vector_sizes[3];  // 2, 3 and 4: what __length_hint__ answers
};

struct Builtins {
    PyObject* builtins_module;
    PyObject* staticmethod;
    PyObject* type_error;
    PyObject* key_error;
    PyObject* index_error;
};

struct ModuleState {
    PyObject* module;      // the one module object
    PyObject* namespace_;  // its attribute dict
    Names names;
    Texts texts;
    Constants constants;
    Builtins builtins;
    ClassConstants classes[class_count];
};

extern ModuleState module_state;

inline ClassConstants& class_constants(ClassId id) noexcept { return module_state.classes[index_of(id)]; }

// A str in `slot`, interned for an identifier, unless an earlier, failed import left one there.
bool create_text(PyObject*& slot, const char* text, bool identifier = false) noexcept;

// Names, shared texts, constants and the classes' names; false with an exception set.
bool create_module_state() noexcept;

// Drops every reference without releasing it, once the interpreter that owned them is gone.
void forget_module_state() noexcept;

}  // namespace kavlen
