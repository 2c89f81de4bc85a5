#pragma once

#include <string_view>

namespace quillmar {

// Takes the next line off `text` as a text-mode read sees it: up to the next
// LF, without a CR right before it (a lone CR stays part of the line).
inline std::string_view takeTextLine(std::string_view& text) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

}  // namespace quillmar
