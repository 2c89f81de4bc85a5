#include "platform/text_codec.h"

#include <algorithm>
#include <cstdint>

namespace quillmar {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

char* appendUtf8(char* out, char32_t c) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

void appendUnit(std::string& out, char16_t unit, bool bigEndian) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

// The code point of the UTF-8 sequence at `text[i]` and its length, or
// nullopt-like {kReplacement, 1} when it is not a valid sequence.
std::pair<char32_t, std::size_t> decodeUtf8(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        return {kReplacement, 1};
    }
    if (i + length > text.size()) return {kReplacement, 1};
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return {kReplacement, 1};
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {kReplacement, 1};
    return {c, length};
}

}  // namespace

std::optional<char16_t> Utf16Residue::loneSurrogateAt(std::size_t offset) const {
    const auto found = std::lower_bound(
        loneSurrogates.begin(), loneSurrogates.end(), offset,
        [](const LoneSurrogate& lone, std::size_t wanted) { return lone.offset < wanted; });
    if (found == loneSurrogates.end() || found->offset != offset) return std::nullopt;
    return found->unit;
}

FileBytes utf16ToUtf8(std::string_view units, bool bigEndian, Utf16Residue* residue) {
    const std::size_t count = units.size() / 2;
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
            c = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (unitAt(k + 1) - 0xDC00);
            ++k;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            c = kReplacement;
            if (residue) {
                residue->loneSurrogates.push_back(
                    {static_cast<std::size_t>(out - text.data()), unit});
            }
        }
        out = appendUtf8(out, c);
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    if (residue && units.size() % 2 != 0) residue->oddByte = units.back();
    return text;
}

void appendUtf16(std::string& out, std::string_view text, bool bigEndian,
                 const Utf16Residue* residue, std::size_t offset) {
    for (std::size_t i = 0; i < text.size();) {
        const auto [c, length] = decodeUtf8(text, i);
        if (c >= 0x10000) {
            appendUnit(out, static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)), bigEndian);
            appendUnit(out, static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)), bigEndian);
        } else if (const auto lone = c == kReplacement && length == 3 && residue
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
