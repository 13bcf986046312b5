/*
 * Finds a swizzle's getter, numbered across all vector classes, in the unit table that holds it.
 */
#include "vectors/swizzle.hpp"

namespace kavlen {

Getter swizzle_getter(int number) noexcept {
    static constexpr auto units = []<int... U>(std::integer_sequence<int, U...>) {
        return std::array<const Getter*, swizzle_units>{SwizzleUnit<U>::getters.data()...};
    }(std::make_integer_sequence<int, swizzle_units>{});
    // With 500 per unit, number 1203 reads unit 2, place 203.
    return units[number / swizzles_per_unit][number % swizzles_per_unit];
}

}  // namespace kavlen
