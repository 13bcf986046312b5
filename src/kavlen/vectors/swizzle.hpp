// Swizzle properties, generated at compile time from a class's alphabet.
//
// The alphabet of an N-component class is its component letters followed by `o` (zero)
// and `l` (one). Every word of two to four letters over it is a read-only property, except
// the words of `o` and `l` alone; the words that permute all components are also settable.
// Each word gets an accessor of its own, so no word is interpreted at run time.
#pragma once

#include <array>
#include <utility>

#include "core/errors.hpp"
#include "core/traceback.hpp"
#include "records/vector_record.hpp"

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

template <int N>
inline constexpr int swizzle_count = [] {
    int count = 0;
    for (int length = 2; length <= 4; ++length) count += power(N + 2, length) - power(2, length);
    return count;
}();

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

// Reading word I of class Source: a new vector of the same family and the word's length.
template <class Source, int I>
PyObject* get_swizzle(PyObject* self, void*) noexcept {
    constexpr SwizzleWord word = swizzle_words<Source::size>[I];
    using Result = VectorClass<Source::family, word.length>;
    using Scalar = typename Source::Scalar;
    auto* result = Result::allocate();
    if (!result) [[unlikely]]
        return failed(MemberEntries<Source::id>::entry(swizzle_words<Source::size>[I].name, ".__get__"));
    const auto* source = Source::record(self);
    static constexpr Scalar zero = 0, one = 1;
    // Whole 16-byte slots are copied as bytes: exact, and cheaper than x87 80-bit loads and stores.
    [&]<std::size_t... K>(std::index_sequence<K...>) {
        (std::memcpy(&result->c[K],
                     word.letters[K] < Source::size   ? &source->c[word.letters[K]]
                     : word.letters[K] == Source::size ? &zero
                                                       : &one,
                     sizeof(Scalar)),
         ...);
    }(std::make_index_sequence<word.length>{});
    return reinterpret_cast<PyObject*>(result);
}

// Letter by letter, each write before the next source component is read (`v.yx = v`).
template <class Source, int I>
int set_swizzle(PyObject* self, PyObject* value, void*) noexcept {
    constexpr SwizzleWord word = swizzle_words<Source::size>[I];
    if (!value) [[unlikely]] return property_delete_error();
    if (!check_argument_type(value, &Source::type, "vec")) return -1;
    auto* target = Source::record(self);
    const auto* source = Source::record(value);
    for (int k = 0; k < word.length; ++k)
        std::memcpy(&target->c[word.letters[k]], &source->c[k], sizeof(source->c[k]));
    return 0;
}

template <class Source>
constexpr auto swizzle_properties() {
    constexpr int n = Source::size;
    return []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<PyGetSetDef, sizeof...(I)>{PyGetSetDef{
            swizzle_words<n>[I].name, &get_swizzle<Source, I>,
            is_permutation(swizzle_words<n>[I], n) ? &set_swizzle<Source, I> : nullptr, nullptr, nullptr}...};
    }(std::make_index_sequence<swizzle_count<n>>{});
}

}  // namespace kavlen
