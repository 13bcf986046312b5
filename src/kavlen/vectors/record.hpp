// Instance records of the vector and iterator classes, and the class objects that own them.
#pragma once

#include <cstddef>
#include <type_traits>

#include "core/convert.hpp"
#include "core/freelist.hpp"

namespace kavlen {

enum class Family : uint8_t { Float, Int };

template <Family F>
using ScalarOf = std::conditional_t<F == Family::Float, py_float, py_int>;

template <Family F, int N>
struct VectorRecord {
    PyObject_HEAD
    ScalarOf<F> c[N];  // x, y, z, w in declaration order
};

template <Family F, int N>
struct IteratorRecord {
    PyObject_HEAD
    ScalarOf<F> c[N];
    int16_t index;  // next component; any other value means exhausted
};

using Vec2Record = VectorRecord<Family::Float, 2>;
static_assert(offsetof(Vec2Record, c) == sizeof(PyObject));
static_assert(sizeof(Vec2Record) == 48);
static_assert(sizeof(VectorRecord<Family::Int, 3>) == 40);

inline constexpr int vector_free_list_capacity = 4096;
// Iterators rarely outlive one loop or unpacking; a handful covers nesting.
inline constexpr int iterator_free_list_capacity = 8;

// The class object, free list and allocation of one vector class, usable from every unit
// (swizzles and constructors create and accept vectors of other sizes and families).
template <Family F, int N>
struct VectorClass {
    using Scalar = ScalarOf<F>;
    using Record = VectorRecord<F, N>;
    static constexpr Family family = F;
    static constexpr int size = N;

    static inline PyTypeObject type = {PyVarObject_HEAD_INIT(nullptr, 0)};
    static inline FreeList<Record, vector_free_list_capacity> free_list;

    // New reference to a zero vector, or nullptr with MemoryError set.
    static Record* allocate() noexcept { return reinterpret_cast<Record*>(free_list.allocate(&type)); }
    static bool is_exact(PyObject* o) noexcept { return Py_TYPE(o) == &type; }
    static Record* record(PyObject* o) noexcept { return reinterpret_cast<Record*>(o); }
};

template <Family F, int N>
struct IteratorClass {
    using Record = IteratorRecord<F, N>;
    static inline PyTypeObject type = {PyVarObject_HEAD_INIT(nullptr, 0)};
    static inline FreeList<Record, iterator_free_list_capacity> free_list;
};

// The parts of a class object that every class of the module shares: final, not GC-tracked,
// no instance dict or weak references, instances from and back to the class's free list.
// `__new__` ignores its arguments and runs no initialiser.
template <class Class>
void setup_final_class(PyTypeObject& t, const char* qualified_name) noexcept {
    t.tp_name = qualified_name;
    t.tp_basicsize = sizeof(typename Class::Record);
    t.tp_flags = Py_TPFLAGS_DEFAULT;
    t.tp_new = [](PyTypeObject* cls, PyObject*, PyObject*) noexcept { return Class::free_list.allocate(cls); };
    t.tp_dealloc = [](PyObject* self) noexcept { Class::free_list.release(self); };
}

// Exact conversions between the families: int to extended is exact; extended to int
// truncates toward zero, and what has no int64 value becomes INT64_MIN.
inline py_float convert_scalar(py_int v, py_float) noexcept { return static_cast<py_float>(v); }
inline py_int convert_scalar(py_float v, py_int) noexcept {
    if (!(v > -9223372036854775809.0L && v < 9223372036854775808.0L)) return INT64_MIN;
    return static_cast<py_int>(v);
}
inline py_float convert_scalar(py_float v, py_float) noexcept { return v; }
inline py_int convert_scalar(py_int v, py_int) noexcept { return v; }

// A dispatch "number" of each family and its conversion once the form is chosen.
template <Family F>
inline bool is_number(PyObject* o) noexcept {
    if constexpr (F == Family::Float)
        return is_float_family_number(o);
    else
        return is_int_family_number(o);
}

template <Family F>
inline std::optional<ScalarOf<F>> number_from(PyObject* o) noexcept {
    if constexpr (F == Family::Float) {
        if (PyLong_CheckExact(o)) {
            const double d = PyLong_AsDouble(o);
            if (d == -1.0 && PyErr_Occurred()) return std::nullopt;
            return static_cast<py_float>(d);
        }
        return float_from(o);
    } else {
        return integer_from<64>(o);
    }
}

// Outside dispatch: any float-convertible object, or any object with __int__.
template <Family F>
inline std::optional<ScalarOf<F>> assigned_from(PyObject* o) noexcept {
    if constexpr (F == Family::Float)
        return float_from(o);
    else
        return integer_from<64>(o);
}

}  // namespace kavlen
