#include "cards/card_list_owner.h"

namespace quillmar {

void CardListOwner::setStatus(std::string text) {
    statusText = std::move(text);
    if (observer) observer->statusChanged(statusText);
}

std::string cardsLoadedText(const CardList& list) {
    return std::to_string(list.size()) + " cards loaded";
}

}  // namespace quillmar
