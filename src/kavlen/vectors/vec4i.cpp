// Vec4i: the four-component integer vector, and its iterator.
#include "vectors/vector.hpp"

namespace kavlen {

template <>
struct VectorTraits<Family::Int, 4> {
    // Only the first position accepts the other family's Vec4, whose float components are
    // truncated toward zero into ints.
    static constexpr const char* init_texts[] = {
        "The 2th parameter expected int | Vec4 | Vec4i | Vec2i | Vec3i | None, got ",
        "The 3th parameter expected Vec3i | Vec2i | int | None, got ",
        "The 4th parameter expected Vec2i | int | None, got ",
        "The 5th parameter expected int | None, got ",
    };
};

// These instantiations compile Vec4i and its iterator in this unit.
template const ClassRegistration& registration<vector_class_id(Family::Int, 4)>() noexcept;
template const ClassRegistration& registration<iterator_class_id(Family::Int, 4)>() noexcept;

}  // namespace kavlen
