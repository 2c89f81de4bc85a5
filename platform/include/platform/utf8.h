// UTF-8, the one rule of the system: a code point written as its bytes, and
// the bytes at a place read back as one, well-formed or not.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillmar {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Writes `code` (at most U+10FFFF) at `out` as UTF-8, one to four bytes;
// returns the end. A surrogate is written as if it were a character.
char* encodeUtf8(char* out, char32_t code);

struct Utf8Sequence {
    char32_t code;
    std::size_t length;
};

// The code point of the well-formed sequence at `text[i]` and its length, or
// {U+FFFD, 1} when none starts there: a stray continuation byte, an overlong
// form, a surrogate, a code point above U+10FFFF, a sequence cut short.
Utf8Sequence decodeUtf8(std::string_view text, std::size_t i);

}  // namespace quillmar
