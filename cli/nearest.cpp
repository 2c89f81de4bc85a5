/*
 * Finds which known name a mistyped word most likely meant. The nearestName overloads end in one
 * search that scores each candidate with editDistance, passing a limit that shrinks as better
 * candidates turn up. didYouMean turns the result into the tail of an error message.
 */
#include "nearest.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ascii.h"

namespace quillmar::cli {

int editDistance(std::string_view a, std::string_view b, int limit) {
    if (std::abs(static_cast<int>(a.size()) - static_cast<int>(b.size())) > limit) return limit + 1;
    // Three rows of the optimal string alignment table.
    std::vector<int> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = static_cast<int>(i);
        int rowBest = current[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const bool same = lowerAscii(a[i - 1]) == lowerAscii(b[j - 1]);
            int cost = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + !same});
            if (i > 1 && j > 1 && lowerAscii(a[i - 1]) == lowerAscii(b[j - 2]) &&
                lowerAscii(a[i - 2]) == lowerAscii(b[j - 1])) {
                cost = std::min(cost, before[j - 2] + 1);
            }
            current[j] = cost;
            rowBest = std::min(rowBest, cost);
        }
        // Stopping is right although a swap reaches back two rows: a cell of limit - 1 or less
        // there would have put one of at most limit in this row.
        if (rowBest > limit) return limit + 1;
        // Rotates the rows: previous becomes before, current becomes previous, and the oldest is
        // overwritten next.
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return std::min(previous[b.size()], limit + 1);
}

std::optional<std::string> nearestName(
    std::string_view typed,
    const std::function<void(const std::function<void(std::string_view)>&)>& each) {
    if (typed.empty()) return std::nullopt;
    // Two edits at most, and fewer than half the word: "ab" is no typo of "xy".
    const int limit = std::min(2, static_cast<int>((typed.size() - 1) / 2));
    std::optional<std::string> best;
    int bestDistance = limit + 1;
    each([&](std::string_view candidate) {
        if (bestDistance == 0) return;
        // Only a strictly smaller distance fits under this limit, so the first of equally near
        // candidates stays. The check for 0 above keeps the limit from going negative.
        const int distance = editDistance(typed, candidate, bestDistance - 1);
        if (distance < bestDistance) {
            best = std::string(candidate);
            bestDistance = distance;
        }
    });
    return best;
}

std::optional<std::string> nearestName(std::string_view typed,
                                       const std::vector<std::string>& candidates) {
    return nearestName(typed, [&](const std::function<void(std::string_view)>& visit) {
        for (const std::string& candidate : candidates) visit(candidate);
    });
}

std::string didYouMean(const std::optional<std::string>& name) {
    return name ? " (did you mean '" + *name + "'?)" : std::string();
}

}  // namespace quillmar::cli
