/*
 * Converts between code points and UTF-8, one character at a time. The decoder reports malformed
 * input as the replacement character with length 1, so a caller that adds the length still moves
 * forward and can resume at the next byte.
 */
#include "platform/utf8.h"

namespace quillmar {

// Writes one to four bytes without a terminator and returns the position after the last. The
// caller provides the room and a valid code, as neither is checked here.
char* encodeUtf8(char* out, char32_t code) {
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

Utf8Sequence decodeUtf8(std::string_view text, std::size_t i) {
    constexpr Utf8Sequence kNone{kReplacementCharacter, 1};
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    // Read without a check, so i must be less than text.size().
    const unsigned char lead = byte(i);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;  // below it, the form is overlong
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return kNone;
    }
    if (text.size() - i < length) return kNone;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return kNone;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // C0 80 decodes to 0, below the least of 0x80, and is refused as overlong; surrogates and
    // codes past U+10FFFF are refused too.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kNone;
    return {code, length};
}

}  // namespace quillmar
