// The hash of the name index: letter case ignored, eight bytes at a time.
#include "profile_name_index.h"

#include <cstring>

namespace quillmar {

std::uint32_t hashIgnoreCase(std::string_view text) {
    // Eight bytes at a time, each with its 0x20 bit set: letters of either
    // case hash alike, and the few other bytes that also meet only collide.
    // docs/performance.md#name-hash
    constexpr std::uint64_t kFold = 0x2020202020202020ull;
    constexpr std::uint64_t kPrime = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = text.size() * kPrime;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        hash = (hash ^ (word | kFold)) * kPrime;
        hash ^= hash >> 29;
    }
    if (i < text.size()) {
        // The last few bytes one by one: a memcpy of a length not known
        // here is a library call, which costs more than the whole hash.
        std::uint64_t word = 0;
        for (std::size_t j = i; j < text.size(); ++j) {
            word |= std::uint64_t{static_cast<unsigned char>(text[j])} << (8 * (j - i));
        }
        hash = (hash ^ (word | (kFold >> (8 * (8 - (text.size() - i)))))) * kPrime;
        hash ^= hash >> 29;
    }
    return static_cast<std::uint32_t>(hash >> 32);
}

}  // namespace quillmar
