// The Windows library header reader on any bytes, as a file's first bytes:
// it reads none past them, and a width it finds is 32 or 64 and comes from
// the head it asked for alone.
#include <cstddef>
#include <cstdint>
#include <span>

#include "library_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const std::size_t head = quillmar::detail::peHeadSize(bytes);
    const int bits = quillmar::detail::peImageBits(bytes);
    if (bits == 0) return 0;
    if (bits != 32 && bits != 64) __builtin_trap();
    if (head == 0 || head > size || quillmar::detail::peImageBits(bytes.first(head)) != bits) {
        __builtin_trap();
    }
    return 0;
}
