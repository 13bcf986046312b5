// The component properties x, y, z, w shared by vectors and their iterators.
#pragma once

#include <array>

#include "core/errors.hpp"
#include "core/traceback.hpp"
#include "records/vector_record.hpp"

namespace kavlen {

inline constexpr const char* component_names[] = {"x", "y", "z", "w"};

// A failing read or write shows as "kavlen._kavlen.Vec3.x.__get__" (or "__set__").
template <ClassId Id, class Record, int K>
PyObject* get_component(PyObject* self, void*) noexcept {
    return MemberEntries<Id>::or_failed(to_py(reinterpret_cast<Record*>(self)->c[K]), component_names[K], ".__get__");
}

// On a failed conversion the component keeps its value.
template <ClassId Id, class Record, Family F, int K>
int set_component(PyObject* self, PyObject* value, void*) noexcept {
    if (!value) [[unlikely]] return property_delete_error();
    const auto converted = assigned_from<F>(value);
    if (!converted) [[unlikely]] return failed_status(MemberEntries<Id>::entry(component_names[K], ".__set__"));
    reinterpret_cast<Record*>(self)->c[K] = *converted;
    return 0;
}

// The N component properties in component order.
template <ClassId Id, class Record, Family F, int N>
constexpr std::array<PyGetSetDef, N> component_properties() {
    return []<std::size_t... K>(std::index_sequence<K...>) {
        return std::array<PyGetSetDef, N>{PyGetSetDef{component_names[K], &get_component<Id, Record, K>,
                                                      &set_component<Id, Record, F, K>, nullptr, nullptr}...};
    }(std::make_index_sequence<N>{});
}

}  // namespace kavlen
