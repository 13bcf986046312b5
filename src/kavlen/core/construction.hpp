// The constructor entry points every value class shares, and its fast path.
#pragma once

#include "core/args.hpp"
#include "core/classes.hpp"
#include "core/convert.hpp"

namespace kavlen {

enum class FastPath { NotTaken, Done, Failed };

// One exact number per field (a float or an int; for the integer family an int only): only the
// all-numbers form fits, so no matching is needed. Every type is checked before the first
// conversion, as in the full dispatch.
template <Family F, int Count>
FastPath from_exact_numbers(PyObject* const* args, ScalarOf<F> (&values)[Count]) noexcept {
    for (int k = 0; k < Count; ++k) {
        if (is_plain_number<F>(args[k])) [[likely]] continue;
        if (!PyLong_CheckExact(args[k])) return FastPath::NotTaken;
    }
    for (int k = 0; k < Count; ++k) {
        const auto value = number_from<F>(args[k]);
        if (!value) return FastPath::Failed;
        values[k] = *value;
    }
    return FastPath::Done;
}

// __init__, and calling the class (allocation and __init__ in one step, without an argument
// tuple), for a class of up to `Class::positions` positional arguments and no keywords.
// `Class::initialise(record, args, nargs)` writes every field or, failing, none, so a new
// instance needs no clearing first.
template <class Class>
struct Constructor {
    static constexpr Signature signature{"__init__", Signature::Kind::PositionalOnly, 0, Class::positions,
                                         Class::positions};

    static int tp_init(PyObject* self, PyObject* args, PyObject* kwargs) noexcept {
        if (!reject_keyword_dict("__init__", kwargs)) return -1;
        PyObject* slots[Class::positions];
        PyObject* const* items = &PyTuple_GET_ITEM(args, 0);
        const Py_ssize_t nargs = PyTuple_GET_SIZE(args);
        if (!parse_arguments(signature, items, nargs, nullptr, slots)) return -1;
        return Class::initialise(Class::record(self), items, nargs);
    }

    static PyObject* vectorcall(PyObject* cls, PyObject* const* args, size_t nargsf, PyObject* kwnames) noexcept {
        const Py_ssize_t nargs = PyVectorcall_NARGS(nargsf);
        PyObject* slots[Class::positions];
        if (kwnames || nargs > Class::positions) [[unlikely]]
            if (!parse_arguments(signature, args, nargs, kwnames, slots)) return nullptr;
        PyObject* self = Class::free_list.allocate_for_overwrite(reinterpret_cast<PyTypeObject*>(cls));
        if (!self) [[unlikely]] return nullptr;
        if (Class::initialise(Class::record(self), args, nargs) < 0) [[unlikely]] {
            Py_DECREF(self);
            return nullptr;
        }
        return self;
    }
};

// Fills in the slots every value class (vector or transform) takes from members of the same
// names, once: false when the class is readied already (a retried import finds it so).
template <class Class>
struct ValueClassSlots {
    static bool fill(PyTypeObject& t) noexcept {
        if (t.tp_flags & Py_TPFLAGS_READY) return false;
        setup_final_class<typename Class::Base>(t, Class::Base::id);
        t.tp_init = &Constructor<Class>::tp_init;
        t.tp_vectorcall = &Constructor<Class>::vectorcall;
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
