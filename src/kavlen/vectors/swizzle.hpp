// Swizzle properties, generated at compile time from a class's alphabet.
//
// The alphabet of an N-component class is its component letters followed by `o` (zero)
// and `l` (one). Every word of two to four letters over it is a read-only property, except
// the words of `o` and `l` alone; the words that permute all components are also settable.
// Each word gets an accessor of its own, so no word is interpreted at run time.
//
// The getters, several thousand small functions, are compiled apart from the class units:
// numbered across every vector class of the class table, they are spread over the build's
// swizzle units (see swizzle_unit.hpp), which compile in parallel, and each class fills its
// property table's getters from them when it is prepared.
#pragma once

#include <array>
#include <utility>

#include "core/members.hpp"
#include "records/vector_record.hpp"

// The build defines KAVLEN_SWIZZLE_UNITS, the number of units the getters are spread over.
#ifndef KAVLEN_SWIZZLE_UNITS
#define KAVLEN_SWIZZLE_UNITS 1
#endif

namespace kavlen {

struct SwizzleWord {
    int length;
    int letters[4];  // 0..N-1 a component, N `o`, N+1 `l`
    char name[5];
};

template <int N>
constexpr char swizzle_letter(int letter) {
    return letter < N ? "xyzw"[letter] : letter == N ? 'o' : 'l';
}

constexpr int power(int base, int exponent) { return exponent == 0 ? 1 : base * power(base, exponent - 1); }

constexpr int swizzle_count_of(int n) {
    int count = 0;
    for (int length = 2; length <= 4; ++length) count += power(n + 2, length) - power(2, length);
    return count;
}

template <int N>
inline constexpr int swizzle_count = swizzle_count_of(N);

static_assert(swizzle_count<2> == 308 && swizzle_count<3> == 747 && swizzle_count<4> == 1520);

// Lengths ascending; within a length lexicographic over the alphabet, first letter slowest.
template <int N>
inline constexpr auto swizzle_words = [] {
    std::array<SwizzleWord, swizzle_count<N>> words{};
    int next = 0;
    for (int length = 2; length <= 4; ++length) {
        for (int code = 0; code < power(N + 2, length); ++code) {
            SwizzleWord word{length, {}, {}};
            bool has_component = false;
            for (int k = 0; k < length; ++k) {
                const int letter = code / power(N + 2, length - 1 - k) % (N + 2);
                word.letters[k] = letter;
                word.name[k] = swizzle_letter<N>(letter);
                has_component |= letter < N;
            }
            if (has_component) words[next++] = word;
        }
    }
    return words;
}();

constexpr bool is_permutation(const SwizzleWord& word, int n) {
    if (word.length != n) return false;
    unsigned seen = 0;
    for (int k = 0; k < n; ++k) {
        if (word.letters[k] >= n) return false;
        seen |= 1u << word.letters[k];
    }
    return seen == (1u << n) - 1;
}

// Letter by letter, each write before the next source component is read (`v.yx = v`). Its only
// failure is the typed parameter's, which adds no entry.
template <class Source, int I>
Status set_swizzle(PyObject* self, PyObject* value) noexcept {
    constexpr SwizzleWord word = swizzle_words<Source::size>[I];
    if (!check_argument_type(value, &Source::type, "vec")) return no_entry;
    auto* target = Source::record(self);
    const auto* source = Source::record(value);
    for (int k = 0; k < word.length; ++k)
        std::memcpy(&target->c[word.letters[k]], &source->c[k], sizeof(source->c[k]));
    return 0;
}

// The swizzle properties of class Source in word order, the setters of the permutations
// filled in; the getters come from the swizzle units (`swizzle_getter`).
template <class Source>
constexpr auto swizzle_properties() {
    constexpr int n = Source::size;
    const auto row = []<std::size_t I>(std::integral_constant<std::size_t, I>) {
        constexpr SwizzleWord word = swizzle_words<n>[I];
        Setter set = nullptr;
        if constexpr (is_permutation(word, n)) set = &set_member<Source::id, word.name, &set_swizzle<Source, I>>;
        return PyGetSetDef{swizzle_words<n>[I].name, nullptr, set, nullptr, nullptr};
    };
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<PyGetSetDef, sizeof...(I)>{row(std::integral_constant<std::size_t, I>{})...};
    }(std::make_index_sequence<swizzle_count<n>>{});
}

// ---- the getters, numbered across the vector classes ----

// The number of the first swizzle of the class at `index` in the table; the classes' words
// follow each other in table order.
constexpr int first_swizzle(int index) {
    int number = 0;
    for (int i = 0; i < index; ++i)
        if (class_descriptions[i].kind == ClassKind::Vector) number += swizzle_count_of(class_descriptions[i].size);
    return number;
}

inline constexpr int swizzle_total = first_swizzle(class_count);
inline constexpr int swizzle_units = KAVLEN_SWIZZLE_UNITS;
inline constexpr int swizzles_per_unit = (swizzle_total + swizzle_units - 1) / swizzle_units;

// The getters of swizzles Unit * swizzles_per_unit onward, instantiated by one unit of the build.
template <int Unit>
struct SwizzleUnit {
    static const std::array<Getter, swizzles_per_unit> getters;
};

// The getter of swizzle `number`. Defined apart from the units: where their definitions are
// visible, naming every unit's table would instantiate every getter.
Getter swizzle_getter(int number) noexcept;

}  // namespace kavlen
