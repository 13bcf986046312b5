// The constructor entry points every value class shares, and its fast path.
#pragma once

#include "core/args.hpp"
#include "core/classes.hpp"
#include "core/convert.hpp"
#include "core/traceback.hpp"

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

// __init__ of a class of up to `Class::positions` positional arguments and no keywords.
// `Class::initialise(record, args, nargs)` writes every field or, failing, none.
template <class Class>
struct Constructor {
    static constexpr Signature signature{"__init__", Signature::Kind::PositionalOnly, 0, Class::positions,
                                         Class::positions};

    static int tp_init(PyObject* self, PyObject* args, PyObject* kwargs) noexcept {
        const Py_ssize_t nargs = PyTuple_GET_SIZE(args);
        PyObject* const* items = &PyTuple_GET_ITEM(args, 0);
        if ((kwargs && PyDict_GET_SIZE(kwargs)) || nargs > Class::positions) [[unlikely]]
            return argument_error(items, nargs, kwargs);
        if (Class::initialise(Class::record(self), items, nargs) < 0) [[unlikely]]
            return failed_status(Class::entry("__init__"));
        return 0;
    }

private:
    // A keyword is reported before the count, whatever the positional arguments are.
    [[gnu::cold, gnu::noinline]] static int argument_error(PyObject* const* items, Py_ssize_t nargs,
                                                           PyObject* kwargs) noexcept {
        PyObject* slots[Class::positions];
        if (reject_keyword_dict(signature.name, kwargs)) parse_arguments(signature, items, nargs, nullptr, slots);
        return failed_status(Class::entry("__init__"));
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
