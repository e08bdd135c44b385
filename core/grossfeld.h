// Working arrays of millions of entries (the sort keys and contents of SORT).
// Their pages are faulted in as the command fills them; with 4 KiB pages that
// is one fault per 4 KiB, which cost more than the filling itself. Arrays from
// 2 MiB on are blocks of Mem_AbbildGross, mapped on their own on huge pages.
// Fails like std::allocator (bad_alloc), without a message of its own.
#pragma once

#include "core/speicher.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

template <class T> struct GrossAlloc {
    using value_type = T;
    static constexpr size_t AB = size_t{2} << 20;

    GrossAlloc() = default;
    template <class U> GrossAlloc(const GrossAlloc<U>&) noexcept {}

    T* allocate(size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        if (n * sizeof(T) < AB) return static_cast<T*>(::operator new(n * sizeof(T)));
        void* p = Mem_AbbildGross(n * sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept {
        if (n * sizeof(T) < AB)
            ::operator delete(p);
        else
            Mem_FreeGross(p);
    }
    template <class U> bool operator==(const GrossAlloc<U>&) const noexcept { return true; }
};

template <class T> using GrossFeld = std::vector<T, GrossAlloc<T>>;
