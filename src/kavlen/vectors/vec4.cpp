// Vec4: the four-component float vector, and its iterator.
#include "vectors/vector.hpp"

namespace kavlen {

template <>
struct VectorTraits<Family::Float, 4> {
    // Each text lists every kind the forms allow at its position: the second takes Vec3 from
    // (number, Vec3) and Vec2 from (Vec2, Vec2); the last takes only numbers.
    static constexpr const char* init_texts[] = {
        "The 2th parameter expected float | int | Vec4i | Vec4 | Vec2 | Vec3 | None, got ",
        "The 3th parameter expected Vec3 | Vec2 | float | int | None, got ",
        "The 4th parameter expected Vec2 | float | int | None, got ",
        "The 5th parameter expected float | int | None, got ",
    };
};

// These instantiations compile Vec4 and its iterator in this unit.
template const ClassRegistration& registration<vector_class_id(Family::Float, 4)>() noexcept;
template const ClassRegistration& registration<iterator_class_id(Family::Float, 4)>() noexcept;

}  // namespace kavlen
