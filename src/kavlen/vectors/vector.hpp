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
#include "core/module_state.hpp"
#include "core/traceback.hpp"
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
class Vector : public VectorClass<F, N>, public MemberEntries<vector_class_id(F, N)> {
public:
    using Base = VectorClass<F, N>;
    using Traits = VectorTraits<F, N>;
    using Scalar = ScalarOf<F>;
    using Record = VectorRecord<F, N>;
    using Base::is_exact;
    using Base::record;
    using Base::type;
    using MemberEntries<Base::id>::entry;
    using MemberEntries<Base::id>::or_failed;
    static constexpr bool is_float = F == Family::Float;

    // Fills in the class object before it is readied (once: a retried import finds it ready)
    // and makes its texts.
    static PyTypeObject* prepare() noexcept {
        PyTypeObject& t = type;
        if (ValueClassSlots<Vector>::fill(t)) {
            t.tp_iter = &tp_iter;
            for (int k = 0; k < swizzle_count<N>; ++k)
                properties[metrics_count + k].get = swizzle_getter(first_swizzle(index_of(Base::id)) + k);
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

    static constexpr std::string_view name = describe(Base::id).name.view();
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
        ClassConstants& own = class_constants(Base::id);
        for (int k = 0; k < N; ++k)
            if (!create_text(own.init[k], Traits::init_texts[k])) return false;
        return create_text(own.operand, operand_text.c_str()) && create_text(own.multiply, multiply_text.c_str()) &&
               create_text(own.index_range, index_range_text.c_str());
    }

    static const ClassConstants& texts() noexcept { return class_constants(Base::id); }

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

    // Overload dispatch: every position is matched before any number is converted, and the
    // fields are written only after every conversion succeeded.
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

    // Kept out of line so that the fast paths above stay small.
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

    // Each operator with the names its traceback entries carry: the member, its in-place
    // form, and the overload bodies (with a vector, with a number, with a transform).
    struct Add {
        static constexpr const char *member = "__add__", *in_place_member = "__iadd__";
        static constexpr const char* bodies[] = {"___add___0", "___add___1"};
        static Scalar apply(Scalar a, Scalar b) noexcept { return Ops::add(a, b); }
    };
    struct Sub {
        static constexpr const char *member = "__sub__", *in_place_member = "__isub__";
        static constexpr const char* bodies[] = {"___sub___0", "___sub___1"};
        static Scalar apply(Scalar a, Scalar b) noexcept { return Ops::subtract(a, b); }
    };
    struct Mul {
        static constexpr const char *member = "__mul__", *in_place_member = "__imul__";
        static constexpr const char* bodies[] = {"___mul___0", "___mul___1", "___mul___2"};
        static Scalar apply(Scalar a, Scalar b) noexcept { return Ops::multiply(a, b); }
    };
    struct Div {
        static constexpr const char *member = "__truediv__", *in_place_member = "__itruediv__";
        static constexpr const char* bodies[] = {"___truediv___0", "___truediv___1"};
        static Scalar apply(Scalar a, Scalar b) noexcept { return Ops::divide(a, b); }
    };

    // The bodies' entries are named after the class's own name: "Vec3._Vec3___add___0".
    static constexpr FixedName body_prefix{"_", describe(Base::id).name.c_str()};

    // A failed allocation inside a body shows the body, then the operator.
    [[gnu::cold, gnu::noinline]] static PyObject* body_failed(const char* body, const char* member) noexcept {
        add_traceback_entry(entry(body_prefix.c_str(), body));
        return failed(entry(member));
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
        if (is_instance(o)) return Operand{record(o)->c, Number{}};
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

    // The slots see the vector on either side; only a vector on the left has an operator.
    static bool is_instance(PyObject* o) noexcept { return is_exact(o) || PyType_IsSubtype(Py_TYPE(o), &type); }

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

    template <class Op, Into Kind>
    static constexpr const char* member = Kind == Into::New ? Op::member : Op::in_place_member;

    template <class Op, Into Kind, PyObject* (*error_text)() = operand_error_text>
    static PyObject* operate(PyObject* a, PyObject* b) noexcept {
        if (!is_instance(a)) return not_implemented();
        Operand other;
        switch (usual_operand(b, other)) {
            case Usual::Operand: [[likely]] return result<Op, Kind>(a, other);
            case Usual::Failed: return failed(entry(member<Op, Kind>));
            case Usual::Other: break;
        }
        return operate_otherwise<Op, Kind, error_text>(a, b);
    }

    template <class Op, Into Kind, PyObject* (*error_text)()>
    [[gnu::noinline]] static PyObject* operate_otherwise(PyObject* a, PyObject* b) noexcept {
        if constexpr (std::is_same_v<Op, Mul> && Kind == Into::New && N <= 3) {
            if (is_transform<N>(b)) {  // the projection takes float components in any family
                py_float point[N];
                for (int k = 0; k < N; ++k) point[k] = convert_scalar<py_float>(record(a)->c[k]);
                PyObject* projected = project_onto(point, b);
                return projected ? projected : body_failed(Op::bodies[2], Op::member);
            }
        }
        const auto other = other_operand(b, error_text());
        if (!other) return failed(entry(member<Op, Kind>));
        return result<Op, Kind>(a, *other);
    }

    // A new vector's record need not be cleared first: every component is written.
    template <class Op, Into Kind>
    [[gnu::always_inline]] static PyObject* result(PyObject* a, const Operand& b) noexcept {
        if (!divisors_allowed<Op>(b)) [[unlikely]] return failed(entry(member<Op, Kind>));
        if constexpr (Kind == Into::Left) {
            combine<Op>(record(a)->c, record(a)->c, b);
            return new_ref(a);
        } else {
            Record* made = Base::allocate_for_overwrite();
            if (!made) [[unlikely]] return body_failed(Op::bodies[b.vector ? 0 : 1], Op::member);
            combine<Op>(made->c, record(a)->c, b);
            return reinterpret_cast<PyObject*>(made);
        }
    }

    static PyObject* positive(PyObject* self) noexcept {
        PyObject* result = make(record(self)->c);
        return result ? result : failed(entry("__pos__"));
    }

    static PyObject* negative(PyObject* self) noexcept {
        Scalar c[N];
        for (int k = 0; k < N; ++k) c[k] = Ops::negate(record(self)->c[k]);
        PyObject* result = make(c);
        return result ? result : failed(entry("__neg__"));
    }

    static int truth(PyObject* self) noexcept {
        for (const Scalar c : record(self)->c)
            if (!(c == 0)) return 0;
        return 1;
    }

    // ---- products and metrics ----
    // Dot products and squared lengths stay in the family's scalar (integers wrap); distances
    // and lengths are square roots in extended precision.

    // The typed-parameter error carries no traceback entry of the member's own.
    static bool other_is_vector(PyObject* o) noexcept { return check_argument_type(o, &type, "other"); }

    static PyObject* distance(PyObject* a, PyObject* b) noexcept {
        return to_py_float(sqrtl(convert_scalar<py_float>(Math::distance_sqr(record(a)->c, record(b)->c))));
    }

    static PyObject* matmul(PyObject* a, PyObject* b) noexcept {
        if (!is_instance(a)) return not_implemented();
        if (!other_is_vector(b)) return nullptr;
        return or_failed(to_py(Math::dot(record(a)->c, record(b)->c)), "__matmul__");
    }

    static PyObject* distance_to(PyObject* self, PyObject* other) noexcept {
        if (!other_is_vector(other)) return nullptr;
        return or_failed(distance(self, other), "distance_to");
    }

    // A float even for integer vectors.
    static PyObject* distance_sqr_to(PyObject* self, PyObject* other) noexcept {
        if (!other_is_vector(other)) return nullptr;
        const py_float sum = convert_scalar<py_float>(Math::distance_sqr(record(self)->c, record(other)->c));
        return or_failed(to_py_float(sum), "distance_sqr_to");
    }

    static PyObject* distance_operator(PyObject* a, PyObject* b) noexcept {
        if (!is_instance(a)) return not_implemented();
        if (!other_is_vector(b)) return nullptr;
        return or_failed(distance(a, b), "__or__");
    }

    static PyObject* cross(PyObject* a, PyObject* b) noexcept
        requires(N == 3)
    {
        if (!is_instance(a)) return not_implemented();
        if (!other_is_vector(b)) return nullptr;
        Scalar c[N];
        Math::cross(c, record(a)->c, record(b)->c);
        return or_failed(make(c), "__xor__");
    }

    static PyObject* get_length(PyObject* self, void*) noexcept {
        return or_failed(to_py_float(Math::length(record(self)->c)), "length", ".__get__");
    }

    static PyObject* get_length_sqr(PyObject* self, void*) noexcept {
        return or_failed(to_py(Math::dot(record(self)->c, record(self)->c)), "length_sqr", ".__get__");
    }

    static PyObject* get_normalized(PyObject* self, void*) noexcept
        requires(is_float)
    {
        const py_float length = Math::length(record(self)->c);
        Scalar c[N];
        for (int k = 0; k < N; ++k) c[k] = record(self)->c[k] / length;
        return or_failed(make(c), "normalized", ".__get__");
    }

    static PyObject* is_close_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                                     PyObject* kwnames) noexcept {
        const auto arguments = is_close_arguments(args, nargs, kwnames);
        if (!arguments) [[unlikely]] return failed(entry("is_close"));
        if (!other_is_vector(arguments->other)) return nullptr;
        const py_float tolerance[2] = {arguments->rel_tol, arguments->abs_tol};
        const Scalar* a = record(self)->c;
        const Scalar* b = record(arguments->other)->c;
        for (int k = 0; k < N; ++k) {
            if constexpr (!is_float)
                if (a[k] == b[k]) continue;
            if (!is_close(py_float(a[k]), py_float(b[k]), tolerance[0], tolerance[1])) Py_RETURN_FALSE;
        }
        Py_RETURN_TRUE;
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
        if (!is_instance(other)) return to_py_bool(op == Py_NE);
        return to_py_bool(equal(record(self)->c, record(other)->c) == (op == Py_EQ));
    }

    static Py_hash_t tp_hash(PyObject* self) noexcept { return hash_fields(record(self)->c, N); }

    static PyObject* tp_repr(PyObject* self) noexcept {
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
        return or_failed(PyUnicode_FromStringAndSize(text, end - text), "__repr__");
    }

    static PyObject* repr_method(PyObject* self, PyObject*) noexcept { return tp_repr(self); }

    // ---- item access ----

    [[gnu::cold, gnu::noinline]] static void index_error(int64_t index) noexcept {
        PyObject* message = PyUnicode_FromFormat("%U%lld", texts().index_range, static_cast<long long>(index));
        if (!message) return;
        PyErr_SetObject(module_state.builtins.key_error, message);
        Py_DECREF(message);
    }

    // Both item reads, v[key] and the sequence protocol's, show as __getitem__.
    static PyObject* item(PyObject* self, int64_t index) noexcept {
        if (index < 0 || index >= N) [[unlikely]] {
            index_error(index);
            return failed(entry("__getitem__"));
        }
        return or_failed(to_py(record(self)->c[index]), "__getitem__");
    }

    static PyObject* subscript(PyObject* self, PyObject* key) noexcept {
        const auto index = integer_from<32>(key);
        if (!index) [[unlikely]] return failed(entry("__getitem__"));
        return item(self, *index);
    }

    static PyObject* sequence_item(PyObject* self, Py_ssize_t index) noexcept {
        if (index < INT32_MIN || index > INT32_MAX) [[unlikely]] {
            PyErr_SetString(PyExc_OverflowError, "value too large to convert to int");
            return failed(entry("__getitem__"));
        }
        return item(self, index);
    }

    // The key, then the value, then the range; deletion is refused before any of them.
    static int assign_subscript(PyObject* self, PyObject* key, PyObject* value) noexcept {
        if (!value) return subscript_delete_error(self);
        const auto index = integer_from<32>(key);
        if (!index) [[unlikely]] return failed_status(entry("__setitem__"));
        const auto converted = assigned_from<F>(value);
        if (!converted) [[unlikely]] return failed_status(entry("__setitem__"));
        if (*index < 0 || *index >= N) [[unlikely]] {
            index_error(*index);
            return failed_status(entry("__setitem__"));
        }
        record(self)->c[*index] = *converted;
        return 0;
    }

    static Py_ssize_t length(PyObject*) noexcept { return N; }

    static PyObject* tp_iter(PyObject* self) noexcept {
        return or_failed(Iterator<F, N>::start(record(self)->c), "__iter__");
    }

    // ---- tables ----

    static inline PyNumberMethods number_methods = [] {
        PyNumberMethods m{};
        m.nb_add = &operate<Add, Into::New>;
        m.nb_subtract = &operate<Sub, Into::New>;
        m.nb_multiply = &operate<Mul, Into::New, multiply_error_text>;
        m.nb_true_divide = &operate<Div, Into::New>;
        m.nb_inplace_add = &operate<Add, Into::Left>;
        m.nb_inplace_subtract = &operate<Sub, Into::Left>;
        m.nb_inplace_multiply = &operate<Mul, Into::Left>;
        m.nb_inplace_true_divide = &operate<Div, Into::Left>;
        m.nb_positive = &positive;
        m.nb_negative = &negative;
        m.nb_bool = &truth;
        m.nb_matrix_multiply = &matmul;
        m.nb_or = &distance_operator;
        if constexpr (N == 3) m.nb_xor = &cross;
        return m;
    }();

    static inline PyMethodDef methods[] = {
        {"__repr__", reinterpret_cast<PyCFunction>(&repr_method), METH_NOARGS | METH_COEXIST, nullptr},
        {"is_close", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&is_close_method)),
         METH_FASTCALL | METH_KEYWORDS, nullptr},
        {"distance_to", reinterpret_cast<PyCFunction>(&distance_to), METH_O, nullptr},
        {"distance_sqr_to", reinterpret_cast<PyCFunction>(&distance_sqr_to), METH_O, nullptr},
        {nullptr, nullptr, 0, nullptr},
    };

    static constexpr int metrics_count = is_float ? 3 : 2;

    // length, length_sqr[, normalized]; the swizzles; the components; the sentinel.
    static constexpr auto make_properties() {
        constexpr auto metrics = [] {
            if constexpr (is_float)
                return std::array<PyGetSetDef, 3>{{
                    {"length", &get_length, nullptr, nullptr, nullptr},
                    {"length_sqr", &get_length_sqr, nullptr, nullptr, nullptr},
                    {"normalized", &get_normalized, nullptr, nullptr, nullptr},
                }};
            else
                return std::array<PyGetSetDef, 2>{{
                    {"length", &get_length, nullptr, nullptr, nullptr},
                    {"length_sqr", &get_length_sqr, nullptr, nullptr, nullptr},
                }};
        }();
        constexpr auto swizzles = swizzle_properties<Base>();
        constexpr auto components = component_properties<Base::id, Record, F, N>();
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
