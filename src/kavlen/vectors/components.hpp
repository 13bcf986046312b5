// The component properties x, y, z, w shared by vectors and their iterators.
#pragma once

#include <array>

#include "core/convert.hpp"
#include "core/members.hpp"
#include "records/vector_record.hpp"

namespace kavlen {

inline constexpr char component_names[4][2] = {"x", "y", "z", "w"};

template <class Record, int K>
Result get_component(PyObject* self) noexcept {
    return to_py(reinterpret_cast<Record*>(self)->c[K]);
}

// On a failed conversion the component keeps its value.
template <class Record, Family F, int K>
Status set_component(PyObject* self, PyObject* value) noexcept {
    const auto converted = assigned_from<F>(value);
    if (!converted) [[unlikely]] return -1;
    reinterpret_cast<Record*>(self)->c[K] = *converted;
    return 0;
}

// The N component properties in component order: "kavlen._kavlen.Vec3.x.__get__" on failure.
template <ClassId Id, class Record, Family F, int N>
constexpr std::array<PyGetSetDef, N> component_properties() {
    return []<std::size_t... K>(std::index_sequence<K...>) {
        return std::array<PyGetSetDef, N>{
            property<Id, component_names[K], &get_component<Record, K>, &set_component<Record, F, K>>()...};
    }(std::make_index_sequence<N>{});
}

}  // namespace kavlen
