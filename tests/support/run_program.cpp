/*
 * Turns a finished run into what a test reads: its output split into lines, and a report for
 * GoogleTest. The report opens with howItEnded, which each platform's source defines.
 */
#include "run_program.h"

namespace quillmar::testing {

std::vector<std::string> RunResult::lines(const std::string& text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        if (end == std::string::npos) {
            result.push_back(text.substr(start));
            break;
        }
        // The search resumes just past the "\n", so "a\n\nb" gives "a", "" and "b", while "a\n"
        // gives "a" alone.
        result.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

std::string RunResult::lastLine(const std::string& text) {
    const std::vector<std::string> all = lines(text);
    return all.empty() ? std::string() : all.back();
}

void PrintTo(const RunResult& result, std::ostream* os) {
    constexpr std::size_t kShown = 2000;
    const auto shown = [](const std::string& text) {
        // Text over 2000 bytes is cut there, with its full size added so the cut shows.
        return text.size() <= kShown ? text
                                     : text.substr(0, kShown) + "... (" +
                                           std::to_string(text.size()) + " bytes in all)";
    };
    *os << howItEnded(result);
    if (result.timedOut) *os << ", killed after its time limit";
    *os << "\n--- stdout ---\n" << shown(result.out) << "\n--- stderr ---\n" << shown(result.err);
}

}  // namespace quillmar::testing
