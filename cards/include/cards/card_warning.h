// Something about one card that a file form cannot carry faithfully.
#pragma once

#include <string>
#include <string_view>

namespace quillmar {

struct CardWarning {
    std::string card;     // the card's name
    std::string problem;  // every problem of that card, separated by "; "

    void add(std::string_view text) {
        if (!problem.empty()) problem += "; ";
        problem += text;
    }
};

}  // namespace quillmar
