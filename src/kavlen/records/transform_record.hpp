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
struct TransformClass {
    using Record = TransformRecord<N>;
    static constexpr int dimension = N;
    static constexpr int field_count = N * (N + 1);
    static constexpr ClassId id = transform_class_id(N);

    static constinit inline PyTypeObject& type = class_type(id);
    static inline FreeList<Record, transform_free_list_capacity> free_list;

    // New reference to an all-zero transform (not the identity), or nullptr with MemoryError set.
    static Record* allocate() noexcept { return reinterpret_cast<Record*>(free_list.allocate_own(&type)); }
    // For a result whose every field the caller writes at once.
    static Record* allocate_for_overwrite() noexcept {
        return reinterpret_cast<Record*>(free_list.allocate_own_for_overwrite(&type));
    }
    static bool is_exact(PyObject* o) noexcept { return Py_TYPE(o) == &type; }
    static Record* record(PyObject* o) noexcept { return reinterpret_cast<Record*>(o); }
};

// The float vector a transform of dimension N maps.
template <int N>
using PointClass = VectorClass<Family::Float, N>;

}  // namespace kavlen
