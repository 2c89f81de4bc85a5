#include "cards/merged_cards.h"

#include "cards/card_list_owner.h"

namespace quillmar {
namespace {

// Merges each listed card of `file` into the card that `slot(count, i)` gives
// for list position i of count, then calls `loaded(card, i)`, in the order of
// the cards' sections in the file. One look at the file for the whole walk:
// every card from one parse.
template <class Slot, class Loaded>
void mergeListedCards(const std::string& file, Slot slot, Loaded loaded) {
    CardListOwner owner;
    const ProfileStore::Operation operation(owner.profile);
    LoadCardIndex(owner, file);
    const int count = owner.cardList.size();
    for (const int i : cardsInFileOrder(owner.profile, file, owner.cardList)) {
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
