#include "cards/merged_cards.h"

#include <algorithm>
#include <utility>

#include "cards/card_list_owner.h"

namespace quillmar {
namespace {

// Merges each listed card of `file` into the card that `slot(count, i)` gives
// for list position i of count, then calls `loaded(card, i)`. The cards come
// in the order of their sections in the file: reading it front to back is
// faster than jumping about in it in name order. One look at the file for the
// whole walk: every card from one parse.
template <class Slot, class Loaded>
void mergeListedCards(const std::string& file, Slot slot, Loaded loaded) {
    CardListOwner owner;
    const ProfileStore::Operation operation(owner.profile);
    LoadCardIndex(owner, file);
    const auto document = owner.profile.document(file);
    const int count = owner.cardList.size();
    std::vector<std::pair<std::size_t, int>> order;  // section, list position
    order.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto section = document->findSection(owner.cardList.at(i).name);
        order.emplace_back(section.value_or(document->sectionCount()), i);
    }
    std::sort(order.begin(), order.end());
    for (const auto& [section, i] : order) {
        MergedCard& card = slot(count, i);
        card.name = owner.cardList.at(i).name;
        LoadMergedCard(owner.profile, file, card.name, card.record, &card.sources);
        loaded(card, i);
    }
}

}  // namespace

void forEachMergedCard(const std::string& file,
                       const std::function<void(const MergedCard& card, int position)>& visit) {
    MergedCard card;
    mergeListedCards(
        file, [&card](int, int) -> MergedCard& { return card; }, visit);
}

MergedCards loadMergedCards(const std::string& file) {
    // Sized once: growing a vector of many cards would copy them over and over.
    MergedCards cards;
    mergeListedCards(
        file,
        [&cards](int count, int i) -> MergedCard& {
            if (cards.empty()) cards.resize(static_cast<std::size_t>(count));
            return cards[static_cast<std::size_t>(i)];
        },
        [](const MergedCard&, int) {});
    return cards;
}

}  // namespace quillmar
