// "Did you mean ...?": the known name nearest to a mistyped one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::cli {

// Edits (insert, delete, replace, swap two neighbours) from `a` to `b`, ASCII
// letter case ignored; stops counting beyond `limit` and returns limit + 1.
int editDistance(std::string_view a, std::string_view b, int limit);

// The candidate fewest edits from `typed`, when it is close enough to be a
// likely typo (at most two edits, and fewer than half of the typed length);
// the first of equally near ones.
std::optional<std::string> nearestName(std::string_view typed,
                                       const std::vector<std::string>& candidates);
// The same over candidates given one by one through `each`.
std::optional<std::string> nearestName(
    std::string_view typed,
    const std::function<void(const std::function<void(std::string_view)>&)>& each);

// " (did you mean 'NAME'?)", or empty when nothing is near.
std::string didYouMean(const std::optional<std::string>& name);

}  // namespace quillmar::cli
