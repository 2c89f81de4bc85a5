// What a line of a profile file means as the platform reads it: where lines
// end, which are headers and entries, and the blanks trimmed from them.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace quillmar {

// The blanks the platform trims from lines, names and values: tab, LF, VT,
// FF, CR, ^Z (0x1A) and space. Inline: every lookup trims its names.
constexpr bool isProfileBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1A';
}

constexpr std::string_view trimProfileBlanks(std::string_view text) {
    std::size_t first = 0, last = text.size();
    while (first < last && isProfileBlank(text[first])) ++first;
    while (last > first && isProfileBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// An entry line's name and value, both trimmed (quotes kept).
struct ProfileEntry {
    std::string_view key;
    std::string_view value;
};

// The first CR or LF in [p, end), or end; eight bytes at a time:
// docs/performance.md#line-scan
inline const char* findLineBreak(const char* p, const char* end) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        const std::uint64_t lf = word ^ (kOnes * '\n');
        const std::uint64_t cr = word ^ (kOnes * '\r');
        // The lowest flagged byte of each test is exact.
        const std::uint64_t found = ((lf - kOnes) & ~lf & kHighs) | ((cr - kOnes) & ~cr & kHighs);
        if (found != 0) {
            if constexpr (std::endian::native == std::endian::little) {
                return p + (std::countr_zero(found) >> 3);
            } else {
                return p + (std::countl_zero(found) >> 3);
            }
        }
        p += 8;
    }
    while (p < end && *p != '\n' && *p != '\r') ++p;
    return p;
}

// Where the line that ends at `lineEnd` (a break or `end`) is followed by
// the next: past LF, CR LF or a lone CR.
inline const char* afterLineBreak(const char* lineEnd, const char* end) {
    if (lineEnd == end) return end;
    return lineEnd + ((*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n') ? 2 : 1);
}

// Takes the next line off `text`: up to LF, CR LF or a lone CR.
inline std::string_view takeLine(std::string_view& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    const char* lineEnd = findLineBreak(begin, end);
    const char* next = afterLineBreak(lineEnd, end);
    text = std::string_view(next, static_cast<std::size_t>(end - next));
    return {begin, static_cast<std::size_t>(lineEnd - begin)};
}

// Calls `line(text, begin, next)` for each whole line of `chunk`, with the
// offsets of the line and of the one after it in `chunk`, and returns how
// many bytes that took. A line is whole at its break, except a CR at the
// chunk's end (its LF may come next); with `last`, the rest is whole too.
// Feeding a text chunk by chunk, each starting at what the last did not
// take, gives the lines of the whole text.
template <class Line>
std::size_t takeWholeLines(std::string_view chunk, bool last, Line&& line) {
    const char* begin = chunk.data();
    const char* end = begin + chunk.size();
    const char* p = begin;
    while (p < end) {
        const char* lineEnd = findLineBreak(p, end);
        if (!last && (lineEnd == end || (*lineEnd == '\r' && lineEnd + 1 == end))) break;
        const char* next = afterLineBreak(lineEnd, end);
        line(std::string_view(p, static_cast<std::size_t>(lineEnd - p)),
             static_cast<std::size_t>(p - begin), static_cast<std::size_t>(next - begin));
        p = next;
    }
    return static_cast<std::size_t>(p - begin);
}

// The name of a header line ("[name]" after trimming, up to the last "]"), or
// nullopt when the line is no header.
inline std::optional<std::string_view> profileHeaderName(std::string_view line) {
    std::size_t first = 0;
    while (first < line.size() && isProfileBlank(line[first])) ++first;
    if (first == line.size() || line[first] != '[') return std::nullopt;
    const std::string_view content = trimProfileBlanks(line.substr(first));
    const auto close = content.rfind(']');
    if (close == std::string_view::npos) return std::nullopt;
    return trimProfileBlanks(content.substr(1, close - 1));
}

// The entry of a line that is no header, or nullopt when it holds no "=".
inline std::optional<ProfileEntry> profileEntry(std::string_view line) {
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return ProfileEntry{trimProfileBlanks(line.substr(0, equals)),
                        trimProfileBlanks(line.substr(equals + 1))};
}

}  // namespace quillmar
