// Instance records of the vector and iterator classes, and the class objects that own them.
// Transforms read them too: they map, return and take float vectors.
#pragma once

#include <cstddef>

#include "core/classes.hpp"
#include "core/freelist.hpp"

namespace kavlen {

template <Family F, int N>
struct VectorRecord {
    PyObject_HEAD
    ScalarOf<F> c[N];  // x, y, z, w in declaration order
};

template <Family F, int N>
struct IteratorRecord {
    PyObject_HEAD
    ScalarOf<F> c[N];
    int16_t index;  // next component; any other value means exhausted
};

using Vec2Record = VectorRecord<Family::Float, 2>;
static_assert(offsetof(Vec2Record, c) == sizeof(PyObject));
static_assert(sizeof(Vec2Record) == 48);
static_assert(sizeof(VectorRecord<Family::Int, 3>) == 40);

inline constexpr int vector_free_list_capacity = 4096;
// Iterators rarely outlive one loop or unpacking; a handful covers nesting.
inline constexpr int iterator_free_list_capacity = 8;

// The class object, free list and allocation of one vector class, usable from every unit
// (swizzles and constructors create and accept vectors of other sizes and families).
template <Family F, int N>
struct VectorClass {
    static_assert(N >= 2 && N <= 4);
    using Scalar = ScalarOf<F>;
    using Record = VectorRecord<F, N>;
    static constexpr Family family = F;
    static constexpr int size = N;
    static constexpr ClassId id = vector_class_id(F, N);

    static constinit inline PyTypeObject& type = class_type(id);
    static inline FreeList<Record, vector_free_list_capacity> free_list;

    // New reference to a zero vector, or nullptr with MemoryError set.
    static Record* allocate() noexcept { return reinterpret_cast<Record*>(free_list.allocate_own(&type)); }
    // For a result whose every component the caller writes at once.
    static Record* allocate_for_overwrite() noexcept {
        return reinterpret_cast<Record*>(free_list.allocate_own_for_overwrite(&type));
    }
    static bool is_exact(PyObject* o) noexcept { return Py_TYPE(o) == &type; }
    static Record* record(PyObject* o) noexcept { return reinterpret_cast<Record*>(o); }
};

template <Family F, int N>
struct IteratorClass {
    using Record = IteratorRecord<F, N>;
    static constexpr ClassId id = iterator_class_id(F, N);
    static constinit inline PyTypeObject& type = class_type(id);
    static inline FreeList<Record, iterator_free_list_capacity> free_list;
};

}  // namespace kavlen
