// Memory for large tables asked to use huge pages: touching fresh memory a
// small page at a time costs more than most work done in it.
#pragma once

#include <cstddef>
#include <new>

namespace quillmar {

// Blocks of at least this size come from huge pages; smaller ones from the
// heap: docs/performance.md#huge-pages
inline constexpr std::size_t kHugePageBlock = std::size_t{1} << 20;
// The size of a huge page (x86-64 Linux): a table that grows in blocks of
// whole huge pages wastes none of them.
inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

// A zeroed block of at least `bytes` bytes, mapped on its own; from
// kHugePageBlock up in whole huge pages, aligned to them. Throws
// std::bad_alloc. `capacity` (when given) receives the size reserved.
void* allocatePages(std::size_t bytes, std::size_t* capacity = nullptr);
// Returns a block from allocatePages with the `bytes` it was asked for.
void releasePages(void* block, std::size_t bytes) noexcept;

// A standard allocator on those blocks, for tables that grow large.
template <class T>
struct HugePageAllocator {
    using value_type = T;

    HugePageAllocator() = default;
    template <class U>
    explicit HugePageAllocator(const HugePageAllocator<U>& /*other*/) {}

    T* allocate(std::size_t count) {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < kHugePageBlock) return static_cast<T*>(::operator new(bytes));
        return static_cast<T*>(allocatePages(bytes));
    }
    void deallocate(T* block, std::size_t count) noexcept {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < kHugePageBlock) {
            ::operator delete(block);
        } else {
            releasePages(block, bytes);
        }
    }

    template <class U>
    bool operator==(const HugePageAllocator<U>& /*other*/) const {
        return true;
    }
};

}  // namespace quillmar
