// The vector class template: every slot, method and property of the six vector classes,
// over the component count and the scalar family. A class unit supplies only its traits (the
// texts of its constructor's positions) and instantiates its registration. What a class offers
// beyond the common surface follows from the family and the size: `normalized` for floats,
// `^` for three components, `* transform` for two and three.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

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
#include "vectors/arithmetic.hpp"
#include "vectors/components.hpp"
#include "vectors/iterator.hpp"
#include "vectors/projection.hpp"
#include "vectors/swizzle.hpp"

namespace kavlen {

// Each class unit specialises this with `init_texts`: the positional overload text of each
// position of its constructor, which must name exactly what the forms take there.
template <Family F, int N>
struct VectorTraits;

// The constructor's forms follow from the family and the size: every split of the components
// into numbers and shorter vectors of the family (the whole being a copy), one number for
// every component, the other family's vector of the same size, and no arguments.
template <Family F, int N>
constexpr auto vector_constructor_forms() {
    constexpr Family other = F == Family::Float ? Family::Int : Family::Float;
    constexpr int splits = 1 << (N - 1);  // bit k set: a part ends after component k
    std::array<Form<N>, splits + 3> forms{};
    for (int cuts = 0; cuts < splits; ++cuts) {
        int pos = 0, part = 1;
        for (int k = 0; k < N; ++k, ++part) {
            if (k < N - 1 && !(cuts >> k & 1)) continue;
            forms[cuts].kinds[pos++] = part == 1 ? number_argument : kind_of(vector_class_id(F, part));
            part = 0;
        }
    }
    forms[splits] = {number_argument};
    forms[splits + 1] = {kind_of(vector_class_id(other, N))};
    forms[splits + 2] = {};
    return forms;
}

template <Family F, int N>
class Vector : public VectorClass<F, N> {
public:
    using Base = VectorClass<F, N>;
    using Traits = VectorTraits<F, N>;
    using Scalar = ScalarOf<F>;
    using Record = VectorRecord<F, N>;
    using Base::id;
    using Base::is_exact;
    using Base::record;
    using Base::type;
    static constexpr bool is_float = F == Family::Float;

    // Fills in the class object before it is readied (once: a retried import finds it ready)
    // and makes its texts.
    static PyTypeObject* prepare() noexcept {
        PyTypeObject& t = type;
        if (ValueClassSlots<Vector>::fill(t)) {
            t.tp_iter = entered<id, "__iter__", &iterate>;
            for (int k = 0; k < swizzle_count<N>; ++k)
                properties[metrics_count + k].get = swizzle_getter(first_swizzle(index_of(id)) + k);
        }
        return create_texts() ? &t : nullptr;
    }

    // The only docstrings of the module: on three operators of the vector classes, each
    // through a slot description of the class's own.
    static bool readied(PyTypeObject* t) noexcept {
        return attach_docstring(t, "__matmul__", "Vector dot product", documented_slots[0]) &&
               (N != 3 || attach_docstring(t, "__xor__", "Vector cross product", documented_slots[1])) &&
               attach_docstring(t, "__or__", "Equivalent to distance_to()", documented_slots[2]);
    }

private:
    static inline wrapperbase documented_slots[3];

    // ---- texts ----

    static constexpr std::string_view name = describe(id).name.view();
    static constexpr std::string_view numbers = is_float ? " | float | int" : " | int";
    static constexpr FixedText<96> operand_text{"The 2th parameter expected ", name, numbers, ", got "};
    // * also takes the transform of the vector's dimension.
    static constexpr FixedText<96> multiply_text = [] {
        if constexpr (N <= 3)
            return FixedText<96>{"The 2th parameter expected ", name, numbers, " | ",
                                 describe(transform_class_id(N)).name.view(), ", got "};
        else
            return operand_text;
    }();
    static constexpr FixedText<64> index_range_text{name, " index out of range: "};

    static bool create_texts() noexcept {
        ClassConstants& own = class_constants(id);
        for (int k = 0; k < N; ++k)
            if (!create_text(own.init[k], Traits::init_texts[k])) return false;
        return create_text(own.operand, operand_text.c_str()) && create_text(own.multiply, multiply_text.c_str()) &&
               create_text(own.index_range, index_range_text.c_str());
    }

    static const ClassConstants& texts() noexcept { return class_constants(id); }

    // ---- allocation ----

    static PyObject* make(const Scalar (&c)[N]) noexcept {
        Record* result = Base::allocate_for_overwrite();  // every component is copied in
        if (result) [[likely]]
            std::memcpy(result->c, c, sizeof(c));
        return reinterpret_cast<PyObject*>(result);
    }

    // ---- construction ----

    static constexpr auto forms = vector_constructor_forms<F, N>();
    static_assert(texts_match_forms(forms, F, Traits::init_texts));

    // A vector part of a form, when it is of class (G, M): its components, converted to this
    // family, into `out`; the number given, or 0 when it is not of that class.
    template <Family G, int M>
    static int copy_part(ArgKind kind, PyObject* o, Scalar* out, int room) noexcept {
        if (kind != kind_of(vector_class_id(G, M))) return 0;
        const auto* source = VectorClass<G, M>::record(o);
        const int count = M < room ? M : room;  // forms never overfill; this keeps the bound visible
        for (int k = 0; k < count; ++k) out[k] = convert_scalar<Scalar>(source->c[k]);
        return count;
    }

    // Writes a constructor argument into `out`; returns the number of components it gave, or -1.
    // The vectors a form takes: this family's up to this size, the other family's of this size.
    static int read_argument(ArgKind kind, PyObject* o, Scalar* out, int room) noexcept {
        if (kind == number_argument) {
            const auto value = number_from<F>(o);
            if (!value) return -1;
            *out = *value;
            return 1;
        }
        constexpr Family other = is_float ? Family::Int : Family::Float;
        return [&]<int... M>(std::integer_sequence<int, M...>) {
            int given = 0;
            ((given = copy_part<F, M + 2>(kind, o, out, room)) || ...);
            return given ? given : copy_part<other, N>(kind, o, out, room);
        }(std::make_integer_sequence<int, N - 1>{});
    }

    // One exact float per component, stored as it is read; any other arguments decline.
    static bool initialise_fast(Record* self, PyObject* const* args) noexcept {
        if constexpr (is_float)
            return store_exact_floats<N>(self->c, args);
        else
            return false;
    }

    static int initialise(Record* self, PyObject* const* args, Py_ssize_t nargs) noexcept {
        if (nargs == N) [[likely]] {
            Scalar values[N];
            const FastPath result = from_exact_numbers<F>(args, values);
            if (result == FastPath::Done) std::memcpy(self->c, values, sizeof(values));
            if (result != FastPath::NotTaken) return result == FastPath::Done ? 0 : -1;
        }
        if (nargs == 1 && is_exact(args[0])) {  // a copy: every class accepts its own vectors
            std::memcpy(self->c, record(args[0])->c, sizeof(self->c));
            return 0;
        }
        return initialise_by_dispatch(self, args, nargs);
    }

    // Overload dispatch: every position is matched before any number is converted, and the
    // fields are written only after every conversion succeeded. Kept out of line so that the
    // fast paths above stay small.
    [[gnu::noinline]] static int initialise_by_dispatch(Record* self, PyObject* const* args, Py_ssize_t nargs) noexcept {
        ArgKind kinds[N];
        if (match_form(forms, args, nargs, F, texts().init, kinds) < 0) return -1;
        Scalar values[N] = {};
        int filled = 0;
        for (int pos = 0; pos < nargs && kinds[pos] != none_argument && filled < N; ++pos) {
            const int given = read_argument(kinds[pos], args[pos], values + filled, N - filled);
            if (given < 0) return -1;
            filled += given;
        }
        if (filled == 1)  // a lone number fills every component
            for (int k = 1; k < N; ++k) values[k] = values[0];
        std::memcpy(self->c, values, sizeof(values));
        return 0;
    }

    friend struct Constructor<Vector>;
    friend struct ValueClassSlots<Vector>;
    static constexpr int positions = N;

    // ---- arithmetic ----

    using Ops = Arithmetic<F>;
    using Math = VectorMath<F, N>;

    // Each operator with its member name, from which its in-place form's and its bodies'
    // traceback entries are named.
    template <MemberName Name, Scalar (*Apply)(Scalar, Scalar) noexcept>
    struct Operator {
        static constexpr std::string_view name{Name.text};
        static constexpr MemberName member = Name;
        static Scalar apply(Scalar a, Scalar b) noexcept { return Apply(a, b); }
    };
    using Add = Operator<"__add__", &Ops::add>;
    using Sub = Operator<"__sub__", &Ops::subtract>;
    using Mul = Operator<"__mul__", &Ops::multiply>;
    using Div = Operator<"__truediv__", &Ops::divide>;

    // "__iadd__" from "__add__".
    template <class Op>
    static constexpr FixedText<16> in_place_name{"__i", Op::name.substr(2)};

    // The overload bodies of an operator, with a vector, a number and a transform, are named
    // after the class and the operator: "Vec3._Vec3___add___0".
    enum class Body { Vector, Number, Transform };

    template <class Op, Body B>
    static constexpr FixedName body_name{"_", name, "_", Op::name, "_", std::string_view("012" + static_cast<int>(B), 1)};

    // A failed allocation inside a body shows the body, then the operator.
    template <class Op, Body B>
    [[gnu::cold, gnu::noinline]] static Result body_failed() noexcept {
        add_traceback_entry({describe(id).qualified_name.c_str(), body_name<Op, B>.c_str(), ""});
        return nullptr;
    }

    // The right operand of + - * /: a vector of this class, or a number, which the float family
    // keeps as a double until it meets the components.
    using Number = NumberOf<F>;
    struct Operand {
        const Scalar* vector;  // the components, or null for a number
        Number number;
    };

    // Any operand but the usual two. A number is never an instance of a vector class, so
    // numbers (an int for a float vector) come first.
    [[gnu::noinline]] static std::optional<Operand> other_operand(PyObject* o, PyObject* error_text) noexcept {
        if (is_number<F>(o)) {
            const auto value = number_from<F>(o);
            if (!value) return std::nullopt;
            return Operand{nullptr, *value};
        }
        if (is_exact(o)) return Operand{record(o)->c, Number{}};
        overload_error(error_text, o);
        return std::nullopt;
    }

    // Every divisor is tested before anything is computed, so a failing division writes nothing.
    template <class Op>
    static bool divisors_allowed(const Operand& b) noexcept {
        if constexpr (std::is_same_v<Op, Div> && !is_float) {
            if (b.vector) {
                for (int k = 0; k < N; ++k)
                    if (!Ops::can_divide_by(b.vector[k])) return zero_division_error();
            } else if (!Ops::can_divide_by(b.number)) {
                return zero_division_error();
            }
        }
        return true;
    }

    // Each result component goes straight to `out`, which may be `a` itself: component k reads
    // only component k of each side.
    template <class Op>
    [[gnu::always_inline]] static void combine(Scalar* out, const Scalar* a, const Operand& b) noexcept {
        const auto each = [&](auto apply) {
            [&]<int... K>(std::integer_sequence<int, K...>) { (apply(K), ...); }(std::make_integer_sequence<int, N>{});
        };
        if (b.vector) {
            each([&](int k) { out[k] = Op::apply(a[k], b.vector[k]); });
        } else {
            const Scalar number = b.number;  // widened once, held in a register
            each([&](int k) { out[k] = Op::apply(a[k], number); });
        }
    }

    static PyObject* operand_error_text() noexcept { return texts().operand; }
    static PyObject* multiply_error_text() noexcept { return texts().multiply; }

    // The operands met most, inline: a vector of the class and the family's plain number (a
    // float, or an int for the integer family). Anything else goes out of line.
    enum class Usual { Operand, Other, Failed };

    [[gnu::always_inline]] static Usual usual_operand(PyObject* o, Operand& out) noexcept {
        if (is_exact(o)) [[likely]] {
            out = {record(o)->c, Number{}};
            return Usual::Operand;
        }
        if constexpr (is_float) {
            if (PyFloat_CheckExact(o)) [[likely]] {
                out = {nullptr, PyFloat_AS_DOUBLE(o)};
                return Usual::Operand;
            }
        } else if (PyLong_CheckExact(o)) [[likely]] {
            const auto value = int64_from(o);
            if (!value) [[unlikely]] return Usual::Failed;
            out = {nullptr, *value};
            return Usual::Operand;
        }
        return Usual::Other;
    }

    // `a op b` makes a new vector; `a op= b` changes `a` and returns it. Every test that can fail
    // (operand, conversion, divisors) comes before the first store, so a failing in-place form
    // leaves the vector as it was.
    enum class Into { New, Left };

    // The slots see the vector on either side; only a vector on the left has an operator.
    template <class Op, Into Kind, PyObject* (*error_text)() = operand_error_text>
    [[gnu::always_inline]] static Result operate(PyObject* a, PyObject* b) noexcept {
        if (!is_exact(a)) return not_implemented();
        Operand other;
        switch (usual_operand(b, other)) {
            case Usual::Operand: [[likely]] return result<Op, Kind>(a, other);
            case Usual::Failed: return nullptr;
            case Usual::Other: break;
        }
        return operate_otherwise<Op, Kind, error_text>(a, b);
    }

    template <class Op, Into Kind, PyObject* (*error_text)()>
    [[gnu::noinline]] static Result operate_otherwise(PyObject* a, PyObject* b) noexcept {
        if constexpr (std::is_same_v<Op, Mul> && Kind == Into::New && N <= 3) {
            if (is_transform<N>(b)) {  // the projection takes float components in any family
                py_float point[N];
                for (int k = 0; k < N; ++k) point[k] = convert_scalar<py_float>(record(a)->c[k]);
                PyObject* projected = project_onto(point, b);
                return projected ? projected : body_failed<Op, Body::Transform>();
            }
        }
        const auto other = other_operand(b, error_text());
        if (!other) return nullptr;
        return result<Op, Kind>(a, *other);
    }

    // A new vector's record need not be cleared first: every component is written.
    template <class Op, Into Kind>
    [[gnu::always_inline]] static Result result(PyObject* a, const Operand& b) noexcept {
        if (!divisors_allowed<Op>(b)) [[unlikely]] return nullptr;
        if constexpr (Kind == Into::Left) {
            combine<Op>(record(a)->c, record(a)->c, b);
            return new_ref(a);
        } else {
            Record* made = Base::allocate_for_overwrite();
            if (!made) [[unlikely]] return b.vector ? body_failed<Op, Body::Vector>() : body_failed<Op, Body::Number>();
            combine<Op>(made->c, record(a)->c, b);
            return reinterpret_cast<PyObject*>(made);
        }
    }

    static Result positive(PyObject* self) noexcept { return make(record(self)->c); }

    static Result negative(PyObject* self) noexcept {
        Scalar c[N];
        for (int k = 0; k < N; ++k) c[k] = Ops::negate(record(self)->c[k]);
        return make(c);
    }

    // Inverted on purpose: the zero vector is true and every other vector false.
    static int truth(PyObject* self) noexcept {
        for (const Scalar c : record(self)->c)
            if (!(c == 0)) return 0;
        return 1;
    }

    // ---- products and metrics ----
    // Dot products and squared lengths stay in the family's scalar (integers wrap); distances
    // and lengths are square roots in extended precision.

    static bool other_is_vector(PyObject* o) noexcept { return check_argument_type(o, &type, "other"); }

    static PyObject* distance(PyObject* a, PyObject* b) noexcept {
        return to_py_float(sqrtl(convert_scalar<py_float>(Math::distance_sqr(record(a)->c, record(b)->c))));
    }

    static Result matmul(PyObject* a, PyObject* b) noexcept {
        if (!is_exact(a)) return not_implemented();
        if (!other_is_vector(b)) return no_entry;
        return to_py(Math::dot(record(a)->c, record(b)->c));
    }

    static Result distance_to(PyObject* self, PyObject* other) noexcept {
        if (!other_is_vector(other)) return no_entry;
        return distance(self, other);
    }

    // A float even for integer vectors.
    static Result distance_sqr_to(PyObject* self, PyObject* other) noexcept {
        if (!other_is_vector(other)) return no_entry;
        return to_py_float(convert_scalar<py_float>(Math::distance_sqr(record(self)->c, record(other)->c)));
    }

    static Result distance_operator(PyObject* a, PyObject* b) noexcept {
        if (!is_exact(a)) return not_implemented();
        if (!other_is_vector(b)) return no_entry;
        return distance(a, b);
    }

    static Result cross(PyObject* a, PyObject* b) noexcept
        requires(N == 3)
    {
        if (!is_exact(a)) return not_implemented();
        if (!other_is_vector(b)) return no_entry;
        Scalar c[N];
        Math::cross(c, record(a)->c, record(b)->c);
        return make(c);
    }

    static Result get_length(PyObject* self) noexcept { return to_py_float(Math::length(record(self)->c)); }

    static Result get_length_sqr(PyObject* self) noexcept { return to_py(Math::dot(record(self)->c, record(self)->c)); }

    static Result get_normalized(PyObject* self) noexcept
        requires(is_float)
    {
        const py_float length = Math::length(record(self)->c);
        Scalar c[N];
        for (int k = 0; k < N; ++k) c[k] = record(self)->c[k] / length;
        return make(c);
    }

    static Result is_close_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept {
        const auto arguments = is_close_arguments(args, nargs, kwnames);
        if (!arguments) [[unlikely]] return nullptr;
        if (!other_is_vector(arguments->other)) return no_entry;
        const py_float tolerance[2] = {arguments->rel_tol, arguments->abs_tol};
        const Scalar* a = record(self)->c;
        const Scalar* b = record(arguments->other)->c;
        for (int k = 0; k < N; ++k) {
            if constexpr (!is_float)
                if (a[k] == b[k]) continue;
            if (!is_close(py_float(a[k]), py_float(b[k]), tolerance[0], tolerance[1])) return new_ref(Py_False);
        }
        return new_ref(Py_True);
    }

    // ---- comparison, hash, representation ----

    // Float components compare as Python numbers: rounded to double first. Components with the
    // same 80 bits, none of them a NaN or an infinity, are equal without an x87 load: that test
    // compares whole slots as bytes and branches once; anything else compares doubles.
    [[gnu::always_inline]] static bool same_finite_bits(const Scalar* a, const Scalar* b) noexcept {
        return same_finite_extended(a, b, std::make_integer_sequence<int, N>{});
    }

    static bool equal(const Scalar* a, const Scalar* b) noexcept {
        if constexpr (is_float) {
            return same_finite_bits(a, b) || equal_as_doubles(a, b);
        } else {
            bool same = true;
            for (int k = 0; k < N; ++k) same &= a[k] == b[k];
            return same;
        }
    }

    // Equal extended values round to equal doubles; -0.0 == 0.0, infinities and NaN land here.
    [[gnu::noinline]] static bool equal_as_doubles(const Scalar* a, const Scalar* b) noexcept {
        for (int k = 0; k < N; ++k)
            if (!(a[k] == b[k] || static_cast<double>(a[k]) == static_cast<double>(b[k]))) return false;
        return true;
    }

    // Two vectors of the class with the same bits first: the classes are final, so nothing
    // else is a vector, and equal operands are what hashing and lookups compare most.
    static PyObject* tp_richcompare(PyObject* self, PyObject* other, int op) noexcept {
        if (is_exact(other) && (op == Py_EQ || op == Py_NE)) [[likely]] {
            if constexpr (is_float) {
                if (same_finite_bits(record(self)->c, record(other)->c)) [[likely]] return to_py_bool(op == Py_EQ);
            } else {
                return to_py_bool(equal(record(self)->c, record(other)->c) == (op == Py_EQ));
            }
        }
        return compare_otherwise(self, other, op);
    }

    // Ordering is declined; an object of another class is unequal.
    [[gnu::noinline]] static PyObject* compare_otherwise(PyObject* self, PyObject* other, int op) noexcept {
        if (op != Py_EQ && op != Py_NE) return not_implemented();
        if (!is_exact(other)) return to_py_bool(op == Py_NE);
        return to_py_bool(equal(record(self)->c, record(other)->c) == (op == Py_EQ));
    }

    static Py_hash_t tp_hash(PyObject* self) noexcept { return hash_fields(record(self)->c, N); }

    static Result repr(PyObject* self) noexcept {
        // "Vec2(" components joined by ", " ")": at most 24 characters per component.
        char text[16 + N * 26];
        char* end = text;
        end = std::copy_n(name.data(), name.size(), end);
        *end++ = '(';
        for (int k = 0; k < N; ++k) {
            if (k) {
                *end++ = ',';
                *end++ = ' ';
            }
            if constexpr (is_float)
                end = write_float_repr(end, static_cast<double>(record(self)->c[k]));
            else
                end = std::to_chars(end, end + 24, record(self)->c[k]).ptr;
        }
        *end++ = ')';
        return PyUnicode_FromStringAndSize(text, end - text);
    }

    static Result repr_method(PyObject* self, PyObject*) noexcept { return repr(self); }

    // ---- item access ----

    [[gnu::cold, gnu::noinline]] static void index_error(int64_t index) noexcept {
        PyObject* message = PyUnicode_FromFormat("%U%lld", texts().index_range, static_cast<long long>(index));
        if (!message) return;
        PyErr_SetObject(module_state.builtins.key_error, message);
        Py_DECREF(message);
    }

    static Result item(PyObject* self, int64_t index) noexcept {
        if (index < 0 || index >= N) [[unlikely]] {
            index_error(index);
            return nullptr;
        }
        return to_py(record(self)->c[index]);
    }

    static Result subscript(PyObject* self, PyObject* key) noexcept {
        const auto index = integer_from<32>(key);
        if (!index) [[unlikely]] return nullptr;
        return item(self, *index);
    }

    static Result sequence_item(PyObject* self, Py_ssize_t index) noexcept {
        if (index < INT32_MIN || index > INT32_MAX) [[unlikely]] {
            PyErr_SetString(PyExc_OverflowError, "value too large to convert to int");
            return nullptr;
        }
        return item(self, index);
    }

    // The key, then the value, then the range.
    static Status assign_item(PyObject* self, PyObject* key, PyObject* value) noexcept {
        const auto index = integer_from<32>(key);
        if (!index) [[unlikely]] return -1;
        const auto converted = assigned_from<F>(value);
        if (!converted) [[unlikely]] return -1;
        if (*index < 0 || *index >= N) [[unlikely]] {
            index_error(*index);
            return -1;
        }
        record(self)->c[*index] = *converted;
        return 0;
    }

    static Py_ssize_t length(PyObject*) noexcept { return N; }

    static Result iterate(PyObject* self) noexcept { return Iterator<F, N>::start(record(self)->c); }

    // ---- tables ----

    static inline PyNumberMethods number_methods = [] {
        PyNumberMethods m{};
        m.nb_add = entered<id, Add::member, &operate<Add, Into::New>>;
        m.nb_subtract = entered<id, Sub::member, &operate<Sub, Into::New>>;
        m.nb_multiply = entered<id, Mul::member, &operate<Mul, Into::New, multiply_error_text>>;
        m.nb_true_divide = entered<id, Div::member, &operate<Div, Into::New>>;
        m.nb_inplace_add = entered<id, in_place_name<Add>.text, &operate<Add, Into::Left>>;
        m.nb_inplace_subtract = entered<id, in_place_name<Sub>.text, &operate<Sub, Into::Left>>;
        m.nb_inplace_multiply = entered<id, in_place_name<Mul>.text, &operate<Mul, Into::Left>>;
        m.nb_inplace_true_divide = entered<id, in_place_name<Div>.text, &operate<Div, Into::Left>>;
        m.nb_positive = entered<id, "__pos__", &positive>;
        m.nb_negative = entered<id, "__neg__", &negative>;
        m.nb_bool = &truth;
        m.nb_matrix_multiply = entered<id, "__matmul__", &matmul>;
        m.nb_or = entered<id, "__or__", &distance_operator>;
        if constexpr (N == 3) m.nb_xor = entered<id, "__xor__", &cross>;
        return m;
    }();

    static inline PyMethodDef methods[] = {
        method<id, "__repr__", &repr_method>(METH_NOARGS | METH_COEXIST),
        method<id, "is_close", &is_close_method>(METH_FASTCALL | METH_KEYWORDS),
        method<id, "distance_to", &distance_to>(METH_O),
        method<id, "distance_sqr_to", &distance_sqr_to>(METH_O),
        {nullptr, nullptr, 0, nullptr},
    };

    static constexpr int metrics_count = is_float ? 3 : 2;

    // length, length_sqr[, normalized]; the swizzles; the components; the sentinel.
    static constexpr auto make_properties() {
        constexpr auto metrics = [] {
            if constexpr (is_float)
                return std::array<PyGetSetDef, 3>{
                    property<id, "length", &get_length>(),
                    property<id, "length_sqr", &get_length_sqr>(),
                    property<id, "normalized", &get_normalized>(),
                };
            else
                return std::array<PyGetSetDef, 2>{
                    property<id, "length", &get_length>(),
                    property<id, "length_sqr", &get_length_sqr>(),
                };
        }();
        constexpr auto swizzles = swizzle_properties<Base>();
        constexpr auto components = component_properties<id, Record, F, N>();
        static_assert(metrics.size() == metrics_count);
        std::array<PyGetSetDef, metrics.size() + swizzles.size() + N + 1> table{};
        std::size_t next = 0;
        for (const auto& p : metrics) table[next++] = p;
        for (const auto& p : swizzles) table[next++] = p;
        for (const auto& p : components) table[next++] = p;
        return table;
    }

    static inline auto properties = make_properties();
};

template <ClassId Id>
struct ClassUnit<Id, ClassKind::Vector> {
    using Class = Vector<describe(Id).family, describe(Id).size>;
    static constexpr ClassRegistration registration{&Class::prepare, &Class::readied};
};

}  // namespace kavlen
