// A vector times a transform, which the vector classes compute: the vector's coordinates
// relative to the transform's origin, measured along each of its axes.
#pragma once

#include "records/transform_record.hpp"

namespace kavlen {

// Whether `o` is the transform of N dimensions, the one a vector of N components projects onto.
template <int N>
inline bool is_transform(PyObject* o) noexcept {
    return TransformClass<N>::is_exact(o);
}

// Each coordinate is a dot product in extended precision, summed left to right; the output
// never aliases an input, so no 80-bit store forces an input to be loaded again.
template <int N>
void project(const Rows<N>& __restrict t, const py_float (&__restrict v)[N], py_float (&__restrict out)[N]) noexcept {
    py_float d[N];
    for (int k = 0; k < N; ++k) d[k] = v[k] - t[N][k];
    for (int i = 0; i < N; ++i) {
        py_float sum = d[0] * t[i][0];
        for (int k = 1; k < N; ++k) sum += d[k] * t[i][k];
        out[i] = sum;
    }
}

// v * t for a transform `t` of v's dimension (is_transform): new reference to a Vec2 or Vec3,
// or nullptr with MemoryError set.
template <int N>
PyObject* project_onto(const py_float (&v)[N], PyObject* t) noexcept {
    auto* point = PointClass<N>::allocate_for_overwrite();  // every component is written
    if (point) [[likely]]
        project(TransformClass<N>::record(t)->row, v, point->c);
    return reinterpret_cast<PyObject*>(point);
}

}  // namespace kavlen
