// The iterator classes: a snapshot of a vector's components and a position.
#pragma once

#include "core/args.hpp"
#include "core/class_setup.hpp"
#include "core/module_state.hpp"
#include "core/members.hpp"
#include "vectors/components.hpp"

namespace kavlen {

template <Family F, int N>
class Iterator : public IteratorClass<F, N> {
public:
    using Base = IteratorClass<F, N>;
    using Record = IteratorRecord<F, N>;
    using Base::id;
    using Base::type;

    // New iterator over a copy of `components`, or nullptr with MemoryError set.
    static PyObject* start(const ScalarOf<F> (&components)[N]) noexcept {
        Record* it = Base::allocate_for_overwrite();
        if (it) [[likely]] {
            std::memcpy(it->c, components, sizeof(components));
            it->index = 0;
        }
        return reinterpret_cast<PyObject*>(it);
    }

    // Fills in the class object before it is readied (once: a retried import finds it ready).
    static PyTypeObject* prepare() noexcept {
        PyTypeObject& t = type;
        if (t.tp_flags & Py_TPFLAGS_READY) return &t;
        setup_final_class<Base>(t, id);
        t.tp_iter = &PyObject_SelfIter;
        t.tp_iternext = entered<id, "__next__", &next>;
        t.tp_methods = methods;
        t.tp_getset = properties.data();
        return &t;
    }

private:
    // The position moves before the value is made; past the end it stays where it is, and the
    // slot returns nothing and raises nothing.
    static Result next(PyObject* self) noexcept {
        auto* it = reinterpret_cast<Record*>(self);
        const int index = it->index;
        if (index < 0 || index >= N) return no_entry;
        it->index = static_cast<int16_t>(index + 1);
        return to_py(it->c[index]);
    }

    // The method form raises StopIteration itself at the end.
    static Result next_method(PyObject* self, PyObject*) noexcept {
        const Result value = next(self);
        if (!value.succeeded() && !PyErr_Occurred()) PyErr_SetNone(PyExc_StopIteration);
        return value;
    }

    static constexpr Signature length_hint_signature{"__length_hint__", Signature::Kind::NoParameters, 0, 0};

    // Its argument errors add no entry.
    static Result length_hint(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept {
        if (!parse_arguments(length_hint_signature, args, nargs, kwnames, nullptr)) return no_entry;
        return new_ref(module_state.constants.vector_sizes[N - 2]);
    }

    static inline PyMethodDef methods[] = {
        method<id, "__next__", &next_method>(METH_NOARGS | METH_COEXIST),
        method<id, "__length_hint__", &length_hint>(METH_FASTCALL | METH_KEYWORDS),
        {nullptr, nullptr, 0, nullptr},
    };

    static constexpr auto make_properties() {
        constexpr auto components = component_properties<id, Record, F, N>();
        std::array<PyGetSetDef, N + 1> table{};
        for (int k = 0; k < N; ++k) table[k] = components[k];
        return table;
    }

    static inline auto properties = make_properties();
};

template <ClassId Id>
struct ClassUnit<Id, ClassKind::Iterator> {
    using Class = Iterator<describe(Id).family, describe(Id).size>;
    static constexpr ClassRegistration registration{&Class::prepare};
};

}  // namespace kavlen
