// The slots every value class (vector or transform) fills from members of the same names.
#pragma once

#include "core/class_setup.hpp"
#include "core/construction.hpp"

namespace kavlen {

// Fills in the slots every value class (vector or transform) takes from members of the same
// names, once: false when the class is readied already (a retried import finds it so).
template <class Class>
struct ValueClassSlots {
    static bool fill(PyTypeObject& t) noexcept {
        if (t.tp_flags & Py_TPFLAGS_READY) return false;
        setup_final_class<typename Class::Base>(t, Class::Base::id);
        t.tp_init = &Constructor<Class>::tp_init;
        t.tp_repr = &Class::tp_repr;
        t.tp_hash = &Class::tp_hash;
        t.tp_richcompare = &Class::tp_richcompare;
        t.tp_as_number = &Class::number_methods;
        t.tp_as_sequence = &sequence_methods;
        t.tp_as_mapping = &mapping_methods;
        t.tp_methods = Class::methods;
        t.tp_getset = Class::properties.data();
        return true;
    }

    // Items by position (a transform, with no iterator of its own, also iterates through these).
    static inline PySequenceMethods sequence_methods = [] {
        PySequenceMethods m{};
        m.sq_length = &Class::length;
        m.sq_item = &Class::sequence_item;
        return m;
    }();

    static inline PyMappingMethods mapping_methods = {&Class::length, &Class::subscript, &Class::assign_subscript};
};

}  // namespace kavlen
