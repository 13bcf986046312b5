// Argument-count and keyword checks for the functions that take their own arguments.
#pragma once

#include "core/common.hpp"

namespace kavlen {

struct Signature {
    enum class Kind : uint8_t {
        NoParameters,    // any argument is an error
        PositionalOnly,  // any keyword is an error, whatever the count
        Keywords,        // trailing parameters may come by keyword
    };
    const char* name;
    Kind kind;
    int min_positional;
    int max_positional;
    int positional_only = 0;                    // leading parameters that no keyword can fill
    const char* const* keyword_names = nullptr; // names of parameters positional_only .. max_positional-1
};

// Fills slots[0 .. max_positional) with borrowed references (nullptr where missing).
// `values` holds the positional arguments followed by the values of `kwnames` (vectorcall layout).
bool parse_arguments(const Signature& sig, PyObject* const* values, Py_ssize_t nargs, PyObject* kwnames,
                     PyObject** slots) noexcept;

// For tp_init, whose keywords arrive as a dict: reports the first keyword if there is one.
bool reject_keyword_dict(const char* function, PyObject* kwargs) noexcept;

}  // namespace kavlen
