/*
 * Parses the arguments of every class's is_close. The shared parser fills the slots, then
 * float_from converts each tolerance that was given, in place of its default.
 */
#include "core/approx.hpp"
#include "core/args.hpp"
#include "core/convert.hpp"

namespace kavlen {

std::optional<IsCloseArguments> is_close_arguments(PyObject* const* args, Py_ssize_t nargs,
                                                   PyObject* kwnames) noexcept {
    static constexpr const char* keywords[] = {"rel_tol", "abs_tol"};
    // One positional argument is required and at most three are taken. The first is
    // positional-only, so only rel_tol and abs_tol may come by keyword.
    static constexpr Signature signature{"is_close", Signature::Kind::Keywords, 1, 3, 1, keywords};
    PyObject* slots[3];
    if (!parse_arguments(signature, args, nargs, kwnames, slots)) return std::nullopt;
    py_float tolerance[2] = {1e-09, 1e-15};  // the doubles nearest these, widened
    for (int i = 0; i < 2; ++i) {
        if (!slots[1 + i]) continue;
        const auto value = float_from(slots[1 + i]);
        if (!value) return std::nullopt;
        tolerance[i] = *value;
    }
    return IsCloseArguments{slots[0], tolerance[0], tolerance[1]};
}

}  // namespace kavlen
