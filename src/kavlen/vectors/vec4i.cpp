// Vec4i: the four-component integer vector.
#include "vectors/vector.hpp"

namespace kavlen {

template <>
struct VectorTraits<Family::Int, 4> {
    static const VectorTexts& texts() noexcept { return strings.vec4i; }
    static constexpr Form<4> forms[] = {
        {{ArgKind::Number, ArgKind::Vec3i}},
        {{ArgKind::Number, ArgKind::Vec2i, ArgKind::Number}},
        {{ArgKind::Number, ArgKind::Number, ArgKind::Vec2i}},
        {{ArgKind::Number, ArgKind::Number, ArgKind::Number, ArgKind::Number}},
        {{ArgKind::Number}},
        {{ArgKind::Vec4}},
        {{ArgKind::Vec4i}},
        {{ArgKind::Vec2i, ArgKind::Vec2i}},
        {{ArgKind::Vec2i, ArgKind::Number, ArgKind::Number}},
        {{ArgKind::Vec3i, ArgKind::Number}},
        {},
    };
};

template <>
PyTypeObject* setup_class<ClassId::Vec4i>() noexcept { return Vector<Family::Int, 4>::setup(); }
template <>
PyTypeObject* setup_class<ClassId::Vec4iIterator>() noexcept { return Iterator<Family::Int, 4>::setup(); }

}  // namespace kavlen
