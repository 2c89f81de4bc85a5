/*
 * Turns bytes of unknown encoding into UTF-8 for display. Text that decodes as UTF-8 throughout is
 * returned unchanged; otherwise the whole text, not just the malformed part, is read as code page
 * 1252.
 */
#include "platform/text_encoding.h"

#include <array>
#include <cstdint>

#include "platform/utf8.h"

namespace quillmar {
namespace {

// Code page 1252 from 0x80 to 0x9F; 0xA0 and up equal their Unicode numbers.
constexpr std::array<char16_t, 32> kHighControls1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

char32_t from1252(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return kHighControls1252[byte - 0x80];
    return byte;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Sequence sequence = decodeUtf8(bytes, i);
        // A replacement character really present in the text takes three bytes, so a length of 1
        // is what tells a malformed sequence from it.
        if (sequence.code == kReplacementCharacter && sequence.length == 1) return false;
        i += sequence.length;
    }
    return true;
}

std::string displayText(std::string_view bytes) {
    if (isValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    // A starting size, not a limit: 0x80 becomes U+20AC, which takes three bytes.
    out.reserve(bytes.size() * 2);
    char encoded[4];
    for (const char c : bytes) {
        out.append(encoded, encodeUtf8(encoded, from1252(static_cast<unsigned char>(c))));
    }
    return out;
}

}  // namespace quillmar
