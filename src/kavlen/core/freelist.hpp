// Per-class stacks of released instances.
#pragma once

#include "core/common.hpp"

namespace kavlen {

// Vectors are created by the million as temporaries; recycling their records skips the
// allocator. Entries stay allocated for the life of the process and are zeroed on reuse.
template <class Record, int Capacity>
class FreeList {
public:
    static constexpr int capacity = Capacity;

    // New reference to a zero-filled instance of `type`, or nullptr with MemoryError set.
    PyObject* allocate(PyTypeObject* type) noexcept { return take<true>(type); }

    // The same for a caller that writes every field at once: a reused record is not cleared
    // first (a large record's clearing costs as much as the arithmetic that fills it).
    PyObject* allocate_for_overwrite(PyTypeObject* type) noexcept { return take<false>(type); }

    void release(PyObject* self) noexcept {
        PyTypeObject* type = Py_TYPE(self);
        if (type->tp_basicsize == static_cast<Py_ssize_t>(sizeof(Record)) && count_ < Capacity) [[likely]] {
            entries_[count_++] = reinterpret_cast<Record*>(self);
            return;
        }
        type->tp_free(self);
    }

    int size() const noexcept { return count_; }

private:
    template <bool Clear>
    PyObject* take(PyTypeObject* type) noexcept {
        if (type->tp_basicsize == static_cast<Py_ssize_t>(sizeof(Record)) && count_ > 0) [[likely]] {
            Record* record = entries_[--count_];
            if constexpr (Clear) std::memset(static_cast<void*>(record), 0, sizeof(Record));
            return PyObject_Init(reinterpret_cast<PyObject*>(record), type);
        }
        return type->tp_alloc(type, 0);
    }

    Record* entries_[Capacity] = {};
    int32_t count_ = 0;
};

}  // namespace kavlen
