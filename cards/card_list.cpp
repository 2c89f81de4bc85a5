#include "cards/card_list.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <numeric>

#include "platform/ascii.h"

namespace quillmar {
namespace {

bool isMark(char c) {
    return c == '-' || c == '\'';
}

// Weight of a character that takes part in the main comparison: blanks and
// punctuation, then digits, then letters (case ignored), then other bytes.
int weight(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z') return 0x300 + (c - 'A' + 'a');
    if (c >= 'a' && c <= 'z') return 0x300 + c;
    if (c >= '0' && c <= '9') return 0x200 + c;
    if (c >= 0x80) return 0x400 + c;
    return 0x100 + c;
}

// The main comparison's order as one byte per character (marks have none),
// so that names compare as byte strings: 1 and up, in weight order.
struct WeightRanks {
    std::array<unsigned char, 256> rank{};
    WeightRanks() {
        std::array<int, 256> byWeight{};
        std::iota(byWeight.begin(), byWeight.end(), 0);
        std::sort(byWeight.begin(), byWeight.end(), [](int a, int b) {
            return weight(static_cast<char>(a)) < weight(static_cast<char>(b));
        });
        int next = 1;
        for (int i = 0; i < 256; ++i) {
            const int c = byWeight[static_cast<std::size_t>(i)];
            if (isMark(static_cast<char>(c))) continue;
            const bool sameAsPrevious =
                i > 0 && weight(static_cast<char>(c)) ==
                             weight(static_cast<char>(byWeight[static_cast<std::size_t>(i - 1)]));
            rank[static_cast<std::size_t>(c)] =
                static_cast<unsigned char>(sameAsPrevious ? next - 1 : next++);
        }
    }
};

// The first sixteen bytes of a name's main-comparison key (one rank a
// character, marks left out) as two numbers that compare like the bytes;
// shorter keys are padded with 0, below every rank. Most names differ there,
// and the full comparison settles the rest.
struct SortKey {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    std::uint32_t index = 0;
};

SortKey sortKeyOf(std::string_view name, std::uint32_t index) {
    static const WeightRanks ranks;
    SortKey key;
    key.index = index;
    int taken = 0;
    for (const char c : name) {
        if (isMark(c)) continue;
        if (taken == 16) break;
        const std::uint64_t rank = ranks.rank[static_cast<unsigned char>(c)];
        std::uint64_t& half = taken < 8 ? key.high : key.low;
        half |= rank << (8 * (7 - taken % 8));
        ++taken;
    }
    return key;
}

}  // namespace

int compareCardNames(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && isMark(a[i])) ++i;
        while (j < b.size() && isMark(b[j])) ++j;
        if (i == a.size() || j == b.size()) {
            if (i != a.size()) return 1;
            if (j != b.size()) return -1;
            break;
        }
        if (const int d = weight(a[i]) - weight(b[j])) return d;
        ++i, ++j;
    }
    // Equal but for the marks: compare the marks from the left; a name runs out
    // of marks first wins, a mark further right wins, an apostrophe beats a hyphen.
    i = j = 0;
    for (;;) {
        while (i < a.size() && !isMark(a[i])) ++i;
        while (j < b.size() && !isMark(b[j])) ++j;
        if (i == a.size() || j == b.size()) {
            if (i != a.size()) return 1;
            if (j != b.size()) return -1;
            return 0;
        }
        if (i != j) return i > j ? -1 : 1;
        if (a[i] != b[j]) return a[i] == '\'' ? -1 : 1;
        ++i, ++j;
    }
}

int CardList::add(std::string name, std::unique_ptr<CCardRecord> record) {
    const auto position = std::partition_point(
        m_entries.begin(), m_entries.end(),
        [&](const CardEntry& entry) { return compareCardNames(entry.name, name) < 0; });
    const auto inserted = m_entries.insert(position, CardEntry{std::move(name), std::move(record)});
    return static_cast<int>(inserted - m_entries.begin());
}

void CardList::addAll(std::vector<CardEntry> arrivals) {
    constexpr std::uint32_t kPlaced = 0xFFFFFFFF;
    // One by one, a later arrival lands before an equal earlier one, and every
    // arrival before an equal entry already listed.
    std::vector<SortKey> keys;
    keys.reserve(arrivals.size());
    for (std::uint32_t i = 0; i < arrivals.size(); ++i) {
        keys.push_back(sortKeyOf(arrivals[i].name, i));
    }
    std::sort(keys.begin(), keys.end(), [&](const SortKey& x, const SortKey& y) {
        if (x.high != y.high) return x.high < y.high;
        if (x.low != y.low) return x.low < y.low;
        // Equal so far: longer keys and the marks decide, then arrival.
        const int d = compareCardNames(arrivals[x.index].name, arrivals[y.index].name);
        return d != 0 ? d < 0 : x.index > y.index;
    });
    std::vector<std::uint32_t> order(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].index;
    if (m_entries.empty()) {
        // Nothing to merge with: put the arrivals in order where they are.
        for (std::size_t start = 0; start < order.size(); ++start) {
            std::size_t at = start;
            while (order[at] != start && order[at] != kPlaced) {
                const std::size_t from = order[at];
                std::swap(arrivals[at], arrivals[from]);
                order[at] = kPlaced;
                at = from;
            }
            order[at] = kPlaced;
        }
        m_entries = std::move(arrivals);
        return;
    }
    std::vector<CardEntry> merged;
    merged.reserve(m_entries.size() + arrivals.size());
    auto listed = m_entries.begin();
    for (const std::uint32_t index : order) {
        CardEntry& arrival = arrivals[index];
        while (listed != m_entries.end() && compareCardNames(listed->name, arrival.name) < 0) {
            merged.push_back(std::move(*listed++));
        }
        merged.push_back(std::move(arrival));
    }
    std::move(listed, m_entries.end(), std::back_inserter(merged));
    m_entries = std::move(merged);
}

int CardList::find(std::string_view name) const {
    auto it = std::partition_point(m_entries.begin(), m_entries.end(), [&](const CardEntry& e) {
        return compareCardNames(e.name, name) < 0;
    });
    for (; it != m_entries.end() && compareCardNames(it->name, name) == 0; ++it) {
        if (equalsIgnoreCase(it->name, name)) return static_cast<int>(it - m_entries.begin());
    }
    return -1;
}

void ClearCardList(CardList& list) {
    // The entries own their records: clearing the list frees them.
    list.clear();
}

}  // namespace quillmar
