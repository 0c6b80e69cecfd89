#pragma once
// An allocator for the large arrays of a big address book: blocks of 4 MB
// and more are mapped on 2 MB boundaries and offered to the kernel for huge
// pages, so that a million contacts' text is faulted in a few hundred pages
// rather than tens of thousands (on a virtual machine each fault is dear).
// Smaller blocks come from the ordinary heap.

#include <cstddef>
#include <new>
#include <vector>

namespace store {

void *mapHuge(size_t bytes);
void unmapHuge(void *block, size_t bytes);

template <class T>
struct HugePageAllocator {
    using value_type = T;
    static constexpr size_t kFrom = size_t(4) << 20;

    HugePageAllocator() = default;
    template <class U>
    HugePageAllocator(const HugePageAllocator<U> &) {}

    T *allocate(size_t n)
    {
        const size_t bytes = n * sizeof(T);
        return static_cast<T *>(bytes < kFrom ? ::operator new(bytes) : mapHuge(bytes));
    }
    void deallocate(T *p, size_t n)
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < kFrom)
            ::operator delete(p);
        else
            unmapHuge(p, bytes);
    }
    template <class U>
    bool operator==(const HugePageAllocator<U> &) const { return true; }
};

template <class T>
using BigVector = std::vector<T, HugePageAllocator<T>>;

} // namespace store
