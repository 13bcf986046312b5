// Instance records of the transform classes, their class objects and allocation. Vectors read
// them too: a vector times a transform is the vector's own operation.
#pragma once

#include <cstddef>

#include "records/vector_record.hpp"

namespace kavlen {

// The affine map p -> p.x * row[0] + p.y * row[1] (+ p.z * row[2]) + row[N]: N axes, then
// the origin. Field order xx, xy, [xz,] yx, yy, ..., ox, oy[, oz] is the declaration order
// that hashing, equality, is_close and pickled states walk.
template <int N>
using Rows = py_float[N + 1][N];

template <int N>
struct TransformRecord {
    PyObject_HEAD
    Rows<N> row;
};

static_assert(offsetof(TransformRecord<2>, row) == sizeof(PyObject));
static_assert(sizeof(TransformRecord<2>) == 16 + 6 * 16 && sizeof(TransformRecord<3>) == 16 + 12 * 16);

// Composition and the copying edits make short-lived transforms; recycling their records skips
// the allocator once warm.
inline constexpr int transform_free_list_capacity = 1024;

template <int N>
struct TransformClass : ClassObject<TransformRecord<N>, transform_class_id(N), transform_free_list_capacity> {
    static constexpr int field_count = N * (N + 1);
};

// The float vector a transform of dimension N maps.
template <int N>
using PointClass = VectorClass<Family::Float, N>;

}  // namespace kavlen
