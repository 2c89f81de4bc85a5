// What differs between the card lists of two databases, card by card and
// field by field, as the program shows them.
#pragma once

#include <string>
#include <vector>

#include "cards/card_fields.h"
#include "cards/merged_cards.h"

namespace quillmar {

struct CardDifference {
    enum class Kind { ListedTwice, Removed, Added, Changed };
    enum class Side { A, B };

    Kind kind = Kind::Changed;
    std::string card;  // as A lists it, or B for a card only B lists
    // Changed: the field whose shown value differs, or null when only the
    // letter case of the name does; the card as each side has it.
    const CardField* field = nullptr;
    const MergedCard* before = nullptr;
    const MergedCard* after = nullptr;
    // ListedTwice: the side that lists the card more than once, and how often.
    Side side = Side::A;
    int times = 0;
};

struct CardListDiff {
    // In list order of the union of names; per card the listed-twice notes (A,
    // then B), then "removed", "added" or the changed fields in record order.
    std::vector<CardDifference> differences;
    // Whether the two lists show differently: a card removed, added or
    // changed, or listed a different number of times. A card listed twice
    // alike in both is noted but shows the same.
    bool differ = false;
};

// Compares two card lists, each in list order as loadMergedCards gives it.
// Names equal but for ASCII letter case are one card, as the database's
// sections are; a card listed more than once is compared by its first index
// entry. The result points into `a` and `b`.
CardListDiff diffCardLists(const MergedCards& a, const MergedCards& b);

// Whether `field` shows the same in both records: unset values alike however
// they are held, numbers equal (and of the same sign), texts byte for byte.
bool showsSame(const CardField& field, const CCardRecord& a, const CCardRecord& b);

}  // namespace quillmar
