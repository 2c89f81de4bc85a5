// The card table: a comma-separated text form of the card list, one header
// line and one row of twenty fields per card, written and read back here.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cards/card_list.h"
#include "cards/card_list_owner.h"
#include "cards/card_record.h"
#include "cards/card_warning.h"
#include "platform/file_result.h"

namespace quillmar {

inline constexpr std::string_view kCardTableHeader =
    "CardNum,SameAs,BandW,Zimp,Vac,Vdc,Icyac,Icydc,Iswac,Iswdc,Pcyac,Pcydc,Pswac,Pswdc,Time,co,"
    "wires,config,configurable,disable_check";

// Why the first card with a record cannot be written to any file, or "" when
// all can: a CR or LF in a name, same-as or configuration would start a line
// of its own, and a NUL would cut the text. The text names the card and field.
std::string findUnwritableCard(const CardList& list);

// One row of the table, without its line end: the name, then the nineteen
// fields, each after a comma. `record.sameAs` must already be non-empty for
// the row to read back (SaveCardTable sees to that).
std::string formatCardTableRow(std::string_view name, const CCardRecord& record);

// The rows of a table's text, in file order, each with its record. Lines end
// at LF (a CR before it is dropped); a line is a row only when its first
// character is 4, 5 or 6. Lines may be of any length.
std::vector<CardEntry> parseCardTable(std::string_view text);

// Writes the header and one row for every entry with a record, in list order;
// entries without a record are skipped. An empty same-as is set to "-" in the
// record itself first. The file is replaced atomically. Fails, writing and
// changing nothing, when findUnwritableCard finds a card; fails with the file
// and the reason when the file cannot be written.
FileResult SaveCardTable(CardList& list, const std::string& path);

// Adds every row of the table at `path` to the owner's card list (the list is
// not emptied first), then writes "%d cards loaded" to the status. A file that
// cannot be read adds nothing. Sets neither the data file nor the index counter.
void LoadCardTable(CardListOwner& owner, const std::string& path);

// Per card with a record, what a table loses: a comma or blank in a text (it
// splits the field), and a name that does not begin with 4, 5 or 6 (the row is
// written but never read back).
std::vector<CardWarning> cardTableLimits(const CardList& list);

}  // namespace quillmar
