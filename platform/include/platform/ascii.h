// ASCII letter case, as profile names, card names and file extensions
// compare: only A-Z and a-z fold, every other byte stays as it is.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quillmar {

constexpr char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string lowerAscii(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) c = lowerAscii(c);
    return lowered;
}

inline bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto sameLetters = [](const char* x, const char* y, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            if (lowerAscii(x[i]) != lowerAscii(y[i])) return false;
        }
        return true;
    };
    if (a.size() < 8) return sameLetters(a.data(), b.data(), a.size());
    // Eight bytes at a time, the last eight overlapping: alike, or unlike even
    // with bit 5 set in every byte (letters alike but for case agree there),
    // settles most names without a look at single letters.
    constexpr std::uint64_t kFold = 0x2020202020202020ull;
    const auto sameWord = [&](std::size_t at) {
        std::uint64_t x = 0, y = 0;
        std::memcpy(&x, a.data() + at, 8);
        std::memcpy(&y, b.data() + at, 8);
        if (x == y) return true;
        return (x | kFold) == (y | kFold) && sameLetters(a.data() + at, b.data() + at, 8);
    };
    for (std::size_t at = 0; at + 8 < a.size(); at += 8) {
        if (!sameWord(at)) return false;
    }
    return sameWord(a.size() - 8);
}

}  // namespace quillmar
