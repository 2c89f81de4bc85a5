/*
 * Keeps the state around a card list: its data file, its index and a status text, which is stored
 * before the observer, if set, hears of it.
 */
#include "cards/card_list_owner.h"

namespace quillmar {

void CardListOwner::setStatus(std::string text) {
    statusText = std::move(text);
    if (observer) observer->statusChanged(statusText);
}

void CardListOwner::clearCardList() {
    ClearCardList(cardList);
}

void CardListOwner::setDataFile(std::string file) {
    m_strDataFile = std::move(file);
}

void CardListOwner::resetIndex() {
    m_nIndex = 1;
}

std::string cardsLoadedText(const CardList& list) {
    return std::to_string(list.size()) + " cards loaded";
}

}  // namespace quillmar
