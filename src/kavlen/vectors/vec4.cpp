// Vec4: the four-component float vector.
#include "vectors/vector.hpp"

namespace kavlen {

template <>
struct VectorTraits<Family::Float, 4> {
    static const VectorTexts& texts() noexcept { return strings.vec4; }
    static constexpr Form<4> forms[] = {
        {{ArgKind::Number, ArgKind::Vec3}},
        {{ArgKind::Number, ArgKind::Vec2, ArgKind::Number}},
        {{ArgKind::Number, ArgKind::Number, ArgKind::Vec2}},
        {{ArgKind::Number, ArgKind::Number, ArgKind::Number, ArgKind::Number}},
        {{ArgKind::Number}},
        {{ArgKind::Vec4i}},
        {{ArgKind::Vec4}},
        {{ArgKind::Vec2, ArgKind::Vec2}},
        {{ArgKind::Vec2, ArgKind::Number, ArgKind::Number}},
        {{ArgKind::Vec3, ArgKind::Number}},
        {},
    };
};

template <>
PyTypeObject* setup_class<ClassId::Vec4>() noexcept { return Vector<Family::Float, 4>::setup(); }
template <>
PyTypeObject* setup_class<ClassId::Vec4Iterator>() noexcept { return Iterator<Family::Float, 4>::setup(); }

}  // namespace kavlen
