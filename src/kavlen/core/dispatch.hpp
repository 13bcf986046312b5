// Overload dispatch: picking a constructor or operator form from the kinds of its arguments.
#pragma once

#include <bit>
#include <cstddef>

#include "core/convert.hpp"
#include "core/errors.hpp"

namespace kavlen {

// What one argument is, as far as dispatch cares.
enum class ArgKind : uint8_t { None, Number, Vec2, Vec3, Vec4, Vec2i, Vec3i, Vec4i, Transform2D, Transform3D, Other };

// One overload: the kinds of its positions, padded with None (a missing argument counts as None).
template <int Positions>
struct Form {
    ArgKind kinds[Positions] = {};
};

inline constexpr ArgKind kind_of_class[class_count] = {
    ArgKind::Vec2,  ArgKind::Other, ArgKind::Vec3,  ArgKind::Other, ArgKind::Vec4,  ArgKind::Other,
    ArgKind::Vec2i, ArgKind::Other, ArgKind::Vec3i, ArgKind::Other, ArgKind::Vec4i, ArgKind::Other,
    ArgKind::Transform2D, ArgKind::Transform3D,
};

// `numbers` says which family's numbers count as Number.
inline ArgKind classify_argument(PyObject* o, Family numbers) noexcept {
    if (numbers == Family::Float ? is_number<Family::Float>(o) : is_number<Family::Int>(o)) return ArgKind::Number;
    if (o == Py_None) return ArgKind::None;
    const int id = class_of(o);
    return id >= 0 ? kind_of_class[id] : ArgKind::Other;
}

// Matches the arguments left to right against the forms still possible; every position is
// classified before any number is converted. Returns the index of the form that fits, with
// `kinds` filled in, or -1 with the positional overload error of the first position that fits
// no remaining form (`texts[pos]`, the value shown is None where the argument is missing).
template <int P, std::size_t Count>
int match_form(const Form<P> (&forms)[Count], PyObject* const* args, Py_ssize_t nargs, Family numbers,
               PyObject* const* texts, ArgKind (&kinds)[P]) noexcept {
    static_assert(Count > 0 && Count <= 32 && P >= 1 && P <= 12);
    uint32_t candidates = Count == 32 ? ~0u : (1u << Count) - 1;
    for (int pos = 0; pos < P; ++pos) {
        PyObject* arg = pos < nargs ? args[pos] : Py_None;
        kinds[pos] = classify_argument(arg, numbers);
        uint32_t fitting = 0;
        for (std::size_t f = 0; f < Count; ++f)
            if ((candidates >> f & 1) && forms[f].kinds[pos] == kinds[pos]) fitting |= 1u << f;
        if (!fitting) [[unlikely]] {
            overload_error(texts[pos], arg);
            return -1;
        }
        candidates = fitting;
    }
    return std::countr_zero(candidates);
}

}  // namespace kavlen
