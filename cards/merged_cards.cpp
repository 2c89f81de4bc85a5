#include "cards/merged_cards.h"

#include <algorithm>
#include <utility>

#include "cards/card_list_owner.h"

namespace quillmar {
namespace {

// Merges each listed card of `file`, in list order, into the card that
// `slot(count, i)` gives for entry i of count, then calls `loaded` with it. One
// look at the file for the whole walk: every card from one parse.
template <class Slot, class Loaded>
void mergeListedCards(const std::string& file, Slot slot, Loaded loaded) {
    CardListOwner owner;
    const ProfileStore::Operation operation(owner.profile);
    LoadCardIndex(owner, file);
    const int count = owner.cardList.size();
    for (int i = 0; i < count; ++i) {
        MergedCard& card = slot(count, i);
        card.name = owner.cardList.at(i).name;
        LoadMergedCard(owner.profile, file, card.name, card.record, &card.sources);
        loaded(card);
    }
}

}  // namespace

void forEachMergedCard(const std::string& file,
                       const std::function<void(const MergedCard& card, int position)>& visit) {
    CardListOwner owner;
    // One look at the file for the whole walk: every card from one parse.
    const ProfileStore::Operation operation(owner.profile);
    LoadCardIndex(owner, file);
    // In the order of the cards' sections in the file: reading it front to
    // back is faster than jumping about in it in name order.
    const auto document = owner.profile.document(file);
    std::vector<std::pair<std::size_t, int>> order;  // section, list position
    order.reserve(static_cast<std::size_t>(owner.cardList.size()));
    for (int i = 0; i < owner.cardList.size(); ++i) {
        const auto section = document->findSection(owner.cardList.at(i).name);
        order.emplace_back(section.value_or(document->sectionCount()), i);
    }
    std::sort(order.begin(), order.end());
    MergedCard card;
    for (const auto& [section, i] : order) {
        card.name = owner.cardList.at(i).name;
        LoadMergedCard(owner.profile, file, card.name, card.record, &card.sources);
        visit(card, i);
    }
}

MergedCards loadMergedCards(const std::string& file) {
    // Sized once: growing a vector of many cards would copy them over and over.
    MergedCards cards;
    mergeListedCards(
        file,
        [&cards](int count, int i) -> MergedCard& {
            if (i == 0) cards.resize(static_cast<std::size_t>(count));
            return cards[static_cast<std::size_t>(i)];
        },
        [](const MergedCard&) {});
    return cards;
}

}  // namespace quillmar
