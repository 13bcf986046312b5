// One unit of swizzle getters: the build generates a file per unit that includes this and
// instantiates `SwizzleUnit<k>`. Only those files see the getters' definitions.
#pragma once

#include "core/members.hpp"
#include "vectors/swizzle.hpp"

namespace kavlen {

// Reading word I of class Source: a new vector of the same family and the word's length.
template <class Source, int I>
Result get_swizzle(PyObject* self) noexcept {
    constexpr SwizzleWord word = swizzle_words<Source::size>[I];
    using Made = VectorClass<Source::family, word.length>;
    using Scalar = typename Source::Scalar;
    auto* result = Made::allocate_for_overwrite();  // every component is written below
    if (!result) [[unlikely]] return nullptr;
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

// The class and word of every swizzle number.
struct SwizzleSource {
    Family family;
    int size;
    int word;
};

inline constexpr auto swizzle_sources = [] {
    std::array<SwizzleSource, swizzle_total> sources{};
    for (int index = 0; index < class_count; ++index) {
        const ClassDescription& c = class_descriptions[index];
        for (int number = first_swizzle(index); number < first_swizzle(index + 1); ++number)
            sources[number] = {c.family, c.size, number - first_swizzle(index)};
    }
    return sources;
}();

template <int Number>
constexpr Getter getter_of() {
    if constexpr (Number >= swizzle_total) {
        return nullptr;  // the last unit's unused places
    } else {
        constexpr SwizzleSource source = swizzle_sources[Number];
        using Source = VectorClass<source.family, source.size>;
        return &get_member<Source::id, swizzle_words<source.size>[source.word].name, &get_swizzle<Source, source.word>>;
    }
}

template <int Unit, std::size_t... J>
constexpr std::array<Getter, swizzles_per_unit> unit_getters(std::index_sequence<J...>) {
    return {getter_of<Unit * swizzles_per_unit + static_cast<int>(J)>()...};
}

template <int Unit>
const std::array<Getter, swizzles_per_unit> SwizzleUnit<Unit>::getters =
    unit_getters<Unit>(std::make_index_sequence<swizzles_per_unit>{});

}  // namespace kavlen
