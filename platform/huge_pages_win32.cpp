// Large blocks on Windows: plain VirtualAlloc. Large pages there need a
// privilege that ordinary users lack, and committed memory is zeroed already.
#include <windows.h>

#include "platform/huge_pages.h"

namespace quillmar {

void* allocatePages(std::size_t bytes, std::size_t* capacity) {
    void* block = ::VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (block == nullptr) throw std::bad_alloc();
    if (capacity) *capacity = bytes;
    return block;
}

void releasePages(void* block, std::size_t /*bytes*/) noexcept {
    ::VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace quillmar
