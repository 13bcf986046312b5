// Traceback entries: a failure inside the module shows in a traceback as an entry of its own,
// named after the Python-level member that failed ("kavlen._kavlen.Vec3.__add__"), as a
// Python function's frame would. The entry's file and line are those of the C++ code that
// reported the failure, relative to the repository root.
//
// Members add their entries through their rows (core/members.hpp); this is the one function
// every entry goes through, for a member or for a step inside one.
#pragma once

#include <source_location>

#include "core/common.hpp"

namespace kavlen {

// An entry's name in three static pieces, joined as owner "." member detail:
// {"kavlen._kavlen.Vec3", "__add__", ""}, {"kavlen._kavlen.Vec3", "x", ".__get__"},
// {"kavlen._kavlen", "__pyx_unpickle_Vec3", "__set_state"}.
struct EntryName {
    const char* owner;
    const char* member;
    const char* detail;
};

// Adds the entry to the pending exception's traceback; does nothing when no exception is
// pending. Building the entry never replaces that exception: when it cannot be built, the
// exception propagates without it.
[[gnu::cold, gnu::noinline]] void add_traceback_entry(
    EntryName name, std::source_location where = std::source_location::current()) noexcept;

// Drops the cached code objects without releasing them, once the interpreter that owned them is gone.
void forget_traceback_entries() noexcept;

}  // namespace kavlen
