// Text from the card database as shown: UTF-8 as it is, anything else as code
// page 1252, the encoding databases written on Windows are in.
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "system_support.h"

namespace quillmar {
namespace {

struct TextCase {
    const char* name;
    std::string bytes;
    std::string shown;
};

TEST(DisplayText, UsesUtf8WhenValidAndCodePage1252Otherwise) {
    const TextCase cases[] = {
        {"ascii", "40-110-021", "40-110-021"},
        {"empty", "", ""},
        {"utf8 kept", "\xC2\xB5s Z\xC3\xBCrich", "\xC2\xB5s Z\xC3\xBCrich"},
        {"utf8 four-byte kept", "\xF0\x9F\x94\x8C plug", "\xF0\x9F\x94\x8C plug"},
        {"cp1252 micro and umlaut", "\xB5s Z\xFCrich", "\xC2\xB5s Z\xC3\xBCrich"},
        {"cp1252 euro and dashes", "\x80 5 \x96 10\x85",
         "\xE2\x82\xAC 5 \xE2\x80\x93 10\xE2\x80\xA6"},
        {"one bad byte makes the whole value 1252", "\xC3\xBC \xFC", "\xC3\x83\xC2\xBC \xC3\xBC"},
        {"truncated sequence", "ab\xE2\x82", "ab\xC3\xA2\xE2\x80\x9A"},
        {"overlong slash", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"surrogate half", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
        {"undefined byte as its C1 control", "\x81", "\xC2\x81"},
        {"NUL kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(displayText(c.bytes), c.shown);
        EXPECT_TRUE(isValidUtf8(displayText(c.bytes)));
    }
}

// The whole upper half of code page 1252 against the system's own table
// (iconv on Linux, Windows' own converter there); the five bytes the code
// page leaves undefined become the C1 controls, as on Windows (whose table
// maps them so, where iconv refuses them).
TEST(DisplayText, EveryHighByteMatchesTheSystemCodePageTable) {
    ASSERT_TRUE(testing::systemCp1252ToUtf8('A')) << "no code page 1252 converter";
    int controls = 0;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        SCOPED_TRACE(byte);
        const std::optional<std::string> system =
            testing::systemCp1252ToUtf8(static_cast<unsigned char>(byte));
        const std::string shown = displayText(std::string(1, static_cast<char>(byte)));
        const std::string control = std::string("\xC2") + static_cast<char>(byte);
        EXPECT_EQ(shown, system.value_or(control));
        if (byte < 0xA0 && shown == control) ++controls;
    }
    EXPECT_EQ(controls, 5);
}

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;
};

TEST(IsValidUtf8, RejectsEveryIllFormedSequence) {
    const Utf8Case cases[] = {
        {"two-byte smallest", "\xC2\x80", true},
        {"three-byte smallest", "\xE0\xA0\x80", true},
        {"last before surrogates", "\xED\x9F\xBF", true},
        {"after surrogates", "\xEE\x80\x80", true},
        {"largest", "\xF4\x8F\xBF\xBF", true},
        {"lone continuation", "\x80", false},
        {"overlong two-byte", "\xC1\xBF", false},
        {"overlong three-byte", "\xE0\x9F\xBF", false},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", false},
        {"surrogate", "\xED\xBF\xBF", false},
        {"too large", "\xF5\x80\x80\x80", false},
        {"missing continuation", "\xE2\x82x", false},
        {"cut at the end", "\xF0\x9F\x94", false},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid);
    }
}

}  // namespace
}  // namespace quillmar
