#include "platform/huge_pages.h"

#include <sys/mman.h>

namespace quillmar {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t reservedSize(std::size_t bytes) {
    return bytes >= kHugePage ? (bytes + kHugePage - 1) / kHugePage * kHugePage : bytes;
}

}  // namespace

void* allocatePages(std::size_t bytes, std::size_t* capacity) {
    const std::size_t size = reservedSize(bytes);
    void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    if (size >= kHugePage) ::madvise(block, size, MADV_HUGEPAGE);
    if (capacity) *capacity = size;
    return block;
}

void releasePages(void* block, std::size_t bytes) noexcept {
    ::munmap(block, reservedSize(bytes));
}

}  // namespace quillmar
