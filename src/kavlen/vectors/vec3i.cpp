// Vec3i: the three-component integer vector with the cross product, and its iterator.
#include "vectors/vector.hpp"

namespace kavlen {

template <>
struct VectorTraits<Family::Int, 3> {
    static constexpr const char* init_texts[] = {
        "The 2th parameter expected int | Vec3 | Vec3i | Vec2i | None, got ",
        "The 3th parameter expected Vec2i | int | None, got ",
        "The 4th parameter expected int | None, got ",
    };
};

template const ClassRegistration& registration<vector_class_id(Family::Int, 3)>() noexcept;
template const ClassRegistration& registration<iterator_class_id(Family::Int, 3)>() noexcept;

}  // namespace kavlen
