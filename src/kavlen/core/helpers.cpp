// Out-of-line halves of the shared helpers: error paths and the integer conversion.
#include <algorithm>

#include "core/args.hpp"
#include "core/convert.hpp"
#include "core/errors.hpp"
#include "strings.hpp"

namespace kavlen {

int property_delete_error() noexcept {
    PyErr_SetString(PyExc_NotImplementedError, "__del__");
    return -1;
}

// Builds the message as text followed by the value: a str is shown as it is, anything else as
// format(value, "").
PyObject* overload_error(PyObject* text, PyObject* value) noexcept {
    // A str shows as itself; anything else as format(value, ""), whose own errors win.
    PyObject* shown = PyUnicode_CheckExact(value) ? new_ref(value) : PyObject_Format(value, strings.empty);
    if (!shown) return nullptr;
    PyObject* message = PyUnicode_Concat(text, shown);
    Py_DECREF(shown);
    if (!message) return nullptr;
    // The TypeError comes from the cached builtins, not from PyExc_TypeError.
    PyErr_SetObject(builtins.type_error, message);
    Py_DECREF(message);
    return nullptr;
}

bool argument_type_error(PyObject* value, PyTypeObject* expected, const char* name) noexcept {
    PyErr_Format(PyExc_TypeError, "Argument '%.200s' has incorrect type (expected %.200s, got %.200s)", name,
                 expected->tp_name, Py_TYPE(value)->tp_name);
    return false;
}

int subscript_delete_error(PyObject* self) noexcept {
    PyErr_Format(PyExc_NotImplementedError, "Subscript deletion not supported by %.200s", Py_TYPE(self)->tp_name);
    return -1;
}

// --- argument counts and keywords ---

static bool count_error(const Signature& sig, Py_ssize_t given) noexcept {
    // The wording follows the case. For min 1 and max 3, 0 given reads "at least 1 positional
    // argument (0 given)" and 4 given reads "at most 3 positional arguments (4 given)". When min
    // equals max, it reads "exactly".
    const bool fixed = sig.min_positional == sig.max_positional;
    const bool too_few = given < sig.min_positional;
    const Py_ssize_t bound = too_few || fixed ? sig.min_positional : sig.max_positional;
    PyErr_Format(PyExc_TypeError, "%.200s() takes %.8s %zd positional argument%.1s (%zd given)", sig.name,
                 fixed ? "exactly" : too_few ? "at least" : "at most", bound, bound == 1 ? "" : "s", given);
    return false;
}

static bool keyword_error(const char* function, PyObject* key) noexcept {
    if (!PyUnicode_Check(key))
        PyErr_Format(PyExc_TypeError, "%.200s() keywords must be strings", function);
    else
        PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", function, key);
    return false;
}

static int keyword_index(const Signature& sig, PyObject* key) noexcept {
    // Only the parameters after the positional-only ones, up to max_positional, have names.
    // keyword_names[i] maps to slot positional_only + i; with positional_only 1 and max 3,
    // keyword_names[0] fills slot 1. Returns -1 when no name matches.
    const int named = sig.max_positional - sig.positional_only;
    for (int i = 0; i < named; ++i)
        if (PyUnicode_CompareWithASCIIString(key, sig.keyword_names[i]) == 0) return sig.positional_only + i;
    return -1;
}

bool parse_arguments(const Signature& sig, PyObject* const* values, Py_ssize_t nargs, PyObject* kwnames,
                     PyObject** slots) noexcept {
    // In the vectorcall convention, the values of the keywords follow the nargs positional values
    // in `values`, in kwnames order.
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
    // Three cases fail on the count alone: more positionals than max; too few with no keywords to
    // fill the gap; or fewer than the positional-only required ones, which no keyword can supply.
    // With min 2 and positional_only 1, zero positionals fail even when keywords are given.
    if (nargs > sig.max_positional || (nkw == 0 && nargs < sig.min_positional) ||
        nargs < std::min(sig.positional_only, sig.min_positional))
        return count_error(sig, nargs);
    // `slots` must have max_positional entries; a parameter that was not given stays null.
    for (int i = 0; i < sig.max_positional; ++i) slots[i] = i < nargs ? values[i] : nullptr;
    for (Py_ssize_t k = 0; k < nkw; ++k) {
        PyObject* key = PyTuple_GET_ITEM(kwnames, k);
        // A key that is not a str gets index -1, so keyword_error reports "keywords must be
        // strings" for it.
        const int index = PyUnicode_Check(key) ? keyword_index(sig, key) : -1;
        if (index < 0) return keyword_error(sig.name, key);
        // The slot is already taken, either by a positional value or by an earlier keyword.
        if (slots[index]) {
            PyErr_Format(PyExc_TypeError, "%s() got multiple values for keyword argument '%U'", sig.name, key);
            return false;
        }
        slots[index] = values[nargs + k];
    }
    // Only required slots past the positionals can still be empty. The count reported is the
    // position of the first missing one.
    for (int i = static_cast<int>(nargs); i < sig.min_positional; ++i)
        if (!slots[i]) return count_error(sig, i);
    return true;
}

// Serves the tp_call convention, which passes keywords as a dict. A null or empty dict passes;
// otherwise the first key that PyDict_Next yields is reported.
bool reject_keyword_dict(const char* function, PyObject* kwargs) noexcept {
    Py_ssize_t pos = 0;
    PyObject *key, *value;
    if (kwargs && PyDict_Next(kwargs, &pos, &key, &value)) return keyword_error(function, key);
    return true;
}

// --- integer conversion ---

template <int Bits>
std::optional<int64_t> integer_from(PyObject* o) noexcept {
    PyObject* number = o;
    // An int or a subclass of int is read directly. Anything else must have nb_int (__int__);
    // __index__ alone is refused.
    if (!PyLong_Check(o)) {
        PyNumberMethods* nb = Py_TYPE(o)->tp_as_number;
        if (!nb || !nb->nb_int) {
            PyErr_SetString(PyExc_TypeError, "an integer is required");
            return std::nullopt;
        }
        number = nb->nb_int(o);
        if (!number) return std::nullopt;
        // An exact int passes. A strict subclass of int raises a DeprecationWarning, which fails
        // if the warning filters turn it into an error. Any other type is a TypeError.
        if (!PyLong_CheckExact(number)) {
            if (!PyLong_Check(number)) {
                PyErr_Format(PyExc_TypeError, "__%.4s__ returned non-%.4s (type %.200s)", "int", "int",
                             Py_TYPE(number)->tp_name);
                Py_DECREF(number);
                return std::nullopt;
            }
            if (PyErr_WarnFormat(PyExc_DeprecationWarning, 1,
                                 "__int__ returned non-int (type %.200s).  The ability to return an instance of a "
                                 "strict subclass of int is deprecated, and may be removed in a future version of "
                                 "Python.",
                                 Py_TYPE(number)->tp_name) < 0) {
                Py_DECREF(number);
                return std::nullopt;
            }
        }
    }
    // Outside the long long range, PyLong_AsLongLong sets OverflowError. The -1 check with
    // PyErr_Occurred tells that failure apart from a real -1.
    const long long value = PyLong_AsLongLong(number);
    // Only the reference returned by nb_int is owned here; `o` is borrowed.
    if (number != o) Py_DECREF(number);
    if (value == -1 && PyErr_Occurred()) return std::nullopt;
    // Bits narrows the accepted range, to int32 or int16. At 64 there is no further check, and the
    // result is int64_t at every width.
    if constexpr (Bits == 32) {
        if (value < INT32_MIN || value > INT32_MAX) {
            PyErr_SetString(PyExc_OverflowError, "value too large to convert to int");
            return std::nullopt;
        }
    } else if constexpr (Bits == 16) {
        if (value < INT16_MIN || value > INT16_MAX) {
            PyErr_SetString(PyExc_OverflowError, "value too large to convert to short");
            return std::nullopt;
        }
    }
    return value;
}

// The template's body lives only in this file, so these three explicit instantiations are the only
// widths other files can link against.
template std::optional<int64_t> integer_from<64>(PyObject*) noexcept;
template std::optional<int64_t> integer_from<32>(PyObject*) noexcept;
template std::optional<int64_t> integer_from<16>(PyObject*) noexcept;

}  // namespace kavlen
