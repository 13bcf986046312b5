// Traceback entries: a failure inside the module shows in a traceback as an entry of its own,
// named after the Python-level member that failed ("kavlen._kavlen.Vec3.__add__"), as a
// Python function's frame would. The entry's file and line are those of the C++ code that
// reported the failure, relative to the repository root.
#pragma once

#include <source_location>

#include "core/common.hpp"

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
[[gnu::cold, gnu::noinline]] inline std::nullptr_t failed(
    const EntryName& name, std::source_location where = std::source_location::current()) noexcept {
    add_traceback_entry(name, where);
    return nullptr;
}

[[gnu::cold, gnu::noinline]] inline int failed_status(
    const EntryName& name, std::source_location where = std::source_location::current()) noexcept {
    add_traceback_entry(name, where);
    return -1;
}

// Drops the cached code objects without releasing them, once their interpreter is gone.
void forget_traceback_entries() noexcept;

}  // namespace kavlen
