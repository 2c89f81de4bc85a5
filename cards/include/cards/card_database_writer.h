// Writing the card list as a card database: every entry goes through the
// profile service into an intermediate file beside the target, which is then
// copied into the target with " = " in its entry lines and an empty line
// before each section header, as the driver's own files have them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cards/card_list.h"
#include "cards/card_list_owner.h"
#include "cards/card_table.h"
#include "platform/clock.h"
#include "platform/file_io.h"

namespace quillmar {

inline constexpr const char* kIdentificationSection = "IDENTIFICATION";

// The intermediate file of a save into `target`: the target's name with "x"
// appended (cards.ini gives cards.inix).
std::string intermediatePath(const std::string& target);

// The identification section a save writes, key and value in order, the
// date by `clock`.
std::vector<std::pair<std::string, std::string>> identificationEntries(const Clock& clock);

// Saves the owner's card list as a database into `target`.
//  - Fails, writing and changing nothing, when findUnwritableCard finds a card.
//  - Otherwise the owner's data file becomes the intermediate file; with an
//    empty list nothing else happens and no file is written.
//  - The intermediate file is started empty in the
//    owner's profile store and receives the identification section, the index entries 1..n numbered
//    over the cards written, and each card's section; entries without a record
//    are skipped. The writes are committed to disk at once; the file stays
//    there: the details view reads from it.
//  - ReformatProfileFile(intermediate, target) writes the target.
// A failure to write either file is returned with the file and the reason; the
// target is then as it was before. With `limits`, a save that succeeds also
// gives the cardDatabaseLimits (card_database_limits.h) of the intermediate
// file (the target is reformatted while the cards are read back). The identification section is
// dated by `clock`.
FileResult SaveCardDatabase(CardListOwner& owner, const std::string& target,
                            std::vector<CardWarning>* limits = nullptr,
                            const Clock& clock = systemClock());

// The reformatted text of a profile file: lines up to the first empty one (or
// the end), each followed by CR LF; a line that begins with "[" is preceded by
// an empty line and copied unchanged; any other line holding "=" gets " = "
// in place of its first "=". One empty line ends the text. Lines end at LF
// (a CR before it is dropped) and may be of any length.
FileBytes reformatProfileText(std::string_view source);

// Writes reformatProfileText of the file `source`, as `profile` has it, into
// `target`, replacing it atomically. A source that cannot be read counts as
// empty (the target then holds one empty line). Fails with the file and the
// reason when the target cannot be written.
FileResult ReformatProfileFile(ProfileStore& profile, const std::string& source,
                               const std::string& target);

// Today's local date by `clock` as "%Y-%m-%d"; empty when it cannot be told.
std::string FormatLocalDate(const Clock& clock = systemClock());

}  // namespace quillmar
