// Vec4: the four-component float vector.
#include "vectors/vector.hpp"

namespace kavlen {

template <>
struct VectorTraits<Family::Float, 4> {
    static constexpr const char* name = "Vec4";
    static constexpr const char* qualified_name = "kavlen._kavlen.Vec4";
    static const VectorTexts& texts() noexcept { return strings.vec4; }
    static constexpr Form forms[] = {
        {{Part::Number, Part::Vec3}},
        {{Part::Number, Part::Vec2, Part::Number}},
        {{Part::Number, Part::Number, Part::Vec2}},
        {{Part::Number, Part::Number, Part::Number, Part::Number}},
        {{Part::Number}},
        {{Part::Vec4i}},
        {{Part::Vec4}},
        {{Part::Vec2, Part::Vec2}},
        {{Part::Vec2, Part::Number, Part::Number}},
        {{Part::Vec3, Part::Number}},
        {},
    };
};

PyTypeObject* setup_vec4() noexcept { return Vector<Family::Float, 4>::setup(); }
PyTypeObject* setup_vec4_iterator() noexcept {
    return Iterator<Family::Float, 4>::setup("kavlen._kavlen._Vec4iterator");
}

}  // namespace kavlen
