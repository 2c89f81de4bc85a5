// UTF-16 files of the profile service: their text is handed on as UTF-8 and
// written back as UTF-16.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"

namespace quillmar {

// What UTF-8 cannot carry of a UTF-16 text, kept so that writing the text
// back loses nothing: each unpaired surrogate, read as the U+FFFD at
// `offset` of the UTF-8 text, and an odd last byte.
struct Utf16Residue {
    struct LoneSurrogate {
        std::size_t offset;
        char16_t unit;
    };
    std::vector<LoneSurrogate> loneSurrogates;  // by offset
    std::optional<char> oddByte;

    // The surrogate that the U+FFFD at `offset` stands for, if it stands for one.
    std::optional<char16_t> loneSurrogateAt(std::size_t offset) const;
};

// UTF-16 code units (after the byte order mark) as UTF-8. An unpaired
// surrogate becomes U+FFFD; an odd last byte is dropped. Both go into
// `residue` when one is given.
FileBytes utf16ToUtf8(std::string_view units, bool bigEndian, Utf16Residue* residue = nullptr);

// Appends UTF-8 text to `out` as UTF-16 units, without a byte order mark. A
// byte that starts no valid UTF-8 sequence becomes U+FFFD. When `text` lies
// at `offset` of a text that utf16ToUtf8 made, each U+FFFD that `residue`
// lists becomes its unpaired surrogate again.
void appendUtf16(std::string& out, std::string_view text, bool bigEndian,
                 const Utf16Residue* residue = nullptr, std::size_t offset = 0);

// The byte order mark of UTF-16 in either order.
inline std::string_view utf16ByteOrderMark(bool bigEndian) {
    return bigEndian ? "\xFE\xFF" : "\xFF\xFE";
}

}  // namespace quillmar
