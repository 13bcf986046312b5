// A vector times a transform: the vector classes' way into the transforms.
#pragma once

#include "transforms/record.hpp"

namespace kavlen {

// Whether `o` is the transform of N dimensions, the one a vector of N components projects onto.
template <int N>
inline bool is_transform(PyObject* o) noexcept {
    return TransformClass<N>::is_exact(o);
}

// v * t: the coordinates of v relative to t's origin, along t's axes, as dot products. `t` must
// be a transform of v's dimension (is_transform). New reference to a Vec2 or Vec3, or nullptr
// with MemoryError set.
PyObject* project_onto(const py_float (&v)[2], PyObject* t) noexcept;
PyObject* project_onto(const py_float (&v)[3], PyObject* t) noexcept;

}  // namespace kavlen
