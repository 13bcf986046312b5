// Approximate equality of two extended-precision values, and the arguments of the is_close methods.
#pragma once

#include <cmath>
#include <optional>

#include "core/common.hpp"

namespace kavlen {

inline bool is_close(py_float a, py_float b, py_float rel_tol, py_float abs_tol) noexcept {
    if (a == b) return true;
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    const py_float diff = std::fabs(a - b);
    if (std::fabs(a * rel_tol) >= diff) return true;
    if (std::fabs(b * rel_tol) >= diff) return true;
    return std::fabs(abs_tol) >= diff;
}

struct IsCloseArguments {
    PyObject* other;  // borrowed; its class is for the caller to test
    py_float rel_tol;
    py_float abs_tol;
};

// is_close(other, /, rel_tol=1e-09, abs_tol=1e-15) of every class. The tolerances are converted
// before `other` is looked at, so a bad tolerance is reported even when `other` is wrong too.
std::optional<IsCloseArguments> is_close_arguments(PyObject* const* args, Py_ssize_t nargs,
                                                   PyObject* kwnames) noexcept;

}  // namespace kavlen
