#include "cards/merged_cards.h"

#include "cards/card_list_owner.h"

namespace quillmar {

void forEachMergedCard(const std::string& file,
                       const std::function<void(const MergedCard& card)>& visit) {
    CardListOwner owner;
    // One look at the file for the whole walk: every card from one parse.
    const ProfileStore::Operation operation(owner.profile);
    LoadCardIndex(owner, file);
    MergedCard card;
    for (const CardEntry& entry : owner.cardList) {
        card.name = entry.name;
        LoadMergedCard(owner.profile, file, card.name, card.record, &card.sources);
        visit(card);
    }
}

std::vector<MergedCard> loadMergedCards(const std::string& file) {
    std::vector<MergedCard> cards;
    forEachMergedCard(file, [&cards](const MergedCard& card) { cards.push_back(card); });
    return cards;
}

}  // namespace quillmar
