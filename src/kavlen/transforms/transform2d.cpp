// Transform2D: the two-dimensional affine transform, with its angle and scale as properties.
#include <cmath>

#include "transforms/transform.hpp"

namespace kavlen {

template <>
struct TransformTraits<2> {
    using Class = Transform<2>;

    static constexpr const char* init_texts[] = {
        "The 2th parameter expected float | int | Vec2 | Transform2D | None, got ",
        "The 3th parameter expected float | int | Vec2 | None, got ",
        "The 4th parameter expected float | int | Vec2 | None, got ",
        "The 5th parameter expected float | int | None, got ",
        "The 6th parameter expected float | int | None, got ",
        "The 7th parameter expected float | int | None, got ",
    };

    // Where the two dimensions part on purpose (stored programs rely on each):
    // translate_ip and translating place the origin where they are told (3D adds to it);
    static constexpr bool translation_adds = false;
    // scale_ip scales the whole image, origin included (3D keeps the origin);
    static constexpr bool scaling_moves_origin = true;
    // rows read exactly, like the properties (3D rounds its rows to double).
    static constexpr bool rows_rounded_to_double = false;

    // Entry K of row I of the adjugate, which becomes axis I of the inverse once divided.
    template <int I, int K>
    static py_float entry(const Rows<2>& t) noexcept {
        return I == K ? t[1 - I][1 - I] : -t[I][K];  // (yy, -xy), (-yx, xx)
    }
    using Adjugate = TransformTraits<2>;

    static py_float determinant(const Rows<2>& t) noexcept { return t[0][0] * t[1][1] - t[0][1] * t[1][0]; }

    static Result rotating(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept;

    static constexpr int rotation_edit_flags = METH_O;
    static Result rotate_ip(PyObject* self, PyObject* rotation) noexcept;
    static Result rotated(PyObject* self, PyObject* rotation) noexcept;

    static Result get_rotation(PyObject* self) noexcept;
    static Status set_rotation(PyObject* self, PyObject* value) noexcept;
    static Result get_scale(PyObject* self) noexcept;
    static Status set_scale(PyObject* self, PyObject* value) noexcept;

    static constexpr std::array<PyGetSetDef, 2> own_properties = {
        property<transform_class_id(2), "rotation", &get_rotation, &set_rotation>(),
        property<transform_class_id(2), "scale", &get_scale, &set_scale>(),
    };
};

namespace {

using Traits2D = TransformTraits<2>;

Rows<2>& rows_of(PyObject* self) noexcept { return Transform<2>::record(self)->row; }

py_float axis_length(const py_float (&axis)[2]) noexcept { return sqrtl(axis[0] * axis[0] + axis[1] * axis[1]); }

// +1 or -1, +0.0 for a zero of either sign, NaN for NaN.
py_float sign_of(py_float d) noexcept {
    if (d > 0) return 1;
    if (d < 0) return -1;
    return d == 0 ? 0 : d;
}

// The length of the y axis, negative when the transform reflects.
py_float signed_scale_y(const Rows<2>& t) noexcept { return sign_of(Traits2D::determinant(t)) * axis_length(t[1]); }

// Keeps the axis's direction and gives it length `value`; a zero axis becomes NaN.
void set_axis_length(py_float (&axis)[2], py_float value) noexcept {
    const py_float factor = value / axis_length(axis);
    axis[0] *= factor;
    axis[1] *= factor;
}

}  // namespace

// rotating(rotation, /, origin=None): a positive angle turns the x axis toward the y axis.
Result Traits2D::rotating(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept {
    static constexpr Signature signature{"rotating", Signature::Kind::Keywords, 1, 2, 1, Class::origin_keyword};
    PyObject* slots[2];
    if (!parse_arguments(signature, args, nargs, kwnames, slots)) return nullptr;
    const auto angle = float_from(slots[0]);  // converted before `origin` is looked at
    if (!angle) return nullptr;
    if (!Class::is_origin(slots[1])) return no_entry;
    py_float s, c;
    sincosl(*angle, &s, &c);
    Rows<2> rows = {{c, s}, {-s, c}, {0, 0}};
    Class::set_origin(rows, slots[1]);
    return Class::make(rows);
}

Result Traits2D::rotate_ip(PyObject* self, PyObject* rotation) noexcept {
    PyObject* const angle[] = {Class::angle_argument(rotation)};
    if (!angle[0]) return nullptr;
    PyObject* result = Class::rotate_by_name(self, angle, 1);
    Py_DECREF(angle[0]);
    return result;
}

Result Traits2D::rotated(PyObject* self, PyObject* rotation) noexcept {
    PyObject* const angle[] = {Class::angle_argument(rotation)};
    if (!angle[0]) return nullptr;
    PyObject* result = Class::edited_copy(self, module_state.names.rotate_ip, angle);
    Py_DECREF(angle[0]);
    return result;
}

Result Traits2D::get_rotation(PyObject* self) noexcept {
    const Rows<2>& t = rows_of(self);
    return to_py_float(atan2l(t[0][1], t[0][0]));
}

// Turns both axes to the angle, keeping their lengths and any reflection; the origin stays.
Status Traits2D::set_rotation(PyObject* self, PyObject* value) noexcept {
    const auto angle = float_from(value);
    if (!angle) return -1;
    Rows<2>& t = rows_of(self);
    const py_float scale_x = axis_length(t[0]);
    const py_float scale_y = signed_scale_y(t);
    py_float s, c;
    sincosl(*angle, &s, &c);
    t[0][0] = c;
    t[0][1] = s;
    t[1][0] = -s;
    t[1][1] = c;
    set_axis_length(t[0], scale_x);
    set_axis_length(t[1], scale_y);
    return 0;
}

// The y scale carries the determinant's sign, so a reflection reads as a negative y scale.
Result Traits2D::get_scale(PyObject* self) noexcept {
    const Rows<2>& t = rows_of(self);
    const py_float scale[2] = {axis_length(t[0]), signed_scale_y(t)};
    return Class::make_point(scale);
}

// Each axis rescaled along its current direction; unlike the getter, the y value is applied as
// given, so writing back a reflection's scale turns its y axis around.
Status Traits2D::set_scale(PyObject* self, PyObject* value) noexcept {
    if (!Class::is_point(value, "value")) return no_entry;
    Rows<2>& t = rows_of(self);
    set_axis_length(t[0], Class::point(value)[0]);
    set_axis_length(t[1], Class::point(value)[1]);
    return 0;
}

template const ClassRegistration& registration<transform_class_id(2)>() noexcept;

}  // namespace kavlen
