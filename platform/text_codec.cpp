/*
 * Converts UTF-16 bytes to UTF-8 and back, in either byte order. A surrogate without its partner
 * has no UTF-8 form, so it becomes a replacement character, and its unit goes into the residue
 * under its offset in the UTF-8 text. The way back looks that offset up to restore the unit, so
 * residue and text must belong together.
 */
#include "platform/text_codec.h"

#include <algorithm>
#include <cstdint>

#include "platform/utf8.h"

namespace quillmar {
namespace {

void appendUnit(std::string& out, char16_t unit, bool bigEndian) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

}  // namespace

// The binary search needs ascending offsets; utf16ToUtf8 appends them in that order.
std::optional<char16_t> Utf16Residue::loneSurrogateAt(std::size_t offset) const {
    const auto found = std::lower_bound(
        loneSurrogates.begin(), loneSurrogates.end(), offset,
        [](const LoneSurrogate& lone, std::size_t wanted) { return lone.offset < wanted; });
    if (found == loneSurrogates.end() || found->offset != offset) return std::nullopt;
    return found->unit;
}

FileBytes utf16ToUtf8(std::string_view units, bool bigEndian, Utf16Residue* residue) {
    const std::size_t count = units.size() / 2;
    // Three bytes a unit is the worst case: a surrogate pair takes four for its two units. The
    // excess is cut off at the end.
    FileBytes text(count * 3 + 1);
    char* out = text.data();
    const auto unitAt = [&](std::size_t k) -> char16_t {
        const auto a = static_cast<unsigned char>(units[2 * k]);
        const auto b = static_cast<unsigned char>(units[2 * k + 1]);
        return static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    for (std::size_t k = 0; k < count; ++k) {
        const char16_t unit = unitAt(k);
        char32_t c = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF && k + 1 < count && unitAt(k + 1) >= 0xDC00 &&
            unitAt(k + 1) <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (unitAt(k + 1) - 0xDC00);
            ++k;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            c = kReplacementCharacter;
            if (residue) {
                // Taken before the character is encoded, so the offset is that of its first byte.
                residue->loneSurrogates.push_back(
                    {static_cast<std::size_t>(out - text.data()), unit});
            }
        }
        out = encodeUtf8(out, c);
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    // A last byte without a partner is no unit; it is kept here and not converted.
    if (residue && units.size() % 2 != 0) residue->oddByte = units.back();
    return text;
}

// The offset is where this text starts within the whole converted text, so a part can be written
// by itself and still find its surrogates.
void appendUtf16(std::string& out, std::string_view text, bool bigEndian,
                 const Utf16Residue* residue, std::size_t offset) {
    for (std::size_t i = 0; i < text.size();) {
        const auto [c, length] = decodeUtf8(text, i);
        if (c >= 0x10000) {
            // The split undone: 0x1F600 less 0x10000 is 0xF600, whose top bits 0x3D give D83D and
            // low ten bits 0x200 give DE00.
            appendUnit(out, static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)), bigEndian);
            appendUnit(out, static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)), bigEndian);
        } else if (const auto lone = c == kReplacementCharacter && length == 3 && residue
                                         ? residue->loneSurrogateAt(offset + i)
                                         : std::nullopt) {
            appendUnit(out, *lone, bigEndian);
        } else {
            appendUnit(out, static_cast<char16_t>(c), bigEndian);
        }
        i += length;
    }
}

}  // namespace quillmar
