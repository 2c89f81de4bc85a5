/*
 * Compares two card lists and gathers what was removed, added, changed or listed more than once.
 * collapse first turns each list into one row per name, then diffCardLists walks both rows in step
 * as a merge. Both inputs must already stand in compareCardNames order, since repeats are sought
 * only among neighbours and the merge moves past the smaller name. A change keeps pointers to its
 * two cards, so the inputs must outlive the result.
 */
#include "cards/card_diff.h"

#include <cmath>

#include "cards/card_list.h"

namespace quillmar {
namespace {

struct Listed {
    const MergedCard* card;
    int times;
};

// One row per card. The list places a later index entry before an equal
// earlier one, so the last of a run of equal names is the first entry.
std::vector<Listed> collapse(const MergedCards& cards) {
    std::vector<Listed> listed;
    listed.reserve(cards.size());
    for (const MergedCard& card : cards) {
        if (!listed.empty() && compareCardNames(listed.back().card->name, card.name) == 0) {
            listed.back().card = &card;
            ++listed.back().times;
        } else {
            listed.push_back({&card, 1});
        }
    }
    return listed;
}

CardDifference difference(CardDifference::Kind kind, const std::string& card) {
    CardDifference made;
    made.kind = kind;
    made.card = card;
    return made;
}

}  // namespace

bool showsSame(const CardField& field, const CCardRecord& a, const CCardRecord& b) {
    switch (field.kind) {
        case FieldKind::Text:
            return a.*field.text == b.*field.text;
        case FieldKind::Number: {
            const double x = a.*field.number, y = b.*field.number;
            // An unset number shows the same only as another unset one.
            if (isPresent(x) != isPresent(y)) return false;
            // 0 and -0 print differently.
            return !isPresent(x) || (x == y && std::signbit(x) == std::signbit(y));
        }
        case FieldKind::Integer:
            return a.*field.integer == b.*field.integer;
    }
    return true;
}

CardListDiff diffCardLists(const MergedCards& a, const MergedCards& b) {
    using Kind = CardDifference::Kind;
    using Side = CardDifference::Side;
    const std::vector<Listed> left = collapse(a), right = collapse(b);
    CardListDiff diff;
    auto note = [&diff](const Listed& listed, Side side) {
        // A repeated name is recorded without setting differ, so a list with repeats still equals
        // its own copy.
        if (listed.times < 2) return;
        CardDifference twice = difference(Kind::ListedTwice, listed.card->name);
        twice.side = side;
        twice.times = listed.times;
        diff.differences.push_back(std::move(twice));
    };
    auto add = [&diff](CardDifference difference) {
        diff.differences.push_back(std::move(difference));
        diff.differ = true;
    };

    std::size_t i = 0, j = 0;
    while (i < left.size() || j < right.size()) {
        // A side that has run out counts as the greater one, so the rest of the other drains as
        // Added or Removed.
        const int order = i == left.size() ? 1
                          : j == right.size()
                              ? -1
                              : compareCardNames(left[i].card->name, right[j].card->name);
        if (order < 0) {
            note(left[i], Side::A);
            add(difference(Kind::Removed, left[i++].card->name));
            continue;
        }
        if (order > 0) {
            note(right[j], Side::B);
            add(difference(Kind::Added, right[j++].card->name));
            continue;
        }
        const Listed& before = left[i++];
        const Listed& after = right[j++];
        note(before, Side::A);
        note(after, Side::B);
        // Twice in a and three times in b is a difference; twice in both leaves two notes and no
        // difference.
        if (before.times != after.times) diff.differ = true;
        auto changed = [&](const CardField* field) {
            CardDifference change = difference(Kind::Changed, before.card->name);
            change.field = field;
            change.before = before.card;
            change.after = after.card;
            add(std::move(change));
        };
        // Names that compare equal can still be spelled differently, as "Abc" and "abc"; such a
        // change carries a null field.
        if (before.card->name != after.card->name) changed(nullptr);
        for (const CardField& field : kCardFields) {
            if (!showsSame(field, before.card->record, after.card->record)) changed(&field);
        }
    }
    return diff;
}

}  // namespace quillmar
