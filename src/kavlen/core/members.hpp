// A class's members as rows: each row of a method, property or slot table names its member
// once, and the wrapper the row makes of the member's body adds the member's traceback entry
// ("kavlen._kavlen.Vec3.distance_to") when the body fails. Adding a member is one body and one
// row; its entry follows from the row.
//
// A body returns its result (`Result`, or `Status` for the slots that return an int) and says
// with it whether a failure adds the entry: every failure does (a null result, or -1), with
// the line that reported it, except what the body returns as `no_entry`: a parameter typed as
// one of the module's classes refused, and the end of an iteration. Deletions are refused by
// the property rows themselves, also without an entry.
#pragma once

#include <algorithm>
#include <source_location>
#include <type_traits>

#include "core/classes.hpp"
#include "core/errors.hpp"
#include "core/traceback.hpp"

namespace kavlen {

// A failure (or the end of an iteration) that adds no traceback entry.
inline constexpr struct NoEntry {
} no_entry;

template <class T>
struct [[nodiscard]] Returned {
    T value;                     // the result: null, or -1, on failure
    std::source_location where;  // where a failure was reported; empty for one that adds no entry

    Returned(T value, std::source_location where = std::source_location::current()) noexcept
        : value(value), where(where) {}
    constexpr Returned(NoEntry) noexcept : value(failure) {}

    bool succeeded() const noexcept { return value != failure; }
    bool adds_entry() const noexcept { return where.line() != 0; }  // an empty location has line 0

private:
    static constexpr T failure = [] {
        if constexpr (std::is_pointer_v<T>)
            return T{};
        else
            return T{-1};
    }();
};

using Result = Returned<PyObject*>;
using Status = Returned<int>;

// A member's Python name as a template argument: "distance_to", "x", "wzyx".
template <std::size_t Size>
struct MemberName {
    char text[Size] = {};
    constexpr MemberName(const char (&name)[Size]) { std::copy_n(name, Size, text); }
};

// What of a member failed: the member itself, or its property's getter or setter.
enum class Access : uint8_t { Call, Get, Set };

constexpr const char* access_detail(Access access) {
    return access == Access::Get ? ".__get__" : access == Access::Set ? ".__set__" : "";
}

// The body with the member's entry added to its failures, under the body's own signature.
template <FixedName Owner, MemberName Member, Access How, auto Body, class = decltype(Body)>
struct Entered;

// The body is inlined whole (`flatten`), so that a member costs what its body costs: the
// result's location and the entry's name stay on the failure path, out of line.
template <FixedName Owner, MemberName Member, Access How, auto Body, class T, class... Args>
struct Entered<Owner, Member, How, Body, Returned<T> (*)(Args...) noexcept> {
    [[gnu::flatten]] static T call(Args... args) noexcept {
        const Returned<T> returned = Body(args...);
        if (returned.succeeded()) [[likely]] return returned.value;
        if (returned.adds_entry()) add_entry(returned.where);
        return returned.value;
    }

    [[gnu::cold, gnu::noinline]] static void add_entry(std::source_location where) noexcept {
        add_traceback_entry({Owner.c_str(), Member.text, access_detail(How)}, where);
    }
};

// ---- the rows ----

// A slot's function: `m.nb_add = entered<id, "__add__", &add>;`.
template <ClassId Id, MemberName Name, auto Body>
inline constexpr auto entered = &Entered<describe(Id).qualified_name, Name, Access::Call, Body>::call;

// A method, with its calling convention (METH_O, METH_FASTCALL | METH_KEYWORDS, ...).
template <ClassId Id, MemberName Name, auto Body>
PyMethodDef method(int flags) noexcept {
    return {Name.text, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(entered<Id, Name, Body>)), flags,
            nullptr};
}

// A function of the module, named after the module: "kavlen._kavlen.__pyx_unpickle_Vec3".
template <MemberName Name, auto Body>
PyMethodDef module_function(int flags) noexcept {
    return {Name.text,
            reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&Entered<FixedName{module_name}, Name, Access::Call, Body>::call)),
            flags, nullptr};
}

// A property's getter, `Result get(PyObject* self)`: its entry is "x.__get__".
template <ClassId Id, MemberName Name, auto Get>
PyObject* get_member(PyObject* self, void*) noexcept {
    return Entered<describe(Id).qualified_name, Name, Access::Get, Get>::call(self);
}

// A property's setter, `Status set(PyObject* self, PyObject* value)`: its entry is "x.__set__".
// Deleting a property is refused here, for every property alike.
template <ClassId Id, MemberName Name, auto Set>
int set_member(PyObject* self, PyObject* value, void*) noexcept {
    if (!value) [[unlikely]] return property_delete_error();
    return Entered<describe(Id).qualified_name, Name, Access::Set, Set>::call(self, value);
}

// A read-only property, or one with a setter.
template <ClassId Id, MemberName Name, auto Get, auto Set = nullptr>
constexpr PyGetSetDef property() {
    Setter set = nullptr;
    if constexpr (!std::is_null_pointer_v<decltype(Set)>) set = &set_member<Id, Name, Set>;
    return {Name.text, &get_member<Id, Name, Get>, set, nullptr, nullptr};
}

}  // namespace kavlen
