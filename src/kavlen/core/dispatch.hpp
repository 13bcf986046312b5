// Overload dispatch: picking a constructor form from the kinds of its arguments, and the
// compile-time check that each position's error text names exactly what the forms take there.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <string_view>

#include "core/convert.hpp"
#include "core/errors.hpp"

namespace kavlen {

// What one argument is, as far as dispatch cares: an instance of one of the module's classes
// (its class id, from the class table, so every class has a kind), or one of the three below.
enum class ArgKind : uint8_t {};

inline constexpr ArgKind none_argument{class_count};
inline constexpr ArgKind number_argument{class_count + 1};  // of the family the dispatch takes
inline constexpr ArgKind other_argument{class_count + 2};

constexpr ArgKind kind_of(ClassId id) { return ArgKind(index_of(id)); }
constexpr bool is_class_kind(ArgKind kind) { return static_cast<int>(kind) < class_count; }
constexpr ClassId class_of_kind(ArgKind kind) { return ClassId(static_cast<int>(kind)); }

// One overload: the kinds of its positions, padded with None (a missing argument counts as None).
template <int Positions>
struct Form {
    ArgKind kinds[Positions];

    constexpr Form() {
        for (ArgKind& kind : kinds) kind = none_argument;
    }
    constexpr Form(std::initializer_list<ArgKind> given) : Form() {
        int k = 0;
        for (ArgKind kind : given) kinds[k++] = kind;
    }
};

// `numbers` says which family's numbers count as Number.
inline ArgKind classify_argument(PyObject* o, Family numbers) noexcept {
    if (numbers == Family::Float ? is_number<Family::Float>(o) : is_number<Family::Int>(o)) return number_argument;
    if (o == Py_None) return none_argument;
    const int id = class_of(o);
    return id >= 0 ? ArgKind(id) : other_argument;
}

// Matches the arguments left to right against the forms still possible; every position is
// classified before any number is converted. Returns the index of the form that fits, with
// `kinds` filled in, or -1 with the positional overload error of the first position that fits
// no remaining form (`texts[pos]`, the value shown is None where the argument is missing).
template <int P, std::size_t Count>
int match_form(const std::array<Form<P>, Count>& forms, PyObject* const* args, Py_ssize_t nargs, Family numbers,
               PyObject* const* texts, ArgKind (&kinds)[P]) noexcept {
    static_assert(Count > 0 && Count <= 32 && P >= 1 && P <= max_fields);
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

// ---- the texts agree with the forms ----

// Whether a form of `forms` takes `name` at position `pos` ("float", "int", "None", a class name).
template <int P, std::size_t Count>
constexpr bool forms_take(const std::array<Form<P>, Count>& forms, int pos, Family numbers, std::string_view name) {
    for (const Form<P>& form : forms) {
        const ArgKind kind = form.kinds[pos];
        if (kind == none_argument ? name == "None"
            : kind == number_argument ? name == "int" || (numbers == Family::Float && name == "float")
            : is_class_kind(kind) && describe(class_of_kind(kind)).name.view() == name)
            return true;
    }
    return false;
}

// "2th" for position 0, "13th" for position 11: the texts count from 2 and say "th" throughout.
constexpr FixedText<8> ordinal_text(int position) {
    const int number = position + 2;
    const char tens[] = {static_cast<char>('0' + number / 10), '\0'};
    const char units[] = {static_cast<char>('0' + number % 10), '\0'};
    return {number >= 10 ? std::string_view(tens) : std::string_view(), units, "th"};
}
static_assert(ordinal_text(0).view() == "2th" && ordinal_text(11).view() == "13th");

// The names a text lists: "Vec2 | float | int | None" -> how often `name` is among them.
constexpr int times_listed(std::string_view names, std::string_view name) {
    int times = 0;
    while (!names.empty()) {
        const std::size_t bar = names.find(" | ");
        times += names.substr(0, bar) == name;
        names = bar == std::string_view::npos ? std::string_view() : names.substr(bar + 3);
    }
    return times;
}

constexpr int items(std::string_view names) {
    int count = 1;
    for (std::size_t at = names.find(" | "); at != std::string_view::npos; at = names.find(" | ", at + 3)) ++count;
    return count;
}

// "The 3th parameter expected Vec2 | float | int | None, got " lists, for its position, once
// each kind that some form takes there, and nothing else.
template <int P, std::size_t Count>
constexpr bool texts_match_forms(const std::array<Form<P>, Count>& forms, Family numbers, const char* const (&texts)[P]) {
    constexpr std::string_view head = "The ", middle = " parameter expected ", tail = ", got ";
    for (int pos = 0; pos < P; ++pos) {
        std::string_view text = texts[pos];
        const FixedText<8> ordinal_holder = ordinal_text(pos);
        const std::string_view ordinal = ordinal_holder.view();
        if (!text.starts_with(head) || !text.ends_with(tail)) return false;
        text = text.substr(head.size(), text.size() - head.size() - tail.size());
        if (!text.starts_with(ordinal) || text.substr(ordinal.size(), middle.size()) != middle) return false;
        const std::string_view names = text.substr(ordinal.size() + middle.size());
        int accounted = 0;
        const auto agrees = [&](std::string_view name) {
            const int times = times_listed(names, name);
            accounted += times;
            return times == (forms_take(forms, pos, numbers, name) ? 1 : 0);
        };
        for (std::string_view name : {"float", "int", "None"})
            if (!agrees(name)) return false;
        for (const ClassDescription& c : class_descriptions)
            if (!agrees(c.name.view())) return false;
        if (accounted != items(names)) return false;  // a name no kind has
    }
    return true;
}

}  // namespace kavlen
