// Setting up a class object: what every class of the module shares, the steps some kinds add
// once the class is readied, and the registration each class's unit instantiates.
#pragma once

#include "core/classes.hpp"

namespace kavlen {

// The parts of a class object that every class of the module shares: final, not GC-tracked,
// no instance dict or weak references, instances from and back to the class's free list.
// `__new__` ignores its arguments and runs no initialiser.
template <class Class>
void setup_final_class(PyTypeObject& t, ClassId id) noexcept {
    Py_SET_REFCNT(&t, 1);  // a static class object: the module never releases it
    t.tp_name = describe(id).qualified_name.c_str();
    t.tp_basicsize = sizeof(typename Class::Record);
    t.tp_flags = Py_TPFLAGS_DEFAULT;
    t.tp_new = [](PyTypeObject* cls, PyObject*, PyObject*) noexcept { return Class::free_list.allocate(cls); };
    t.tp_dealloc = [](PyObject* self) noexcept { Class::free_list.release(self); };
}

// Gives the host's wrapper of a slot of a readied class the docstring `text`, through `copy`,
// a description of the slot that the class owns (the host's is shared by every class).
// False with an exception set.
bool attach_docstring(PyTypeObject* type, const char* slot, const char* text, wrapperbase& copy) noexcept;

// Makes the method `name` of a readied class a static method: a builtin function bound to
// nothing that reports this module, wrapped by the host's staticmethod, so that a call on an
// instance never receives it. False with an exception set.
bool make_static_method(PyTypeObject* type, PyObject* name) noexcept;

// The registration of the class `Id`, by its kind: each kind's template specialises this.
template <ClassId Id, ClassKind Kind = describe(Id).kind>
struct ClassUnit;

template <ClassId Id>
const ClassRegistration& registration() noexcept {
    return ClassUnit<Id>::registration;
}

}  // namespace kavlen
