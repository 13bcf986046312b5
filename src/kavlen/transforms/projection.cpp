/*
 * Projects a 2D or 3D float vector through a transform into a newly allocated point; both
 * overloads share one template.
 */
#include "transforms/projection.hpp"
#include "transforms/affine.hpp"

namespace kavlen {

namespace {

// Returns the new point, or nullptr when allocation fails. t must be a transform of dimension N,
// since the record cast checks nothing.
template <int N>
PyObject* project_into_new_point(const py_float (&v)[N], PyObject* t) noexcept {
    auto* point = PointClass<N>::allocate();
    if (point) [[likely]]
        project(TransformClass<N>::record(t)->row, v, point->c);
    return reinterpret_cast<PyObject*>(point);
}

}  // namespace

PyObject* project_onto(const py_float (&v)[2], PyObject* t) noexcept { return project_into_new_point(v, t); }
PyObject* project_onto(const py_float (&v)[3], PyObject* t) noexcept { return project_into_new_point(v, t); }

}  // namespace kavlen
