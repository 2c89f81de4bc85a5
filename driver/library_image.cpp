#include "library_image.h"

#include <algorithm>

#include "quillmar/version.h"

namespace quillmar::detail {
namespace {

// Where the PE format keeps what is read here.
constexpr std::size_t kDosHeaderSize = 64;
constexpr std::size_t kPeOffsetField = 0x3C;   // e_lfanew
constexpr std::size_t kMagicAfterPe = 4 + 20;  // the signature, then the file header
constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;

std::uint32_t little(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

}  // namespace

std::size_t peHeadSize(std::span<const std::uint8_t> dosHeader) {
    if (dosHeader.size() < kDosHeaderSize || dosHeader[0] != 'M' || dosHeader[1] != 'Z') return 0;
    // Linkers put the PE header within the first kilobytes; an offset past
    // this is no library's, and would overflow a 32-bit size.
    constexpr std::uint32_t kFarthestPeHeader = 1U << 24;
    const std::uint32_t offset = little(dosHeader, kPeOffsetField, 4);
    if (offset > kFarthestPeHeader) return 0;
    // The PE header may start inside the DOS header (small hand-made images
    // do); the whole DOS header is needed all the same.
    return std::max(kDosHeaderSize, std::size_t{offset} + kMagicAfterPe + 2);
}

int peImageBits(std::span<const std::uint8_t> head) {
    const std::size_t size = peHeadSize(head);
    if (size == 0 || head.size() < size) return 0;
    const std::size_t pe = little(head, kPeOffsetField, 4);
    if (little(head, pe, 4) != 0x00004550) return 0;  // "PE\0\0"
    switch (little(head, pe + kMagicAfterPe, 2)) {
        case kPe32Magic:
            return 32;
        case kPe32PlusMagic:
            return 64;
        default:
            return 0;
    }
}

std::string widthMismatchMessage(const std::string& path, int libraryBits, int programBits) {
    const std::string wanted = libraryBits == 32 ? "win32" : "win64";
    return "The switch driver library " + path + " is a " + std::to_string(libraryBits) +
           "-bit library, which this " + std::to_string(programBits) +
           "-bit quillmar cannot load. Install the " + std::to_string(libraryBits) +
           "-bit quillmar (quillmar-" QUILLMAR_VERSION "-" + wanted + ".exe) to use it.";
}

}  // namespace quillmar::detail
