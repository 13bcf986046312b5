// Vec2: the two-component float vector.
#include "vectors/vector.hpp"

namespace kavlen {

template <>
struct VectorTraits<Family::Float, 2> {
    static const VectorTexts& texts() noexcept { return strings.vec2; }
    static constexpr Form<2> forms[] = {
        {{ArgKind::Number, ArgKind::Number}},
        {{ArgKind::Number}},
        {{ArgKind::Vec2i}},
        {{ArgKind::Vec2}},
        {},
    };
};

template <>
PyTypeObject* setup_class<ClassId::Vec2>() noexcept { return Vector<Family::Float, 2>::setup(); }
template <>
PyTypeObject* setup_class<ClassId::Vec2Iterator>() noexcept { return Iterator<Family::Float, 2>::setup(); }

}  // namespace kavlen
