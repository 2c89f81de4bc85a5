#include "platform/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace quillmar {
namespace {

// A small block is mapped as it is; a large one in whole huge pages.
std::size_t reservedSize(std::size_t bytes) {
    return bytes < kHugePageBlock ? bytes : (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

void* allocatePages(std::size_t bytes, std::size_t* capacity) {
    const std::size_t size = reservedSize(bytes);
    if (size < kHugePage) {
        void* block =
            ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) throw std::bad_alloc();
        if (capacity) *capacity = size;
        return block;
    }
    // Mapped a huge page larger, then trimmed to a huge-page boundary: a
    // kernel that does not align large mappings itself (before 6.7) would
    // otherwise leave the first and last huge page of the block small pages.
    void* mapped = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    char* const start = static_cast<char*>(mapped);
    const std::size_t head =
        (kHugePage - reinterpret_cast<std::uintptr_t>(start) % kHugePage) % kHugePage;
    char* const block = start + head;
    if (head != 0) ::munmap(start, head);
    ::munmap(block + size, kHugePage - head);
    ::madvise(block, size, MADV_HUGEPAGE);
    if (capacity) *capacity = size;
    return block;
}

void releasePages(void* block, std::size_t bytes) noexcept {
    ::munmap(block, reservedSize(bytes));
}

}  // namespace quillmar
