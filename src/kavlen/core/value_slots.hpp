// The slots every value class (vector or transform) fills from members of the same names.
#pragma once

#include "core/class_setup.hpp"
#include "core/construction.hpp"
#include "core/members.hpp"

namespace kavlen {

// Fills in the slots every value class (vector or transform) takes from members of the same
// names, once: false when the class is readied already (a retried import finds it so).
template <class Class>
struct ValueClassSlots {
    static constexpr ClassId id = Class::id;

    // Deletion is refused before the key is looked at, without an entry.
    static Status assign_subscript(PyObject* self, PyObject* key, PyObject* value) noexcept {
        if (!value) {
            subscript_delete_error(self);
            return no_entry;
        }
        return Class::assign_item(self, key, value);
    }

    static bool fill(PyTypeObject& t) noexcept {
        if (t.tp_flags & Py_TPFLAGS_READY) return false;
        setup_final_class<typename Class::Base>(t, id);
        t.tp_init = &Constructor<Class>::tp_init;
        t.tp_repr = entered<id, "__repr__", &Class::repr>;
        t.tp_hash = &Class::tp_hash;
        t.tp_richcompare = &Class::tp_richcompare;
        t.tp_as_number = &Class::number_methods;
        t.tp_as_sequence = &sequence_methods;
        t.tp_as_mapping = &mapping_methods;
        t.tp_methods = Class::methods;
        t.tp_getset = Class::properties.data();
        return true;
    }

    // Items by position (a transform, with no iterator of its own, also iterates through
    // these); both item reads show as __getitem__.
    static inline PySequenceMethods sequence_methods = [] {
        PySequenceMethods m{};
        m.sq_length = &Class::length;
        m.sq_item = entered<id, "__getitem__", &Class::sequence_item>;
        return m;
    }();

    static inline PyMappingMethods mapping_methods = {
        &Class::length,
        entered<id, "__getitem__", &Class::subscript>,
        entered<id, "__setitem__", &assign_subscript>,
    };
};

}  // namespace kavlen
