// Reading a library file's width from its PE header, and the message that
// names a library of the other width.
#include "library_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace quillmar::detail {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The head of a PE image: a DOS header pointing at `peOffset`, the signature,
// a file header and the optional header's magic.
Bytes peHead(std::uint32_t peOffset, std::uint16_t magic, const char* signature = "PE\0\0") {
    Bytes head(std::max<std::size_t>(peOffset + 4 + 20 + 2, 64), 0);
    head[0] = 'M';
    head[1] = 'Z';
    for (int i = 0; i < 4; ++i) head[0x3C + i] = static_cast<std::uint8_t>(peOffset >> (8 * i));
    for (int i = 0; i < 4; ++i) head[peOffset + i] = static_cast<std::uint8_t>(signature[i]);
    head[peOffset + 24] = static_cast<std::uint8_t>(magic);
    head[peOffset + 25] = static_cast<std::uint8_t>(magic >> 8);
    return head;
}

TEST(LibraryImage, ReadsTheWidthFromTheOptionalHeader) {
    struct Case {
        const char* name;
        Bytes head;
        int bits;
    };
    Bytes truncated = peHead(0x80, 0x10B);
    truncated.pop_back();
    Bytes notMz = peHead(0x80, 0x10B);
    notMz[0] = 'Z';
    const Case cases[] = {
        {"PE32", peHead(0x80, 0x10B), 32},
        {"PE32+", peHead(0x80, 0x20B), 64},
        {"header far into the file", peHead(0x2000, 0x20B), 64},
        {"header inside the DOS header", peHead(0x0C, 0x10B), 32},
        {"ROM image magic", peHead(0x80, 0x107), 0},
        {"no PE signature", peHead(0x80, 0x10B, "NE\0\0"), 0},
        {"cut before the magic", truncated, 0},
        {"no DOS header", notMz, 0},
        {"ELF", Bytes{0x7F, 'E', 'L', 'F', 2, 1, 1, 0}, 0},
        {"empty", Bytes{}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(peImageBits(c.head), c.bits);
        // The head peHeadSize asks for is enough to find the width.
        if (c.bits != 0) {
            const std::span<const std::uint8_t> head(c.head);
            EXPECT_EQ(peImageBits(head.first(peHeadSize(head))), c.bits);
        }
    }
    // A PE offset past any head a reader would fetch gives no width either.
    Bytes far = peHead(0x80, 0x10B);
    far[0x3F] = 0xFF;
    EXPECT_EQ(peImageBits(far), 0);
}

// The library this build made: a Windows library of the program's own width,
// or no PE image at all elsewhere.
TEST(LibraryImage, TheBuiltLibraryHasTheProgramsWidth) {
    std::ifstream in(TAMRIX_LIBRARY_PATH, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(bytes.empty());
    const bool windows = std::string(TAMRIX_LIBRARY_PATH).ends_with(".dll");
    EXPECT_EQ(peImageBits(bytes), windows ? static_cast<int>(sizeof(void*) * 8) : 0);
}

TEST(LibraryImage, MismatchNamesTheFileTheWidthsAndTheInstaller) {
    const std::string message = widthMismatchMessage("C:\\IVI\\Bin\\tamrix32.dll", 32, 64);
    EXPECT_EQ(message.find("%1"), std::string::npos);
    EXPECT_EQ(message.rfind("The switch driver library C:\\IVI\\Bin\\tamrix32.dll is a 32-bit "
                            "library, which this 64-bit quillmar cannot load. Install the 32-bit "
                            "quillmar (quillmar-",
                            0),
              0u)
        << message;
    EXPECT_TRUE(message.ends_with("-win32.exe) to use it.")) << message;
    EXPECT_TRUE(widthMismatchMessage("x.dll", 64, 32).ends_with("-win64.exe) to use it."));
}

}  // namespace
}  // namespace quillmar::detail
