// Vec3: the three-component float vector, with the cross product.
#include "vectors/vector.hpp"

namespace kavlen {

template <>
struct VectorTraits<Family::Float, 3> {
    static constexpr const char* name = "Vec3";
    static constexpr const char* qualified_name = "kavlen._kavlen.Vec3";
    static const VectorTexts& texts() noexcept { return strings.vec3; }
    static constexpr Form forms[] = {
        {{Part::Number, Part::Vec2}},
        {{Part::Number, Part::Number, Part::Number}},
        {{Part::Number}},
        {{Part::Vec3i}},
        {{Part::Vec3}},
        {{Part::Vec2, Part::Number}},
        {},
    };
};

PyTypeObject* setup_vec3() noexcept { return Vector<Family::Float, 3>::setup(); }
PyTypeObject* setup_vec3_iterator() noexcept {
    return Iterator<Family::Float, 3>::setup("kavlen._kavlen._Vec3iterator");
}

}  // namespace kavlen
