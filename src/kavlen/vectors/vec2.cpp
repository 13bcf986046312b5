// Vec2: the two-component float vector.
#include "vectors/vector.hpp"

namespace kavlen {

template <>
struct VectorTraits<Family::Float, 2> {
    static constexpr const char* name = "Vec2";
    static constexpr const char* qualified_name = "kavlen._kavlen.Vec2";
    static const VectorTexts& texts() noexcept { return strings.vec2; }
    static constexpr Form forms[] = {
        {{Part::Number, Part::Number}},
        {{Part::Number}},
        {{Part::Vec2i}},
        {{Part::Vec2}},
        {},
    };
};

PyTypeObject* setup_vec2() noexcept { return Vector<Family::Float, 2>::setup(); }
PyTypeObject* setup_vec2_iterator() noexcept {
    return Iterator<Family::Float, 2>::setup("kavlen._kavlen._Vec2iterator");
}

}  // namespace kavlen
