/*
 * Defines the one ModuleState and fills it during import. Two constexpr tables map each slot of
 * Names and Texts, by pointer to member, to the text it holds, and a compile-time check ties each
 * table to its struct. create_module_state walks the tables, then each class's names, then the
 * empty tuple and the sizes. Each step leaves an already filled slot alone, so a second import
 * after a failed one resumes where the first stopped. forget_module_state nulls everything without
 * releasing it.
 */
#include "core/module_state.hpp"

namespace kavlen {

ModuleState module_state;

namespace {

template <class Group>
struct TextEntry {
    PyObject* Group::*slot;
    const char* text;
};

constexpr TextEntry<Names> name_entries[] = {
    {&Names::module_name, module_name.data()},
    {&Names::staticmethod, "staticmethod"},
    {&Names::TypeError, "TypeError"},
    {&Names::KeyError, "KeyError"},
    {&Names::StopIteration, "StopIteration"},
    {&Names::IndexError, "IndexError"},
    {&Names::reduce, "__reduce__"},
    {&Names::setstate, "__setstate__"},
    {&Names::dunder_new, "__new__"},
    {&Names::pickle, "pickle"},
    {&Names::PickleError, "PickleError"},
    {&Names::translating, "translating"},
    {&Names::rotating, "rotating"},
    {&Names::scaling, "scaling"},
    {&Names::imatmul, "__imatmul__"},
    {&Names::translate_ip, "translate_ip"},
    {&Names::rotate_ip, "rotate_ip"},
    {&Names::scale_ip, "scale_ip"},
};

// These rows are created as plain strs, because create_text's identifier flag defaults to false;
// only names and class names are interned.
constexpr TextEntry<Texts> text_entries[] = {
    {&Texts::empty, ""},
    {&Texts::comma, ", "},
    {&Texts::close, ")"},
    {&Texts::transform_x, "\u23a1X: ("},
    {&Texts::transform_y, ")\n\u23a2Y: ("},
    {&Texts::transform_z, ")\n\u23a2Z: ("},
    {&Texts::transform_o, ")\n\u23a3O: ("},
};

// Every slot of `Group` has exactly one row: a slot without one would be null at its first use.
template <class Group, std::size_t Count>
constexpr bool covers_every_slot(const TextEntry<Group> (&entries)[Count]) {
    // The pairwise duplicate check runs at compile time only. The size test holds only while Group
    // has nothing but PyObject* members: Texts' 7 pointers need 7 rows, which is 56 bytes on a
    // 64-bit build.
    for (std::size_t i = 0; i < Count; ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (entries[i].slot == entries[j].slot) return false;
    return Count * sizeof(PyObject*) == sizeof(Group);
}
static_assert(covers_every_slot(name_entries), "every slot of Names needs one row in name_entries");
static_assert(covers_every_slot(text_entries), "every slot of Texts needs one row in text_entries");

}  // namespace

bool create_text(PyObject*& slot, const char* text, bool identifier) noexcept {
    // A slot kept from an earlier, failed import is reused rather than replaced, so it is not
    // leaked.
    if (slot) return true;  // kept from an earlier, failed import
    PyObject* str = identifier ? PyUnicode_InternFromString(text) : PyUnicode_FromString(text);
    // Hashing the str here caches its hash in the object. On failure the new str is released and
    // the slot stays null, so a later call retries.
    if (!str || PyObject_Hash(str) == -1) {
        Py_XDECREF(str);
        return false;
    }
    // The slot owns the new reference.
    slot = str;
    return true;
}

bool create_module_state() noexcept {
    ModuleState& s = module_state;
    for (const auto& entry : name_entries)
        if (!create_text(s.names.*entry.slot, entry.text, true)) return false;
    for (const auto& entry : text_entries)
        if (!create_text(s.texts.*entry.slot, entry.text)) return false;
    for (int i = 0; i < class_count; ++i) {
        const ClassDescription& c = class_descriptions[i];
        if (!create_text(s.classes[i].name, c.name.c_str(), true) ||
            !create_text(s.classes[i].unpickle_name, c.unpickle_name.c_str(), true))
            return false;
    }
    if (!s.constants.empty_tuple && !(s.constants.empty_tuple = PyTuple_New(0))) return false;
    // vector_sizes[i] holds the int 2 + i, so the three slots hold 2, 3 and 4.
    for (int i = 0; i < 3; ++i) {
        PyObject*& size = s.constants.vector_sizes[i];
        if (!size && !(size = PyLong_FromLong(2 + i))) return false;
    }
    return true;
}

// Assigning a value-initialized ModuleState nulls every pointer and resets each lookup's version
// to 0 without any Py_DECREF, because the objects belonged to an interpreter that has ended.
void forget_module_state() noexcept { module_state = ModuleState{}; }

}  // namespace kavlen
