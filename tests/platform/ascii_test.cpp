#include "platform/ascii.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillmar {
namespace {

// Names of every length around the eight-byte steps, letter case folded
// anywhere, and bytes that differ only in bit 5 without being letters.
TEST(EqualsIgnoreCase, FoldsOnlyAsciiLetters) {
    struct Case {
        std::string a, b;
        bool equal;
    };
    const std::string upper = "MAX_SWITCHING_DC_POWER";
    const std::string lower = "max_switching_dc_power";
    std::vector<Case> cases = {
        {"", "", true},
        {"a", "A", true},
        {"@", "`", false},  // 0x40 and 0x60: bit 5 apart, not letters
        {"[x]", "{x}", false},
        {"\xC0", "\xE0", false},  // high bytes never fold
        {"same_as", "SAME_AS", true},
        {"same_as", "same_at", false},
        {"abc", "abcd", false},
    };
    for (std::size_t length = 1; length <= upper.size(); ++length) {
        cases.push_back({upper.substr(0, length), lower.substr(0, length), true});
        // One letter changed at the end, and one non-letter changed in bit 5.
        std::string changed = lower.substr(0, length);
        changed.back() = changed.back() == 'x' ? 'y' : 'x';
        cases.push_back({upper.substr(0, length), changed, false});
        cases.push_back(
            {std::string(length - 1, 'a') + "@", std::string(length - 1, 'A') + "`", false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(equalsIgnoreCase(c.a, c.b), c.equal);
        EXPECT_EQ(equalsIgnoreCase(c.b, c.a), c.equal);
    }
}

}  // namespace
}  // namespace quillmar
