// Vec3: the three-component float vector, with the cross product.
#include "vectors/vector.hpp"

namespace kavlen {

template <>
struct VectorTraits<Family::Float, 3> {
    static const VectorTexts& texts() noexcept { return strings.vec3; }
    static constexpr Form<3> forms[] = {
        {{ArgKind::Number, ArgKind::Vec2}},
        {{ArgKind::Number, ArgKind::Number, ArgKind::Number}},
        {{ArgKind::Number}},
        {{ArgKind::Vec3i}},
        {{ArgKind::Vec3}},
        {{ArgKind::Vec2, ArgKind::Number}},
        {},
    };
};

template <>
PyTypeObject* setup_class<ClassId::Vec3>() noexcept { return Vector<Family::Float, 3>::setup(); }
template <>
PyTypeObject* setup_class<ClassId::Vec3Iterator>() noexcept { return Iterator<Family::Float, 3>::setup(); }

}  // namespace kavlen
