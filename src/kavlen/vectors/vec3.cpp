// Vec3: the three-component float vector with the cross product, and its iterator.
#include "vectors/vector.hpp"

namespace kavlen {

template <>
struct VectorTraits<Family::Float, 3> {
    static constexpr const char* init_texts[] = {
        "The 2th parameter expected float | int | Vec3i | Vec3 | Vec2 | None, got ",
        "The 3th parameter expected Vec2 | float | int | None, got ",
        "The 4th parameter expected float | int | None, got ",
    };
};

template const ClassRegistration& registration<vector_class_id(Family::Float, 3)>() noexcept;
template const ClassRegistration& registration<iterator_class_id(Family::Float, 3)>() noexcept;

}  // namespace kavlen
