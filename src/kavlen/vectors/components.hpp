// The component properties x, y, z, w shared by vectors and their iterators.
#pragma once

#include <array>

#include "core/errors.hpp"
#include "vectors/record.hpp"

namespace kavlen {

inline constexpr const char* component_names[] = {"x", "y", "z", "w"};

template <class Record, int K>
PyObject* get_component(PyObject* self, void*) noexcept {
    return to_py(reinterpret_cast<Record*>(self)->c[K]);
}

// Converts and stores one component; on a failed conversion the component keeps its value.
template <Family F>
int assign_component(ScalarOf<F>& component, PyObject* value) noexcept {
    if (!value) [[unlikely]] return property_delete_error();
    const auto converted = assigned_from<F>(value);
    if (!converted) return -1;
    component = *converted;
    return 0;
}

template <class Record, Family F, int K>
int set_component(PyObject* self, PyObject* value, void*) noexcept {
    return assign_component<F>(reinterpret_cast<Record*>(self)->c[K], value);
}

// The N component properties in component order.
template <class Record, Family F, int N>
constexpr std::array<PyGetSetDef, N> component_properties() {
    return []<std::size_t... K>(std::index_sequence<K...>) {
        return std::array<PyGetSetDef, N>{PyGetSetDef{component_names[K], &get_component<Record, K>,
                                                      &set_component<Record, F, K>, nullptr, nullptr}...};
    }(std::make_index_sequence<N>{});
}

}  // namespace kavlen
