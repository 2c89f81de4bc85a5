// The card list: entries kept sorted the way the original's list box sorts
// them, each with a card name and an optional record it owns.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cards/card_record.h"

namespace quillmar {

// "Word" order: letter case ignored; hyphens and apostrophes ignored except to
// break ties (a name without any first, then the one whose first such mark
// stands further right; an apostrophe before a hyphen at the same place);
// blanks and other punctuation before digits, digits before letters.
// Returns <0, 0 or >0.
int compareCardNames(std::string_view a, std::string_view b);

struct CardEntry {
    std::string name;
    std::unique_ptr<CCardRecord> record;  // null for entries read from a database index
};

class CardList {
public:
    // Sorts `name` in and returns its position; an entry equal to one already
    // listed lands before it.
    int add(std::string name, std::unique_ptr<CCardRecord> record = nullptr);

    // Adds many entries, in arrival order, with the same result as calling add()
    // for each in turn, in O(n log n).
    void addAll(std::vector<CardEntry> arrivals);

    int size() const { return static_cast<int>(m_entries.size()); }
    bool empty() const { return m_entries.empty(); }
    const CardEntry& at(int position) const { return m_entries.at(position); }
    CardEntry& at(int position) { return m_entries.at(position); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

    // Position of the first entry named `name` (letter case ignored), or -1.
    int find(std::string_view name) const;

    void clear() { m_entries.clear(); }

private:
    std::vector<CardEntry> m_entries;
};

// Frees every entry's record and empties the list.
void ClearCardList(CardList& list);

}  // namespace quillmar
