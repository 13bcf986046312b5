// What every class of the module holds beside its record layout: its class object, its free
// list and the allocation and casts that go with them.
#pragma once

#include "core/classes.hpp"
#include "core/freelist.hpp"

namespace kavlen {

template <class R, ClassId Id, int FreeListCapacity>
struct ClassObject {
    using Record = R;
    static constexpr ClassId id = Id;

    static constinit inline PyTypeObject& type = class_type(id);
    static inline FreeList<Record, FreeListCapacity> free_list;

    // New reference to an instance whose every field the caller writes at once, or nullptr
    // with MemoryError set.
    static Record* allocate_for_overwrite() noexcept {
        return reinterpret_cast<Record*>(free_list.allocate_for_overwrite(&type));
    }
    static bool is_exact(PyObject* o) noexcept { return Py_TYPE(o) == &type; }
    static Record* record(PyObject* o) noexcept { return reinterpret_cast<Record*>(o); }
};

}  // namespace kavlen
