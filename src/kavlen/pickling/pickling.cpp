// Pickling and copying: an instance reduces to a call of its class's reconstruction function
// with (class, layout checksum, state tuple); the function checks the checksum, allocates the
// instance and restores the fields from the state, as __setstate__ does on an existing one.
// One implementation serves every class; the class's state layout says where its fields are.
#include "pickling/pickling.hpp"

#include <algorithm>
#include <cstdio>
#include <cstddef>
#include <utility>

#include "core/args.hpp"
#include "core/convert.hpp"
#include "core/members.hpp"
#include "core/module_state.hpp"
#include "pickling/state.hpp"
#include "records/transform_record.hpp"
#include "records/vector_record.hpp"

namespace kavlen {

namespace {

// Where the state layouts put the fields of a vector class and its iterator class must be
// where their records hold them.
constexpr std::size_t end_of(const StateLayout& layout, FieldKind only_kind) {
    std::size_t end = 0;
    for (int k = 0; k < layout.count; ++k)
        if (layout.fields[k].kind == only_kind)
            end = std::max(end, layout.fields[k].offset + field_size(layout.fields[k].kind));
    return end;
}

template <Family F, int N>
constexpr bool layout_matches_records() {
    using Vector = VectorRecord<F, N>;
    using Iterator = IteratorRecord<F, N>;
    constexpr FieldKind component = F == Family::Float ? FieldKind::Float : FieldKind::Int;
    const StateLayout& vector = layout_of(vector_class_id(F, N));
    const StateLayout& iterator = layout_of(iterator_class_id(F, N));
    return offsetof(Vector, c) == sizeof(PyObject) && end_of(vector, component) == sizeof(Vector) &&
           offsetof(Iterator, c) == sizeof(PyObject) && end_of(iterator, component) == offsetof(Iterator, index) &&
           end_of(iterator, FieldKind::Position) == offsetof(Iterator, index) + sizeof(int16_t);
}
static_assert(layout_matches_records<Family::Float, 2>() && layout_matches_records<Family::Float, 3>() &&
              layout_matches_records<Family::Float, 4>() && layout_matches_records<Family::Int, 2>() &&
              layout_matches_records<Family::Int, 3>() && layout_matches_records<Family::Int, 4>());

// The same for a transform: its fields fill the record, and the state's first field, ox, is
// the origin's first, after the N axes.
template <int N>
constexpr bool layout_matches_transform_record() {
    using Record = TransformRecord<N>;
    const StateLayout& layout = layout_of(transform_class_id(N));
    return offsetof(Record, row) == sizeof(PyObject) && end_of(layout, FieldKind::Float) == sizeof(Record) &&
           layout.fields[0].offset == offsetof(Record, row[N][0]);
}
static_assert(layout_matches_transform_record<2>() && layout_matches_transform_record<3>());

const PickleLayout& pickle_layout_of(ClassId id) noexcept { return pickle_layouts[layout_of(id).pickle_layout]; }

template <class T>
T& field_at(PyObject* self, StateField field) noexcept {
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(self) + field.offset);
}

// New reference: the field as a state item (a float field rounded to double).
PyObject* state_item(PyObject* self, StateField field) noexcept {
    switch (field.kind) {
        case FieldKind::Float: return to_py_float(field_at<py_float>(self, field));
        case FieldKind::Int: return to_py(field_at<py_int>(self, field));
        case FieldKind::Position: return PyLong_FromLong(field_at<int16_t>(self, field));
    }
    return nullptr;
}

// Converts one state item into its field; on failure the field keeps its value.
bool restore_field(PyObject* self, StateField field, PyObject* item) noexcept {
    switch (field.kind) {
        case FieldKind::Float: {
            const auto value = float_from(item);
            if (!value) return false;
            field_at<py_float>(self, field) = *value;
            return true;
        }
        case FieldKind::Int: {
            const auto value = integer_from<64>(item);
            if (!value) return false;
            field_at<py_int>(self, field) = *value;
            return true;
        }
        case FieldKind::Position: {
            const auto value = integer_from<16>(item);
            if (!value) return false;
            field_at<int16_t>(self, field) = static_cast<int16_t>(*value);
            return true;
        }
    }
    return false;
}

[[gnu::cold, gnu::noinline]] bool none_state_error() noexcept {
    PyErr_SetString(PyExc_TypeError, "'NoneType' object is not subscriptable");
    return false;
}

[[gnu::cold, gnu::noinline]] bool short_state_error(ClassId id, Py_ssize_t given) noexcept {
    PyErr_Format(PyExc_ValueError, "%s state needs at least %d items (%zd given)", describe(id).name.c_str(),
                 layout_of(id).count, given);
    return false;
}

[[gnu::cold, gnu::noinline]] bool state_type_error(PyObject* state) noexcept {
    PyErr_Format(PyExc_TypeError, "Expected %s, got %.200s", "tuple", Py_TYPE(state)->tp_name);
    return false;
}

// Writes the fields of `self` (an instance of class `id`) from `state`, None or an exact tuple,
// item by item. There is no rollback: a failing conversion leaves the fields before it written.
// A tuple too short for the class is refused before anything is written.
bool restore_state(PyObject* self, ClassId id, PyObject* state) noexcept {
    if (state == Py_None) [[unlikely]] return none_state_error();
    const StateLayout& layout = layout_of(id);
    if (PyTuple_GET_SIZE(state) < layout.count) [[unlikely]] return short_state_error(id, PyTuple_GET_SIZE(state));
    for (int k = 0; k < layout.count; ++k)
        if (!restore_field(self, layout.fields[k], PyTuple_GET_ITEM(state, k))) return false;
    return true;  // items past the class's fields are never looked at
}

// The state setter, a step of __setstate__ and of the reconstruction function: a failure shows
// an entry of its own ("kavlen._kavlen.__pyx_unpickle_Vec3__set_state"), below its caller's.
bool set_state(PyObject* self, ClassId id, PyObject* state) noexcept {
    if (restore_state(self, id, state)) [[likely]] return true;
    add_traceback_entry({module_name.data(), describe(id).unpickle_name.c_str(), "__set_state"});
    return false;
}

// ---- __reduce__ ----

// The last lookup of each class's reconstruction function is kept with the module namespace's
// version tag: any store into or deletion from the namespace bumps the tag, so a rebound or
// deleted function is seen on the next call.

[[gnu::cold, gnu::noinline]] PyObject* reconstruction_function_from_builtins(PyObject* name) noexcept {
    PyObject* builtins = module_state.builtins.builtins_module;
    PyObject* found = builtins ? PyObject_GetAttr(builtins, name) : nullptr;
    if (found) return found;
    if (PyErr_Occurred()) {
        if (!PyErr_ExceptionMatches(PyExc_AttributeError)) return nullptr;
        PyErr_Clear();
    }
    PyErr_Format(PyExc_NameError, "name '%U' is not defined", name);
    return nullptr;
}

// New reference: whatever is bound under the function's name in the module now, else the
// builtin of that name.
PyObject* reconstruction_function(ClassId id) noexcept {
    PyObject* name = class_constants(id).unpickle_name;
    PyObject* namespace_ = module_state.namespace_;
    if (namespace_) [[likely]] {
        FunctionLookup& lookup = class_constants(id).reconstruction;
        const uint64_t version = reinterpret_cast<PyDictObject*>(namespace_)->ma_version_tag;
        if (lookup.namespace_version != version) [[unlikely]] {
            PyObject* found = PyDict_GetItemWithError(namespace_, name);
            if (!found && PyErr_Occurred()) return nullptr;
            lookup = {version, found};
        }
        if (lookup.found) [[likely]] return new_ref(lookup.found);
    }
    return reconstruction_function_from_builtins(name);
}

constexpr Signature reduce_signature{"__reduce__", Signature::Kind::NoParameters, 0, 0};

// New reference: (function, (class, checksum, state)), or nullptr with the exception set.
PyObject* reduction(PyObject* self, ClassId id) noexcept {
    const StateLayout& layout = layout_of(id);
    PyObject* state = PyTuple_New(layout.count);
    if (!state) return nullptr;
    for (int k = 0; k < layout.count; ++k) {
        PyObject* item = state_item(self, layout.fields[k]);
        if (!item) {
            Py_DECREF(state);
            return nullptr;
        }
        PyTuple_SET_ITEM(state, k, item);
    }
    PyObject* function = reconstruction_function(id);
    if (!function) {
        Py_DECREF(state);
        return nullptr;
    }
    PyObject* written_checksum = PyTuple_GET_ITEM(class_constants(id).accepted_checksums, 0);
    PyObject* arguments = PyTuple_New(3);
    if (!arguments) {
        Py_DECREF(function);
        Py_DECREF(state);
        return nullptr;
    }
    PyTuple_SET_ITEM(arguments, 0, new_ref(reinterpret_cast<PyObject*>(Py_TYPE(self))));
    PyTuple_SET_ITEM(arguments, 1, new_ref(written_checksum));
    PyTuple_SET_ITEM(arguments, 2, state);
    PyObject* result = PyTuple_New(2);
    if (!result) {
        Py_DECREF(function);
        Py_DECREF(arguments);
        return nullptr;
    }
    PyTuple_SET_ITEM(result, 0, function);
    PyTuple_SET_ITEM(result, 1, arguments);
    return result;
}

// The descriptor has checked that `self` is an instance of the class. Its argument errors add
// no entry.
template <ClassId Id>
Result reduce(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept {
    if (nargs || kwnames) [[unlikely]]
        if (!parse_arguments(reduce_signature, args, nargs, kwnames, nullptr)) return no_entry;
    return reduction(self, Id);
}

// ---- __setstate__ ----

constexpr const char* setstate_keywords[] = {"__pyx_state"};
constexpr Signature setstate_signature{"__setstate__", Signature::Kind::Keywords, 1, 1, 0, setstate_keywords};

// Every failure, the argument errors included, shows the method's traceback entry.
template <ClassId Id>
Result setstate(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept {
    PyObject* state = nargs == 1 ? args[0] : nullptr;
    if (!state || kwnames) [[unlikely]]
        if (!parse_arguments(setstate_signature, args, nargs, kwnames, &state)) return nullptr;
    if (state != Py_None && !PyTuple_CheckExact(state)) [[unlikely]] {
        state_type_error(state);
        return nullptr;
    }
    if (!set_state(self, Id, state)) [[unlikely]] return nullptr;
    return new_ref(Py_None);
}

// __reduce__ and __setstate__ of each class, which the class's dict holds once it is readied.
struct PickleMethods {
    PyMethodDef reduce, setstate;
};

auto pickle_methods = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<PickleMethods, class_count>{
        PickleMethods{method<ClassId(I), "__reduce__", &reduce<ClassId(I)>>(METH_FASTCALL | METH_KEYWORDS),
                      method<ClassId(I), "__setstate__", &setstate<ClassId(I)>>(METH_FASTCALL | METH_KEYWORDS)}...};
}(std::make_index_sequence<class_count>{});

// ---- reconstruction functions ----

// `from pickle import PickleError`, looked up anew each time: a refused checksum is rare, and
// whatever `pickle` holds at that moment is what gets raised. New reference.
[[gnu::cold]] PyObject* import_pickle_error() noexcept {
    PyObject* from_list = PyTuple_Pack(1, module_state.names.PickleError);
    if (!from_list) return nullptr;
    PyObject* pickle = PyImport_ImportModuleLevelObject(module_state.names.pickle, nullptr, nullptr, from_list, 0);
    Py_DECREF(from_list);
    if (!pickle) return nullptr;
    PyObject* error_class = PyObject_GetAttr(pickle, module_state.names.PickleError);
    Py_DECREF(pickle);
    if (error_class || !PyErr_ExceptionMatches(PyExc_AttributeError)) return error_class;
    // As an import statement does: a submodule of that name serves when the attribute is missing.
    PyErr_Clear();
    PyObject* submodule_name = PyUnicode_FromFormat("%U.%U", module_state.names.pickle, module_state.names.PickleError);
    if (!submodule_name) return nullptr;
    error_class = PyImport_GetModule(submodule_name);
    Py_DECREF(submodule_name);
    if (!error_class && !PyErr_Occurred()) PyErr_Format(PyExc_ImportError, "cannot import name %S", module_state.names.PickleError);
    return error_class;
}

// Raises `error_class(message)` as a raise statement would, refusing anything that does not
// make an exception.
[[gnu::cold]] void raise_with_message(PyObject* error_class, PyObject* message) noexcept {
    if (PyExceptionInstance_Check(error_class)) {
        PyErr_SetString(PyExc_TypeError, "instance exception may not have a separate value");
        return;
    }
    if (!PyExceptionClass_Check(error_class)) {
        PyErr_SetString(PyExc_TypeError, "raise: exception class must be a subclass of BaseException");
        return;
    }
    PyObject* exception = PyObject_CallOneArg(error_class, message);
    if (!exception) return;
    if (PyExceptionInstance_Check(exception))
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exception)), exception);
    else
        PyErr_Format(PyExc_TypeError, "calling %R should have returned an instance of BaseException, not %R",
                     error_class, Py_TYPE(exception));
    Py_DECREF(exception);
}

[[gnu::cold, gnu::noinline]] PyObject* checksum_mismatch_error(ClassId id, int64_t checksum) noexcept {
    PyObject* error_class = import_pickle_error();
    if (!error_class) return nullptr;
    PyObject* given = PyLong_FromLongLong(checksum);
    PyObject* message = given ? PyUnicode_Format(class_constants(id).checksum_mismatch, given) : nullptr;
    Py_XDECREF(given);
    if (message) raise_with_message(error_class, message);
    Py_XDECREF(message);
    Py_DECREF(error_class);
    return nullptr;
}

// Anything but the class itself goes to the class's own __new__, which refuses it with the
// host's TypeError: the classes cannot be subclassed, so nothing else is one of them.
[[gnu::cold, gnu::noinline]] PyObject* refuse_other_type(PyTypeObject* cls, PyObject* requested) noexcept {
    PyObject* dunder_new = PyObject_GetAttr(reinterpret_cast<PyObject*>(cls), module_state.names.dunder_new);
    if (!dunder_new) return nullptr;
    PyObject* made = PyObject_CallOneArg(dunder_new, requested);
    Py_DECREF(dunder_new);
    Py_XDECREF(made);  // never made: nothing else is an instance of the class
    return nullptr;
}

// New reference: an all-zero instance from the class's own allocation, no __init__ run.
PyObject* new_instance(ClassId id, PyObject* requested) noexcept {
    PyTypeObject* cls = &class_type(id);
    if (requested != reinterpret_cast<PyObject*>(cls)) [[unlikely]] return refuse_other_type(cls, requested);
    return cls->tp_new(cls, module_state.constants.empty_tuple, nullptr);
}

bool is_accepted(const PickleLayout& layout, int64_t checksum) noexcept {
    for (const long accepted : layout.checksums)
        if (checksum == accepted) return true;
    return false;
}

constexpr const char* reconstruction_keywords[] = {"__pyx_type", "__pyx_checksum", "__pyx_state"};

constexpr auto reconstruction_signatures = [] {
    std::array<Signature, class_count> table{};
    for (int i = 0; i < class_count; ++i)
        table[i] = {class_descriptions[i].unpickle_name.c_str(), Signature::Kind::Keywords, 3, 3, 0,
                    reconstruction_keywords};
    return table;
}();

// The tests run in a fixed order: arguments, the checksum's conversion and acceptance, the
// class (through allocation), the state's type, then its items.
PyObject* reconstruct(ClassId id, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept {
    PyObject* slots[3];
    if (!parse_arguments(reconstruction_signatures[index_of(id)], args, nargs, kwnames, slots)) return nullptr;
    PyObject *requested = slots[0], *state = slots[2];
    const auto checksum = integer_from<64>(slots[1]);
    if (!checksum) return nullptr;
    if (!is_accepted(pickle_layout_of(id), *checksum)) [[unlikely]] return checksum_mismatch_error(id, *checksum);
    PyObject* self = new_instance(id, requested);
    if (!self || state == Py_None) return self;
    if (!PyTuple_CheckExact(state)) [[unlikely]] {
        state_type_error(state);
        Py_DECREF(self);
        return nullptr;
    }
    if (!set_state(self, id, state)) {
        Py_DECREF(self);
        return nullptr;
    }
    return self;
}

// A builtin function learns nothing of which one it is, so each class has its own entry point.
// Every failure, the argument errors included, shows the function's traceback entry.
template <ClassId Id>
Result reconstruct_class(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept {
    return reconstruct(Id, args, nargs, kwnames);
}

auto reconstruction_definitions = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<PyMethodDef, class_count>{module_function<describe(ClassId(I)).unpickle_name.text,
                                                                &reconstruct_class<ClassId(I)>>(
        METH_FASTCALL | METH_KEYWORDS)...};
}(std::make_index_sequence<class_count>{});

// The state layout must lie within the instance, or restoring a state would write past it.
bool layout_fits(ClassId id, const PyTypeObject& type) noexcept {
    const StateLayout& layout = layout_of(id);
    for (int k = 0; k < layout.count; ++k)
        if (layout.fields[k].offset + field_size(layout.fields[k].kind) > static_cast<std::size_t>(type.tp_basicsize))
            return false;
    return true;
}

bool add_method(PyTypeObject* type, PyObject* name, PyMethodDef* definition) noexcept {
    PyObject* method = PyDescr_NewMethod(type, definition);
    if (!method) return false;
    const int stored = PyDict_SetItem(type->tp_dict, name, method);
    Py_DECREF(method);
    return stored == 0;
}

}  // namespace

bool install_pickling(ClassId id) noexcept {
    PyTypeObject* type = &class_type(id);
    const Names& names = module_state.names;
    PickleMethods& methods = pickle_methods[index_of(id)];
    if (!type->tp_dict || !layout_fits(id, *type) || !add_method(type, names.reduce, &methods.reduce) ||
        !add_method(type, names.setstate, &methods.setstate)) {
        // Named from the class table: the class object may be the one that is not set up.
        if (!PyErr_Occurred())
            PyErr_Format(PyExc_RuntimeError, "Unable to initialize pickling for %.200s", describe(id).qualified_name.c_str());
        return false;
    }
    PyType_Modified(type);
    return true;
}

bool create_pickling_constants() noexcept {
    for (int t = 0; t < pickle_layout_count; ++t) {
        const PickleLayout& layout = pickle_layouts[t];
        const long* c = layout.checksums;
        // One tuple and one text per layout, whichever class of it an earlier, failed import
        // gave them to.
        PyObject *checksums = nullptr, *mismatch = nullptr;
        for (int i = 0; i < class_count && !checksums; ++i) {
            const ClassConstants& own = class_constants(ClassId(i));
            if (layout_of(ClassId(i)).pickle_layout == t && own.accepted_checksums) {
                checksums = new_ref(own.accepted_checksums);
                mismatch = new_ref(own.checksum_mismatch);
            }
        }
        if (!checksums) {
            // Stays a format: the checksum given is filled in when the error is raised.
            char text[160];
            std::snprintf(text, sizeof(text), "Incompatible checksums (0x%%x vs (0x%07lx, 0x%07lx, 0x%07lx) = (%.*s))",
                          c[0], c[1], c[2], static_cast<int>(layout.fields.size()), layout.fields.data());
            checksums = Py_BuildValue("(lll)", c[0], c[1], c[2]);
            mismatch = checksums ? PyUnicode_FromString(text) : nullptr;
            if (!mismatch) {
                Py_XDECREF(checksums);
                return false;
            }
        }
        for (int i = 0; i < class_count; ++i) {
            ClassConstants& own = class_constants(ClassId(i));
            if (layout_of(ClassId(i)).pickle_layout != t || own.accepted_checksums) continue;
            own.accepted_checksums = new_ref(checksums);
            own.checksum_mismatch = new_ref(mismatch);
        }
        Py_DECREF(checksums);
        Py_DECREF(mismatch);
    }
    return true;
}

bool bind_reconstruction_function(ClassId id) noexcept {
    PyObject* function =
        PyCMethod_New(&reconstruction_definitions[index_of(id)], nullptr, module_state.names.module_name, nullptr);
    if (!function) return false;
    const int stored = PyDict_SetItem(module_state.namespace_, class_constants(id).unpickle_name, function);
    Py_DECREF(function);
    return stored == 0;
}

}  // namespace kavlen
