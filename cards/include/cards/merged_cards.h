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

// Calls `visit` for every entry of the card list of `file` with the entry's
// name, its merged record and its position in the list, in the order of the
// cards' sections in the file (faster than list order on a large file). A
// missing or unreadable file lists no cards. `card` is only valid during the
// call.
void forEachMergedCard(const std::string& file,
                       const std::function<void(const MergedCard& card, int position)>& visit);

// Cards kept: many of them, in memory of their own.
using MergedCards = std::vector<MergedCard, HugePageAllocator<MergedCard>>;

// Every listed card of `file`, merged and kept, in list order.
MergedCards loadMergedCards(const std::string& file);

}  // namespace quillmar
