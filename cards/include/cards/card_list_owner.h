// The state the card operations act on: the dialog owns it in the program, the
// command-line tool and the tests own it directly.
#pragma once

#include <string>

#include "cards/card_list.h"
#include "cards/card_record.h"
#include "platform/profile_store.h"

namespace quillmar {

// What the owner's user interface does while the operations run.
class CardListObserver {
public:
    virtual ~CardListObserver() = default;
    virtual void statusChanged(const std::string& text) = 0;  // status field 1032
};

struct CardListOwner {
    CardList cardList;          // control 1001
    CCardRecord m_record;       // the details record
    std::string m_strDataFile;  // the file the details view reads
    int m_nIndex = 1;           // index counter of the last load
    std::string statusText;     // control 1032
    CardListObserver* observer = nullptr;
    ProfileStore profile;  // every profile file the operations read or write

    // The status goes to the observer too; write it through here only.
    void setStatus(std::string text);

    // Empties the card list, and the records of its entries with it.
    void clearCardList();
    // Makes `file` the file the details view reads (empty: none).
    void setDataFile(std::string file);
    // Starts the index counter again, as before a load.
    void resetIndex();
};

// "%d cards loaded" with the number of entries in the list.
std::string cardsLoadedText(const CardList& list);

}  // namespace quillmar
