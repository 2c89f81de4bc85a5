// Every listed card of a database, merged as the details view shows it: the
// index read once, then each listed card's section and its same-as card's.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cards/card_database_reader.h"
#include "cards/card_record.h"

namespace quillmar {

struct MergedCard {
    std::string name;  // as the index lists it
    CCardRecord record;
    FieldSources sources{};
};

// Calls `visit` for every entry of the card list of `file`, in list order, with
// the entry's name and its merged record. A missing or unreadable file lists
// no cards. `card` is only valid during the call.
void forEachMergedCard(const std::string& file,
                       const std::function<void(const MergedCard& card)>& visit);

// The same cards, kept.
std::vector<MergedCard> loadMergedCards(const std::string& file);

}  // namespace quillmar
