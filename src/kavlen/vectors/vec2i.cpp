// Vec2i: the two-component integer vector, and its iterator.
#include "vectors/vector.hpp"

namespace kavlen {

template <>
struct VectorTraits<Family::Int, 2> {
    static constexpr const char* init_texts[] = {
        "The 2th parameter expected int | Vec2 | Vec2i | None, got ",
        "The 3th parameter expected int | None, got ",
    };
};

template const ClassRegistration& registration<vector_class_id(Family::Int, 2)>() noexcept;
template const ClassRegistration& registration<iterator_class_id(Family::Int, 2)>() noexcept;

}  // namespace kavlen
