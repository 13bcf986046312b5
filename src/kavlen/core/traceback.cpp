#include "core/traceback.hpp"

#include <frameobject.h>

#include <cstring>

#include "core/module_state.hpp"

namespace kavlen {

namespace {

// Each entry's code object, made once: a traceback then costs a frame (which the code object
// recycles) and the traceback record.
struct CachedCode {
    EntryName name;
    const char* file;
    unsigned line;
    PyObject* code;
};

constexpr int cache_capacity = 512;
CachedCode cached_codes[cache_capacity];
int cached_count = 0;

bool same_entry(const CachedCode& cached, const EntryName& name, const std::source_location& where) noexcept {
    return cached.line == where.line() && cached.name.owner == name.owner && cached.name.member == name.member &&
           cached.name.detail == name.detail && std::strcmp(cached.file, where.file_name()) == 0;
}

// New reference to the code object of the entry, or nullptr with an exception set.
PyObject* entry_code(const EntryName& name, const std::source_location& where) noexcept {
    for (int k = 0; k < cached_count; ++k)
        if (same_entry(cached_codes[k], name, where)) return new_ref(cached_codes[k].code);
    char function[160];
    PyOS_snprintf(function, sizeof(function), "%s.%s%s", name.owner, name.member, name.detail);
    PyObject* code = reinterpret_cast<PyObject*>(PyCode_NewEmpty(where.file_name(), function, static_cast<int>(where.line())));
    if (code && cached_count < cache_capacity)
        cached_codes[cached_count++] = {name, where.file_name(), where.line(), new_ref(code)};
    return code;
}

}  // namespace

void add_traceback_entry(EntryName name, std::source_location where) noexcept {
    PyObject* globals = module_state.namespace_;
    if (!globals || !PyErr_Occurred()) return;
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyObject* code = entry_code(name, where);
    PyFrameObject* frame =
        code ? PyFrame_New(PyThreadState_Get(), reinterpret_cast<PyCodeObject*>(code), globals, nullptr)
             : nullptr;
    Py_XDECREF(code);
    if (frame) {
        frame->f_lineno = static_cast<int>(where.line());
        Py_XINCREF(type);
        Py_XINCREF(value);
        Py_XINCREF(traceback);
        PyErr_Restore(type, value, traceback);
        const bool added = PyTraceBack_Here(frame) == 0;
        Py_DECREF(frame);
        if (added) {
            Py_XDECREF(type);
            Py_XDECREF(value);
            Py_XDECREF(traceback);
            return;
        }
    }
    PyErr_Clear();  // the entry could not be made: the original exception goes on without it
    PyErr_Restore(type, value, traceback);
}

void forget_traceback_entries() noexcept { cached_count = 0; }

}  // namespace kavlen
