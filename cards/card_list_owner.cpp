#include "cards/card_list_owner.h"

namespace quillmar {

void CardListOwner::setStatus(std::string text) {
    statusText = std::move(text);
    if (observer) observer->statusChanged(statusText);
}

WaitCursor::WaitCursor(const CardListOwner& owner) : m_observer(owner.observer) {
    if (m_observer) m_observer->beginWait();
}

WaitCursor::~WaitCursor() {
    if (m_observer) m_observer->endWait();
}

std::string cardsLoadedText(const CardList& list) {
    return std::to_string(list.size()) + " cards loaded";
}

}  // namespace quillmar
