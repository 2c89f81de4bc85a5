// Every listed card of a database, merged as the details view shows it: the
// index read once, then each listed card's section and its same-as card's.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cards/card_database_reader.h"
#include "cards/card_record.h"
#include "platform/huge_pages.h"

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

// Cards kept: many of them, in memory of their own.
using MergedCards = std::vector<MergedCard, HugePageAllocator<MergedCard>>;

// The same cards, kept.
MergedCards loadMergedCards(const std::string& file);

}  // namespace quillmar
