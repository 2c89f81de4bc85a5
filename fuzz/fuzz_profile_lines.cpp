// The line rules on any bytes, against plain restatements of them: lines
// found in chunks of any size are the lines of the whole text, they and
// their breaks make up the text again, and headers, entries and trims
// read as a letter-by-letter reading says.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile_lines.h"

namespace {

using quillmar::isProfileBlank;

void require(bool condition) {
    if (!condition) __builtin_trap();
}

std::string_view plainTrim(std::string_view text) {
    while (!text.empty() && isProfileBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isProfileBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<std::string_view> plainHeader(std::string_view line) {
    const std::string_view trimmed = plainTrim(line);
    if (trimmed.empty() || trimmed.front() != '[') return std::nullopt;
    std::size_t close = std::string_view::npos;
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
        if (trimmed[i] == ']') close = i;
    }
    if (close == std::string_view::npos) return std::nullopt;
    return plainTrim(trimmed.substr(1, close - 1));
}

struct Line {
    std::string_view text;
    std::size_t begin, next;
    bool operator==(const Line&) const = default;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte sets the chunk sizes, the rest is the text.
    const std::size_t step = data[0] % 17 + 1;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    // Line by line over the whole text.
    std::vector<Line> whole;
    std::string rebuilt;
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t begin = text.size() - rest.size();
        const std::string_view line = quillmar::takeLine(rest);
        const std::size_t next = text.size() - rest.size();
        require(line.find_first_of("\r\n") == std::string_view::npos);
        const std::string_view lineBreak =
            text.substr(begin + line.size(), next - begin - line.size());
        require(lineBreak.empty() || lineBreak == "\n" || lineBreak == "\r" || lineBreak == "\r\n");
        require(!lineBreak.empty() || next == text.size());
        rebuilt.append(line).append(lineBreak);
        whole.push_back(Line{line, begin, next});
    }
    require(rebuilt == text);

    // In chunks of growing size, each starting where the last stopped taking.
    std::vector<Line> chunked;
    std::size_t offset = 0, end = 0;
    for (std::size_t round = 0;; ++round) {
        end = std::min(text.size(), end + step * (round % 3 + 1));
        const bool last = end == text.size();
        const std::size_t taken = quillmar::takeWholeLines(
            text.substr(offset, end - offset), last,
            [&](std::string_view line, std::size_t begin, std::size_t next) {
                chunked.push_back(Line{line, offset + begin, offset + next});
            });
        offset += taken;
        if (last) break;
    }
    require(offset == text.size());
    require(chunked.size() == whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        require(chunked[i].begin == whole[i].begin && chunked[i].next == whole[i].next);
        require(chunked[i].text == whole[i].text);
    }

    for (const Line& line : whole) {
        require(quillmar::trimProfileBlanks(line.text) == plainTrim(line.text));
        require(quillmar::profileHeaderName(line.text) == plainHeader(line.text));
        const auto entry = quillmar::profileEntry(line.text);
        const std::size_t equals = line.text.find('=');
        require(entry.has_value() == (equals != std::string_view::npos));
        if (entry) {
            require(entry->key == plainTrim(line.text.substr(0, equals)));
            require(entry->value == plainTrim(line.text.substr(equals + 1)));
        }
    }
    return 0;
}
