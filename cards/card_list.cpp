#include "cards/card_list.h"

#include <algorithm>
#include <numeric>

#include "platform/profile_document.h"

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
    // One by one, a later arrival lands before an equal earlier one, and every
    // arrival before an equal entry already listed.
    std::vector<std::size_t> order(arrivals.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        const int d = compareCardNames(arrivals[x].name, arrivals[y].name);
        return d != 0 ? d < 0 : x > y;
    });
    std::vector<CardEntry> sorted;
    sorted.reserve(arrivals.size());
    for (std::size_t index : order) sorted.push_back(std::move(arrivals[index]));

    std::vector<CardEntry> merged;
    merged.reserve(m_entries.size() + sorted.size());
    std::merge(std::make_move_iterator(sorted.begin()), std::make_move_iterator(sorted.end()),
               std::make_move_iterator(m_entries.begin()), std::make_move_iterator(m_entries.end()),
               std::back_inserter(merged), [](const CardEntry& listed, const CardEntry& arrival) {
                   return compareCardNames(listed.name, arrival.name) < 0;
               });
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
