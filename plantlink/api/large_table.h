// LargeTableAllocator: storage for the tag cache's tables. A table of 2 MiB
// or more is asked for in huge pages where the system gives them on request
// (transparent huge pages in "madvise" mode): its slots are read at random,
// one per name, and at 100,000 tags a table of 4 KiB pages costs a page walk
// for nearly every lookup besides the cache miss.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace plantlink {

template <typename T>
struct LargeTableAllocator {
    using value_type = T;
    static constexpr size_t kHugePage = size_t{2} << 20;

    LargeTableAllocator() = default;
    template <typename U>
    LargeTableAllocator(const LargeTableAllocator<U>&) {}

    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < kHugePage) return static_cast<T*>(::operator new(bytes));
        const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* p = std::aligned_alloc(kHugePage, rounded);
        if (p == nullptr) throw std::bad_alloc();
        madvise(p, rounded, MADV_HUGEPAGE);  // only a hint: 4 KiB pages do as well
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) {
        if (n * sizeof(T) < kHugePage)
            ::operator delete(p);
        else
            std::free(p);
    }
    template <typename U>
    bool operator==(const LargeTableAllocator<U>&) const {
        return true;
    }
};

}  // namespace plantlink
