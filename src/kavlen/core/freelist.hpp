// Per-class stacks of released instances.
#pragma once

#include <emmintrin.h>

#include <utility>

#include "core/common.hpp"

// The build defines KAVLEN_FREE_LISTS as 0 or 1 (CMake option of the same name); on by default.
#ifndef KAVLEN_FREE_LISTS
#define KAVLEN_FREE_LISTS 1
#endif

namespace kavlen {

// Off in the sanitizer build: recycling hides use-after-free and double release from AddressSanitizer.
inline constexpr bool free_lists_enabled = KAVLEN_FREE_LISTS != 0;

// Vectors are created by the million as temporaries; recycling their records skips the
// allocator. Entries stay allocated for the life of the process. Every class is final, so
// every instance of the list's class has the list's record size.
template <class Record, int Capacity>
class FreeList {
public:
    // `__new__`: new reference to a zero-filled instance of `type`, or nullptr with MemoryError set.
    PyObject* allocate(PyTypeObject* type) noexcept { return take<true>(type); }

    // The same for a caller that writes every field at once: a reused record is not cleared
    // first (a large record's clearing costs as much as the arithmetic that fills it).
    PyObject* allocate_for_overwrite(PyTypeObject* type) noexcept { return take<false>(type); }

    void release(PyObject* self) noexcept {
        PyTypeObject* type = Py_TYPE(self);
        if constexpr (!free_lists_enabled) return type->tp_free(self);
        if (count_ < Capacity) [[likely]] {
            entries_[count_++] = reinterpret_cast<Record*>(self);
            return;
        }
        type->tp_free(self);
    }

private:
    // Zeroes a record with plain 16-byte stores (and an 8-byte one for an integer record's last
    // half): a memset of more than 80 bytes, the transforms', compiles to `rep stosq`, whose
    // start-up costs several times what the dozen stores take.
    static void clear(PyObject* object) noexcept {
        static_assert(sizeof(Record) % 8 == 0);
        auto* bytes = reinterpret_cast<char*>(object);
        [bytes]<std::size_t... K>(std::index_sequence<K...>) {
            (_mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + 16 * K), _mm_setzero_si128()), ...);
        }(std::make_index_sequence<sizeof(Record) / 16>{});
        if constexpr (sizeof(Record) % 16 != 0)
            _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes + sizeof(Record) - 8), _mm_setzero_si128());
    }

    template <bool Clear>
    PyObject* take(PyTypeObject* type) noexcept {
        if constexpr (!free_lists_enabled) return type->tp_alloc(type, 0);
        if (count_ > 0) [[likely]] {
            auto* object = reinterpret_cast<PyObject*>(entries_[--count_]);
            if constexpr (Clear) clear(object);
            // PyObject_Init without its heap-type branch: every class of the module is static.
            Py_SET_TYPE(object, type);
            _Py_NewReference(object);
            return object;
        }
        return type->tp_alloc(type, 0);
    }

    Record* entries_[Capacity] = {};
    int32_t count_ = 0;
};

}  // namespace kavlen
