// Approximate equality of two extended-precision values.
#pragma once

#include <cmath>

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

}  // namespace kavlen
