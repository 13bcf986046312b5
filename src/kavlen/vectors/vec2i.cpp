// Vec2i: the two-component integer vector.
#include "vectors/vector.hpp"

namespace kavlen {

template <>
struct VectorTraits<Family::Int, 2> {
    static const VectorTexts& texts() noexcept { return strings.vec2i; }
    static constexpr Form<2> forms[] = {
        {{ArgKind::Number, ArgKind::Number}},
        {{ArgKind::Number}},
        {{ArgKind::Vec2}},
        {{ArgKind::Vec2i}},
        {},
    };
};

template <>
PyTypeObject* setup_class<ClassId::Vec2i>() noexcept { return Vector<Family::Int, 2>::setup(); }
template <>
PyTypeObject* setup_class<ClassId::Vec2iIterator>() noexcept { return Iterator<Family::Int, 2>::setup(); }

}  // namespace kavlen
