// The transform class template: every slot, method and property that Transform2D and
// Transform3D share, over the dimension. A class unit supplies its traits: its constructor's
// texts, the adjugate and determinant of its linear part, `rotating` and the rotation edits,
// any properties of its own, and the flags that mark where the two classes deliberately differ.
#pragma once

#include <algorithm>
#include <array>

#include "core/approx.hpp"
#include "core/args.hpp"
#include "core/construction.hpp"
#include "core/dispatch.hpp"
#include "core/errors.hpp"
#include "core/float_repr.hpp"
#include "core/hashing.hpp"
#include "core/members.hpp"
#include "core/module_state.hpp"
#include "core/value_slots.hpp"
#include "records/transform_record.hpp"
#include "transforms/affine.hpp"

namespace kavlen {

template <int N>
struct TransformTraits;  // each class unit specialises this

template <int N>
class Transform : public TransformClass<N> {
public:
    using Base = TransformClass<N>;
    using Traits = TransformTraits<N>;
    using Record = TransformRecord<N>;
    using Point = PointClass<N>;
    using Base::field_count;
    using Base::id;
    using Base::is_exact;
    using Base::record;
    using Base::type;

    // Fills in the class object before it is readied (once: a retried import finds it ready)
    // and makes its texts.
    static PyTypeObject* prepare() noexcept {
        PyTypeObject& t = type;
        if (ValueClassSlots<Transform>::fill(t)) t.tp_call = entered<id, "__call__", &call>;
        ClassConstants& own = class_constants(id);
        for (int k = 0; k < field_count; ++k)
            if (!create_text(own.init[k], Traits::init_texts[k])) return nullptr;
        return create_text(own.operand, call_text.c_str()) ? &t : nullptr;
    }

    // Once every class is registered: the static constructors become static methods.
    static bool completed(PyTypeObject* t) noexcept {
        const Names& names = module_state.names;
        return make_static_method(t, names.translating) && make_static_method(t, names.rotating) &&
               make_static_method(t, names.scaling);
    }

    // ---- what the class units build on ----

    // New transform holding `rows`, or nullptr with MemoryError set.
    static PyObject* make(const Rows<N>& rows) noexcept {
        Record* result = Base::allocate_for_overwrite();
        if (result) [[likely]]
            std::memcpy(result->row, rows, sizeof(rows));
        return reinterpret_cast<PyObject*>(result);
    }

    // New Vec2 or Vec3 holding `c` exactly, or nullptr with MemoryError set.
    static PyObject* make_point(const py_float (&c)[N]) noexcept {
        auto* result = Point::allocate_for_overwrite();  // every component is copied in
        if (result) [[likely]]
            std::memcpy(result->c, c, sizeof(c));
        return reinterpret_cast<PyObject*>(result);
    }

    // The keyword `rotating` and `scaling` take after their positional-only parameters.
    static constexpr const char* origin_keyword[] = {"origin"};

    static bool is_point(PyObject* o, const char* name) noexcept {
        return check_argument_type(o, &Point::type, name);
    }
    static const py_float (&point(PyObject* o) noexcept)[N] { return Point::record(o)->c; }

    // The `origin` of rotating and scaling: a point, or None (given or left out) for zero.
    static bool is_origin(PyObject* o) noexcept { return !o || o == Py_None || is_point(o, "origin"); }
    static void set_origin(Rows<N>& rows, PyObject* origin) noexcept {
        if (origin && origin != Py_None) std::memcpy(rows[N], point(origin), sizeof(rows[N]));
    }

    // An angle argument as the Python float of its double value (new reference), as the edits
    // pass it on to `rotating` and `rotate_ip`; nullptr with the conversion's error.
    static PyObject* angle_argument(PyObject* o) noexcept {
        if (PyFloat_CheckExact(o)) return new_ref(o);
        const double angle = PyFloat_AsDouble(o);
        if (angle == -1.0 && PyErr_Occurred()) return nullptr;
        return PyFloat_FromDouble(angle);
    }

    // rotate_ip: the class's `rotating`, looked up by name and called with `rotating_args`, is
    // composed after self through self's own `__imatmul__`, also looked up by name. That slot
    // tests its operand, so whatever the lookups find, no record is read through a wrong type;
    // a failure of either call leaves self as it was. New reference to self.
    static PyObject* rotate_by_name(PyObject* self, PyObject* const* rotating_args, Py_ssize_t count) noexcept {
        PyObject* rotating = PyObject_GetAttr(reinterpret_cast<PyObject*>(&type), module_state.names.rotating);
        if (!rotating) return nullptr;
        PyObject* rotation = PyObject_Vectorcall(rotating, rotating_args, count, nullptr);
        Py_DECREF(rotating);
        if (!rotation) return nullptr;
        PyObject* const compose_args[] = {self, rotation};
        PyObject* composed = PyObject_VectorcallMethod(module_state.names.imatmul, compose_args, 2, nullptr);
        Py_DECREF(rotation);
        if (!composed) return nullptr;
        Py_DECREF(composed);
        return new_ref(self);
    }

    // The copying edits: a copy of self edited by its own in-place method, looked up by name.
    // New reference to the copy; on any failure the copy is released and self is untouched.
    template <std::size_t Count>
    static PyObject* edited_copy(PyObject* self, PyObject* method, PyObject* const (&args)[Count]) noexcept {
        PyObject* call_args[1 + Count];
        call_args[0] = make(record(self)->row);
        if (!call_args[0]) return nullptr;
        std::copy_n(args, Count, call_args + 1);
        PyObject* result = PyObject_VectorcallMethod(method, call_args, 1 + Count, nullptr);
        if (!result) {
            Py_DECREF(call_args[0]);
            return nullptr;
        }
        Py_DECREF(result);
        return call_args[0];
    }

private:
    static constexpr ArgKind point_kind = kind_of(Point::id);
    static constexpr ArgKind transform_kind = kind_of(id);

    static void set_identity(Rows<N>& rows) noexcept {
        for (int i = 0; i <= N; ++i)
            for (int k = 0; k < N; ++k) rows[i][k] = i == k ? 1 : 0;
    }

    // ---- construction ----

    // p0 decides: N*(N+1) numbers, N axes and an origin, a transform to copy, or nothing.
    enum FormIndex { Numbers, Axes, Copy, Identity };

    static constexpr std::array<Form<field_count>, 4> forms = [] {
        std::array<Form<field_count>, 4> table{};
        std::fill_n(table[Numbers].kinds, field_count, number_argument);
        std::fill_n(table[Axes].kinds, N + 1, point_kind);
        table[Copy] = {transform_kind};
        return table;
    }();
    static_assert(texts_match_forms(forms, Family::Float, Traits::init_texts));

    // __call__ takes a point to map or a transform to compose.
    static constexpr FixedText<96> call_text{"The 2th parameter expected ", describe(Point::id).name.view(), " | ",
                                             describe(id).name.view(), ", got "};

    // One exact float per field, stored as it is read; any other arguments decline.
    static bool initialise_fast(Record* self, PyObject* const* args) noexcept {
        return store_exact_floats<field_count, true>(&self->row[0][0], args);
    }

    static int initialise(Record* self, PyObject* const* args, Py_ssize_t nargs) noexcept {
        if (nargs == field_count) [[likely]] {
            py_float values[field_count];
            const FastPath result = from_exact_numbers<Family::Float>(args, values);
            if (result == FastPath::Done) std::memcpy(self->row, values, sizeof(values));
            if (result != FastPath::NotTaken) return result == FastPath::Done ? 0 : -1;
        }
        // Every position is matched before any number is converted, and the fields are written
        // only after every conversion succeeded.
        ArgKind kinds[field_count];
        switch (match_form(forms, args, nargs, Family::Float, class_constants(id).init, kinds)) {
            case Numbers: {
                py_float values[field_count];
                for (int k = 0; k < field_count; ++k) {
                    const auto value = number_from<Family::Float>(args[k]);
                    if (!value) return -1;
                    values[k] = *value;
                }
                std::memcpy(self->row, values, sizeof(values));
                return 0;
            }
            case Axes:
                for (int i = 0; i <= N; ++i) std::memcpy(self->row[i], point(args[i]), sizeof(self->row[i]));
                return 0;
            case Copy:
                std::memcpy(self->row, record(args[0])->row, sizeof(self->row));
                return 0;
            case Identity:
                set_identity(self->row);
                return 0;
            default:
                return -1;
        }
    }

    friend struct Constructor<Transform>;
    friend struct ValueClassSlots<Transform>;
    static constexpr int positions = field_count;

    // ---- static constructors ----

    // translating(translation, /): the identity translated, as translate_ip would.
    static Result translating(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept {
        static constexpr Signature signature{"translating", Signature::Kind::PositionalOnly, 1, 1};
        PyObject* translation;
        if (!parse_arguments(signature, args, nargs, kwnames, &translation)) return nullptr;
        if (!is_point(translation, "translation")) return no_entry;
        Rows<N> rows;
        set_identity(rows);
        translate(rows, point(translation));
        return make(rows);
    }

    // scaling(scale, /, origin=None): the axes scaled; origin is the translation, not a centre.
    static Result scaling(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept {
        static constexpr Signature signature{"scaling", Signature::Kind::Keywords, 1, 2, 1, origin_keyword};
        PyObject* slots[2];
        if (!parse_arguments(signature, args, nargs, kwnames, slots)) return nullptr;
        if (!is_point(slots[0], "scale") || !is_origin(slots[1])) return no_entry;
        Rows<N> rows = {};
        for (int i = 0; i < N; ++i) rows[i][i] = point(slots[0])[i];
        set_origin(rows, slots[1]);
        return make(rows);
    }

    // ---- mapping, composition, inversion ----

    static PyObject* mapped_point(PyObject* self, PyObject* p) noexcept {
        py_float mapped[N];
        map_point(record(self)->row, point(p), mapped);
        return make_point(mapped);
    }

    // self after other: other applied first.
    static PyObject* composed(PyObject* self, PyObject* other) noexcept {
        Record* result = Base::allocate_for_overwrite();
        if (result) [[likely]]
            compose(record(self)->row, record(other)->row, result->row);
        return reinterpret_cast<PyObject*>(result);
    }

    static Result call(PyObject* self, PyObject* args, PyObject* kwargs) noexcept {
        static constexpr Signature signature{"__call__", Signature::Kind::PositionalOnly, 1, 1};
        if (!reject_keyword_dict("__call__", kwargs)) return nullptr;
        PyObject* p0;
        if (!parse_arguments(signature, &PyTuple_GET_ITEM(args, 0), PyTuple_GET_SIZE(args), nullptr, &p0))
            return nullptr;
        if (Point::is_exact(p0)) return mapped_point(self, p0);
        if (is_exact(p0)) return composed(self, p0);
        return overload_error(class_constants(id).operand, p0);
    }

    // The operators act with the transform on the left only; on the right they decline.
    static Result multiply(PyObject* a, PyObject* b) noexcept {
        if (!is_exact(a)) return not_implemented();
        if (!is_point(b, "other")) return no_entry;
        return mapped_point(a, b);
    }

    static Result matrix_multiply(PyObject* a, PyObject* b) noexcept {
        if (!is_exact(a)) return not_implemented();
        if (!check_argument_type(b, &type, "other")) return no_entry;
        return composed(a, b);
    }

    // t @= u makes t the other way round from t @ u: u after t, so that t's own map runs first.
    // Every old field is read before any is written, so t @= t composes t with its old self.
    static Result matrix_multiply_in_place(PyObject* a, PyObject* b) noexcept {
        if (!is_exact(a)) return not_implemented();
        if (!check_argument_type(b, &type, "other")) return no_entry;
        Rows<N> result;
        compose(record(b)->row, record(a)->row, result);
        std::memcpy(record(a)->row, result, sizeof(result));
        return new_ref(a);
    }

    static Result inverted(PyObject* self) noexcept {
        Record* result = Base::allocate_for_overwrite();
        if (!result) [[unlikely]] return nullptr;
        invert<typename Traits::Adjugate>(record(self)->row, result->row);
        return reinterpret_cast<PyObject*>(result);
    }

    static Result get_determinant(PyObject* self) noexcept {
        return to_py_float(Traits::determinant(record(self)->row));
    }

    // ---- comparison, hash, representation ----

    static const py_float* fields(PyObject* self) noexcept { return &record(self)->row[0][0]; }

    // Fields compare exactly, in extended precision: +0.0 equals -0.0, NaN equals nothing.
    static PyObject* tp_richcompare(PyObject* self, PyObject* other, int op) noexcept {
        if (op != Py_EQ && op != Py_NE) return not_implemented();
        if (!is_exact(other)) return to_py_bool(op == Py_NE);
        bool equal = true;
        for (int k = 0; k < field_count && equal; ++k) equal = fields(self)[k] == fields(other)[k];
        return to_py_bool(equal == (op == Py_EQ));
    }

    static Py_hash_t tp_hash(PyObject* self) noexcept { return hash_fields(fields(self), field_count); }

    // One line per row: "⎡X: (xx, xy)", "⎢Y: (...)", ..., "⎣O: (ox, oy)".
    static Result repr(PyObject* self) noexcept {
        const Texts& texts = module_state.texts;
        PyObject* const labels[] = {texts.transform_x, texts.transform_y, texts.transform_z};
        char text[(N + 1) * (16 + N * 26) + 8];
        char* end = text;
        const auto append = [&end](PyObject* piece) {  // the pieces are ASCII or cached UTF-8
            Py_ssize_t length;
            const char* utf8 = PyUnicode_AsUTF8AndSize(piece, &length);
            if (utf8) end = std::copy_n(utf8, length, end);
            return utf8 != nullptr;
        };
        for (int i = 0; i <= N; ++i) {
            if (!append(i < N ? labels[i] : texts.transform_o)) return nullptr;
            for (int k = 0; k < N; ++k) {
                if (k && !append(texts.comma)) return nullptr;
                end = write_float_repr(end, static_cast<double>(record(self)->row[i][k]));
            }
        }
        if (!append(texts.close)) return nullptr;
        return PyUnicode_FromStringAndSize(text, end - text);
    }

    static Result repr_method(PyObject* self, PyObject*) noexcept { return repr(self); }

    static Result is_close_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept {
        const auto arguments = is_close_arguments(args, nargs, kwnames);
        if (!arguments) [[unlikely]] return nullptr;
        if (!check_argument_type(arguments->other, &type, "other")) return no_entry;
        for (int k = 0; k < field_count; ++k)
            if (!is_close(fields(self)[k], fields(arguments->other)[k], arguments->rel_tol, arguments->abs_tol))
                return new_ref(Py_False);
        return new_ref(Py_True);
    }

    // ---- rows: x axis, y axis, [z axis,] origin ----

    [[gnu::cold, gnu::noinline]] static void row_index_error(int64_t index) noexcept {
        PyObject* key = PyLong_FromLongLong(index);
        if (!key) return;
        PyErr_SetObject(module_state.builtins.index_error, key);
        Py_DECREF(key);
    }

    static bool is_row(int64_t index) noexcept {
        if (index >= 0 && index <= N) [[likely]] return true;
        row_index_error(index);
        return false;
    }

    static Result row(PyObject* self, int64_t index) noexcept {
        if (!is_row(index)) return nullptr;
        if constexpr (Traits::rows_rounded_to_double) {
            py_float rounded[N];
            for (int k = 0; k < N; ++k) rounded[k] = static_cast<double>(record(self)->row[index][k]);
            return make_point(rounded);
        } else {
            return make_point(record(self)->row[index]);
        }
    }

    static Result subscript(PyObject* self, PyObject* key) noexcept {
        const auto index = integer_from<64>(key);
        if (!index) [[unlikely]] return nullptr;
        return row(self, *index);
    }

    // Iterating or unpacking a transform reads its rows here until the IndexError past the last
    // row, which ends the iteration: that one adds no entry, so the end stays cheap.
    static Result sequence_item(PyObject* self, Py_ssize_t index) noexcept {
        if (index > N) [[unlikely]] {
            row_index_error(index);
            return no_entry;
        }
        return row(self, index);
    }

    // The key, then the value, then the range: a wrong value is reported before a wrong key.
    static Status assign_item(PyObject* self, PyObject* key, PyObject* value) noexcept {
        const auto index = integer_from<64>(key);
        if (!index) [[unlikely]] return -1;
        if (!is_point(value, "value")) return no_entry;
        if (!is_row(*index)) [[unlikely]] return -1;
        std::memcpy(record(self)->row[*index], point(value), sizeof(record(self)->row[*index]));
        return 0;
    }

    static Py_ssize_t length(PyObject*) noexcept { return N + 1; }

    // ---- properties ----

    // The axes, then the origin after the last of them.
    static constexpr char row_names[4][7] = {"x", "y", "z", "origin"};

    template <int I>
    static Result get_row(PyObject* self) noexcept {
        return make_point(record(self)->row[I]);
    }

    // Its only failure is the typed parameter's, which adds no entry.
    template <int I>
    static Status set_row(PyObject* self, PyObject* value) noexcept {
        if (!is_point(value, "value")) return no_entry;
        std::memcpy(record(self)->row[I], point(value), sizeof(record(self)->row[I]));
        return 0;
    }

    // ---- edits ----

    static void translate(Rows<N>& rows, const py_float (&translation)[N]) noexcept {
        for (int k = 0; k < N; ++k)
            rows[N][k] = Traits::translation_adds ? rows[N][k] + translation[k] : translation[k];
    }

    static Result translate_ip(PyObject* self, PyObject* translation) noexcept {
        if (!is_point(translation, "translation")) return no_entry;
        translate(record(self)->row, point(translation));
        return new_ref(self);
    }

    static Result scale_ip(PyObject* self, PyObject* scale) noexcept {
        if (!is_point(scale, "scale")) return no_entry;
        constexpr int scaled_rows = Traits::scaling_moves_origin ? N + 1 : N;
        for (int i = 0; i < scaled_rows; ++i)
            for (int k = 0; k < N; ++k) record(self)->row[i][k] *= point(scale)[k];
        return new_ref(self);
    }

    static Result translated(PyObject* self, PyObject* translation) noexcept {
        if (!is_point(translation, "translation")) return no_entry;
        PyObject* const args[] = {translation};
        return edited_copy(self, module_state.names.translate_ip, args);
    }

    static Result scaled(PyObject* self, PyObject* scale) noexcept {
        if (!is_point(scale, "scale")) return no_entry;
        PyObject* const args[] = {scale};
        return edited_copy(self, module_state.names.scale_ip, args);
    }

    // ---- tables ----

    static inline PyNumberMethods number_methods = [] {
        PyNumberMethods m{};
        m.nb_multiply = entered<id, "__mul__", &multiply>;
        m.nb_matrix_multiply = entered<id, "__matmul__", &matrix_multiply>;
        m.nb_inplace_matrix_multiply = entered<id, "__imatmul__", &matrix_multiply_in_place>;
        m.nb_invert = entered<id, "__invert__", &inverted>;
        return m;
    }();

    static inline PyMethodDef methods[] = {
        method<id, "__repr__", &repr_method>(METH_NOARGS | METH_COEXIST),
        method<id, "is_close", &is_close_method>(METH_FASTCALL | METH_KEYWORDS),
        method<id, "translate_ip", &translate_ip>(METH_O),
        method<id, "scale_ip", &scale_ip>(METH_O),
        method<id, "rotate_ip", &Traits::rotate_ip>(Traits::rotation_edit_flags),
        method<id, "translated", &translated>(METH_O),
        method<id, "scaled", &scaled>(METH_O),
        method<id, "rotated", &Traits::rotated>(Traits::rotation_edit_flags),
        // Made static methods when the module registers its classes.
        method<id, "translating", &translating>(METH_FASTCALL | METH_KEYWORDS),
        method<id, "rotating", &Traits::rotating>(METH_FASTCALL | METH_KEYWORDS),
        method<id, "scaling", &scaling>(METH_FASTCALL | METH_KEYWORDS),
        {nullptr, nullptr, 0, nullptr},
    };

    // The axes and the origin, the determinant, then the class's own; the sentinel last.
    static constexpr auto make_properties() {
        constexpr auto own = Traits::own_properties;
        std::array<PyGetSetDef, N + 2 + own.size() + 1> table{};
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((table[I] = property<id, row_names[I < N ? I : 3], &get_row<I>, &set_row<I>>()), ...);
        }(std::make_index_sequence<N + 1>{});
        table[N + 1] = property<id, "determinant", &get_determinant>();
        std::copy(own.begin(), own.end(), table.begin() + N + 2);
        return table;
    }

    static inline auto properties = make_properties();
};

template <ClassId Id>
struct ClassUnit<Id, ClassKind::Transform> {
    using Class = Transform<describe(Id).size>;
    static constexpr ClassRegistration registration{&Class::prepare, nullptr, &Class::completed};
};

}  // namespace kavlen
