/*
 * Maps anonymous memory on 2 MB boundaries and advises the kernel to back it with huge pages; both
 * calls round the size up to whole 2 MB units (5 MB maps 6 MB), so unmapHuge must get the byte
 * count mapHuge got.
 */
#include "reading/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace store {
namespace {
constexpr size_t kHuge = size_t(2) << 20;
size_t rounded(size_t bytes) { return (bytes + kHuge - 1) / kHuge * kHuge; }
} // namespace

void *mapHuge(size_t bytes)
{
    // Map one huge page more than asked and keep the aligned part.
    const size_t size = rounded(bytes);
    void *raw = mmap(nullptr, size + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kHuge - 1) / kHuge * kHuge;
    if (aligned > start)
        munmap(raw, aligned - start);
    // For example, a mapping that starts 1 MB past a boundary with 4 MB asked: 1 MB is unmapped
    // before the aligned block and 1 MB after it.
    if (const uintptr_t tail = start + size + kHuge - (aligned + size))
        munmap(reinterpret_cast<void *>(aligned + size), tail);
    madvise(reinterpret_cast<void *>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void *>(aligned);
}

void unmapHuge(void *block, size_t bytes) { munmap(block, rounded(bytes)); }

} // namespace store
