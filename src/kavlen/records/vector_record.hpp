// Instance records of the vector and iterator classes, and the class objects that own them.
// Transforms read them too: they map, return and take float vectors.
#pragma once

#include <cstddef>

#include "records/class_object.hpp"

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
struct VectorClass : ClassObject<VectorRecord<F, N>, vector_class_id(F, N), vector_free_list_capacity> {
    static_assert(N >= 2 && N <= 4);
    using Scalar = ScalarOf<F>;
    static constexpr Family family = F;
    static constexpr int size = N;
};

template <Family F, int N>
struct IteratorClass : ClassObject<IteratorRecord<F, N>, iterator_class_id(F, N), iterator_free_list_capacity> {};

}  // namespace kavlen
