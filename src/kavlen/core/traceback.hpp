// Traceback entries: a failure inside the module shows in a traceback as an entry of its own,
// named after the Python-level member that failed ("kavlen._kavlen.Vec3.__add__"), as a
// Python function's frame would. The entry's file and line are those of the C++ code that
// reported the failure, relative to the repository root.
#pragma once

#include <source_location>

#include "core/classes.hpp"

namespace kavlen {

// An entry's name in up to three static pieces, joined as owner "." member detail:
// {"kavlen._kavlen.Vec3", "__add__"}, {"kavlen._kavlen.Vec3", "x", ".__set__"},
// {"kavlen._kavlen", "__pyx_unpickle_Vec3", "__set_state"}.
struct EntryName {
    const char* owner;
    const char* member;
    const char* detail = "";
};

// Adds the entry to the pending exception's traceback. Building the entry never replaces
// that exception: when it cannot be built, the exception propagates without it.
[[gnu::cold, gnu::noinline]] void add_traceback_entry(
    const EntryName& name, std::source_location where = std::source_location::current()) noexcept;

// The same, returning what a failing slot returns, for `return failed(...)`.
[[gnu::cold, gnu::noinline]] inline PyObject* failed(
    const EntryName& name, std::source_location where = std::source_location::current()) noexcept {
    add_traceback_entry(name, where);
    return nullptr;
}

[[gnu::cold, gnu::noinline]] inline int failed_status(
    const EntryName& name, std::source_location where = std::source_location::current()) noexcept {
    add_traceback_entry(name, where);
    return -1;
}

// The entries of one class's members: "kavlen._kavlen.Vec3.__add__".
template <ClassId Id>
struct MemberEntries {
    static constexpr EntryName entry(const char* member, const char* detail = "") noexcept {
        return {describe(Id).qualified_name.c_str(), member, detail};
    }

    // `result`, or, when making it failed (memory), that failure with the member's entry.
    static PyObject* or_failed(PyObject* result, const char* member, const char* detail = "",
                               std::source_location where = std::source_location::current()) noexcept {
        if (result) [[likely]] return result;
        return member_failed(member, detail, where);
    }

    // Out of line, so that a caller keeps no entry on its stack for a failure it rarely has.
    [[gnu::cold, gnu::noinline]] static PyObject* member_failed(const char* member, const char* detail,
                                                                std::source_location where) noexcept {
        return failed(entry(member, detail), where);
    }
};

// Each entry's code object, made once and kept in the module state: a traceback then costs
// a frame (which the code object recycles) and the traceback record.
struct TracebackCodes {
    struct Code {
        EntryName name;
        const char* file;
        unsigned line;
        PyObject* code;
    };
    static constexpr int capacity = 512;
    Code codes[capacity];
    int size;
};

}  // namespace kavlen
