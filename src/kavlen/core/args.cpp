// Argument-count and keyword checks, worded as the host words its own.
#include <algorithm>

#include "core/args.hpp"

namespace kavlen {

// Always false, so callers can return it directly. The wording follows the bounds: with min 1 and
// max 3, 4 given reads "takes at most 3 positional arguments (4 given)" and 0 given reads "at
// least 1 positional argument". Equal bounds say "exactly".
static bool count_error(const Signature& sig, Py_ssize_t given) noexcept {
    const bool fixed = sig.min_positional == sig.max_positional;
    const bool too_few = given < sig.min_positional;
    const Py_ssize_t bound = too_few || fixed ? sig.min_positional : sig.max_positional;
    PyErr_Format(PyExc_TypeError, "%.200s() takes %.8s %zd positional argument%.1s (%zd given)", sig.name,
                 fixed ? "exactly" : too_few ? "at least" : "at most", bound, bound == 1 ? "" : "s", given);
    return false;
}

// Always false. A key that is not a str gets the generic message in place of its name.
static bool keyword_error(const char* function, PyObject* key) noexcept {
    if (!PyUnicode_Check(key))
        PyErr_Format(PyExc_TypeError, "%.200s() keywords must be strings", function);
    else
        PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", function, key);
    return false;
}

// Searches only the parameters a keyword may fill and returns their slot index. For is_close (one
// positional-only parameter, three in all), "abs_tol" is named entry 1 and slot 2.
static int keyword_index(const Signature& sig, PyObject* key) noexcept {
    const int named = sig.max_positional - sig.positional_only;
    for (int i = 0; i < named; ++i)
        if (PyUnicode_CompareWithASCIIString(key, sig.keyword_names[i]) == 0) return sig.positional_only + i;
    return -1;
}

// The position in `kwnames` of the keyword `name`, or -1.
static Py_ssize_t keyword_position(PyObject* kwnames, const char* name) noexcept {
    // Needs a non-null kwnames; keys that are not str never match.
    for (Py_ssize_t k = 0; k < PyTuple_GET_SIZE(kwnames); ++k) {
        PyObject* key = PyTuple_GET_ITEM(kwnames, k);
        if (PyUnicode_Check(key) && PyUnicode_CompareWithASCIIString(key, name) == 0) return k;
    }
    return -1;
}

bool parse_arguments(const Signature& sig, PyObject* const* values, Py_ssize_t nargs, PyObject* kwnames,
                     PyObject** slots) noexcept {
    const Py_ssize_t nkw = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
    switch (sig.kind) {
        case Signature::Kind::NoParameters:
            if (nargs > 0) return count_error(sig, nargs);
            if (nkw > 0) return keyword_error(sig.name, PyTuple_GET_ITEM(kwnames, 0));
            return true;
        case Signature::Kind::PositionalOnly:
            if (nkw > 0) return keyword_error(sig.name, PyTuple_GET_ITEM(kwnames, 0));
            break;
        case Signature::Kind::Keywords:
            break;
    }
    // Too few positions fail here only when there are no keywords, since keywords may still fill
    // required parameters. Required positional-only parameters cannot be filled that way, so too
    // few of those fail at once.
    if (nargs > sig.max_positional || (nkw == 0 && nargs < sig.min_positional) ||
        nargs < std::min(sig.positional_only, sig.min_positional))
        return count_error(sig, nargs);
    for (int i = 0; i < sig.max_positional; ++i) slots[i] = i < nargs ? values[i] : nullptr;
    if (nkw == 0) return true;
    // The parameters not given by position are looked up by name in parameter order, and the
    // first required one that is missing is reported before any keyword that fits nowhere.
    Py_ssize_t used = 0;
    for (int i = std::max(static_cast<int>(nargs), sig.positional_only); i < sig.max_positional; ++i) {
        const Py_ssize_t k = keyword_position(kwnames, sig.keyword_names[i - sig.positional_only]);
        if (k >= 0) {
            // In the vectorcall layout, the value of kwnames[k] sits right after the nargs
            // positional values.
            slots[i] = values[nargs + k];
            ++used;
        } else if (i < sig.min_positional) {
            // The count reported as given is the number of parameters before the missing one.
            return count_error(sig, i);
        }
    }
    // Fewer matches than keywords means some keyword named no open parameter: either an unknown
    // name or one already given by position.
    if (used == nkw) return true;
    // The first keyword, in call order, that filled no parameter.
    for (Py_ssize_t k = 0; k < nkw; ++k) {
        PyObject* key = PyTuple_GET_ITEM(kwnames, k);
        const int index = PyUnicode_Check(key) ? keyword_index(sig, key) : -1;
        if (index < 0) return keyword_error(sig.name, key);
        // A known name whose slot was already filled by position.
        if (index < nargs) {
            PyErr_Format(PyExc_TypeError, "%s() got multiple values for keyword argument '%U'", sig.name, key);
            return false;
        }
    }
    return true;
}

bool reject_keyword_dict(const char* function, PyObject* kwargs) noexcept {
    Py_ssize_t pos = 0;
    PyObject *key, *value;
    // Only the first key that PyDict_Next yields is reported; a null or empty dict passes.
    if (kwargs && PyDict_Next(kwargs, &pos, &key, &value)) return keyword_error(function, key);
    return true;
}

}  // namespace kavlen
