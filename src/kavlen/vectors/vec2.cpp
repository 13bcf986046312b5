// Vec2: the two-component float vector, and its iterator.
#include "vectors/vector.hpp"

namespace kavlen {

// One text per constructor position, N in all; texts_match_forms checks them against the generated
// forms at compile time.
template <>
struct VectorTraits<Family::Float, 2> {
    static constexpr const char* init_texts[] = {
        "The 2th parameter expected float | int | Vec2i | Vec2 | None, got ",
        "The 3th parameter expected float | int | None, got ",
    };
};

// These instantiations compile Vec2 and its iterator in this unit.
template const ClassRegistration& registration<vector_class_id(Family::Float, 2)>() noexcept;
template const ClassRegistration& registration<iterator_class_id(Family::Float, 2)>() noexcept;

}  // namespace kavlen
