// Transform3D: the three-dimensional affine transform, rotated about an axis.
#include <cmath>

#include "transforms/transform.hpp"

namespace kavlen {

template <>
struct TransformTraits<3> {
    using Class = Transform<3>;

    static constexpr const char* init_texts[] = {
        "The 2th parameter expected float | int | Vec3 | Transform3D | None, got ",
        "The 3th parameter expected float | int | Vec3 | None, got ",
        "The 4th parameter expected float | int | Vec3 | None, got ",
        "The 5th parameter expected float | int | Vec3 | None, got ",
        "The 6th parameter expected float | int | None, got ",
        "The 7th parameter expected float | int | None, got ",
        "The 8th parameter expected float | int | None, got ",
        "The 9th parameter expected float | int | None, got ",
        "The 10th parameter expected float | int | None, got ",
        "The 11th parameter expected float | int | None, got ",
        "The 12th parameter expected float | int | None, got ",
        "The 13th parameter expected float | int | None, got ",
    };

    // Where the two dimensions part on purpose (stored programs rely on each):
    // translate_ip adds to the origin, so translating turns a -0.0 into +0.0 (2D sets it);
    static constexpr bool translation_adds = true;
    // scale_ip scales the axes only and keeps the origin (2D scales the origin too);
    static constexpr bool scaling_moves_origin = false;
    // rows read as Python floats set on a Vec3, so rounded to double (the properties and 2D
    // rows are exact).
    static constexpr bool rows_rounded_to_double = true;

    // Entry K of row I of the adjugate (row I becomes axis I of the inverse once divided by the
    // determinant): a * b - c * d over the fields numbered xx = 0, xy = 1, ... zz = 8.
    template <int I, int K>
    static py_float entry(const Rows<3>& t) noexcept {
        static constexpr int terms[3][3][4] = {
            {{4, 8, 5, 7}, {7, 2, 8, 1}, {5, 1, 4, 2}},  // yy zz - yz zy, zy xz - zz xy, yz xy - yy xz
            {{6, 5, 8, 3}, {8, 0, 6, 2}, {2, 3, 5, 0}},  // zx yz - zz yx, zz xx - zx xz, xz yx - yz xx
            {{3, 7, 6, 4}, {1, 6, 0, 7}, {0, 4, 3, 1}},  // yx zy - zx yy, xy zx - xx zy, xx yy - yx xy
        };
        constexpr auto& term = terms[I][K];
        const auto field = [&t](int f) { return t[f / 3][f % 3]; };
        return field(term[0]) * field(term[1]) - field(term[2]) * field(term[3]);
    }
    using Adjugate = TransformTraits<3>;

    // Expanded along the x components, the middle term subtracted (the inverse adds its
    // negation instead, which differs only in the sign of a zero).
    static py_float determinant(const Rows<3>& t) noexcept {
        const auto& [x, y, z, o] = t;
        return ((y[1] * z[2] - y[2] * z[1]) * x[0] - (z[2] * x[1] - z[1] * x[2]) * y[0]) +
               (y[2] * x[1] - y[1] * x[2]) * z[0];
    }

    static Result rotating(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept;

    static constexpr int rotation_edit_flags = METH_FASTCALL | METH_KEYWORDS;
    static Result rotate_ip(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept;
    static Result rotated(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept;

    static constexpr std::array<PyGetSetDef, 0> own_properties = {};
};

namespace {

using Traits3D = TransformTraits<3>;

// The arguments of rotate_ip(axis, angle, /) and rotated, `name` in their errors: the angle
// converted first, then the axis tested. The angle as a Python float (new reference), the axis
// (borrowed) in `axis`; or the failure.
Result rotation_arguments(const char* name, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                          PyObject*& axis) noexcept {
    const Signature signature{name, Signature::Kind::PositionalOnly, 2, 2};
    PyObject* slots[2];
    if (!parse_arguments(signature, args, nargs, kwnames, slots)) return nullptr;
    PyObject* angle = Transform<3>::angle_argument(slots[1]);
    if (!angle) return nullptr;
    if (!Transform<3>::is_point(slots[0], "axis")) {
        Py_DECREF(angle);
        return no_entry;
    }
    axis = slots[0];
    return angle;
}

}  // namespace

// rotating(axis, angle, /, origin=None): the axis is used as given, never normalised; for a
// unit axis this turns by `angle` counter-clockwise seen from the axis's tip. The off-diagonal
// terms are computed in double precision, as stored transforms were made.
Result Traits3D::rotating(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept {
    static constexpr Signature signature{"rotating", Signature::Kind::Keywords, 2, 3, 2, Class::origin_keyword};
    PyObject* slots[3];
    if (!parse_arguments(signature, args, nargs, kwnames, slots)) return nullptr;
    const auto angle = float_from(slots[1]);  // converted before the axis and origin are looked at
    if (!angle) return nullptr;
    if (!Class::is_point(slots[0], "axis") || !Class::is_origin(slots[2])) return no_entry;
    const py_float (&axis)[3] = Class::point(slots[0]);
    py_float s, c;
    sincosl(*angle, &s, &c);
    Rows<3> rows = {};
    for (int i = 0; i < 3; ++i) {
        const py_float square = axis[i] * axis[i];
        rows[i][i] = square + (1 - square) * c;
    }
    const double one_minus_cos = static_cast<double>(1 - c);
    // Axis i's component j and axis j's component i: (a_i a_j) t plus and minus a_k s.
    const auto off_diagonal_pair = [&](int i, int j, int k) {
        const double symmetric = static_cast<double>(axis[i] * axis[j]) * one_minus_cos;
        const double skew = static_cast<double>(axis[k] * s);
        rows[i][j] = symmetric + skew;
        rows[j][i] = symmetric - skew;
    };
    off_diagonal_pair(0, 1, 2);
    off_diagonal_pair(2, 0, 1);
    off_diagonal_pair(1, 2, 0);
    Class::set_origin(rows, slots[2]);
    return Class::make(rows);
}

Result Traits3D::rotate_ip(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept {
    PyObject* axis;
    const Result angle = rotation_arguments("rotate_ip", args, nargs, kwnames, axis);
    if (!angle.succeeded()) return angle;
    PyObject* const arguments[] = {axis, angle.value};
    PyObject* result = Class::rotate_by_name(self, arguments, 2);
    Py_DECREF(angle.value);
    return result;
}

Result Traits3D::rotated(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept {
    PyObject* axis;
    const Result angle = rotation_arguments("rotated", args, nargs, kwnames, axis);
    if (!angle.succeeded()) return angle;
    PyObject* const arguments[] = {axis, angle.value};
    PyObject* result = Class::edited_copy(self, module_state.names.rotate_ip, arguments);
    Py_DECREF(angle.value);
    return result;
}

template const ClassRegistration& registration<transform_class_id(3)>() noexcept;

}  // namespace kavlen
