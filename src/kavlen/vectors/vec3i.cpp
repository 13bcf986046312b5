// Vec3i: the three-component integer vector, with the cross product.
#include "vectors/vector.hpp"

namespace kavlen {

template <>
struct VectorTraits<Family::Int, 3> {
    static const VectorTexts& texts() noexcept { return strings.vec3i; }
    static constexpr Form<3> forms[] = {
        {{ArgKind::Number, ArgKind::Vec2i}},
        {{ArgKind::Number, ArgKind::Number, ArgKind::Number}},
        {{ArgKind::Number}},
        {{ArgKind::Vec3}},
        {{ArgKind::Vec3i}},
        {{ArgKind::Vec2i, ArgKind::Number}},
        {},
    };
};

template <>
PyTypeObject* setup_class<ClassId::Vec3i>() noexcept { return Vector<Family::Int, 3>::setup(); }
template <>
PyTypeObject* setup_class<ClassId::Vec3iIterator>() noexcept { return Iterator<Family::Int, 3>::setup(); }

}  // namespace kavlen
