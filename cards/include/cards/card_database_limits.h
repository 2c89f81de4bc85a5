// What a database written from a card list loses when it is read: the
// warnings of quillmar-cli convert and of the dialog's Save INI.
#pragma once

#include <string>
#include <vector>

#include "cards/card_list.h"
#include "cards/card_warning.h"
#include "platform/profile_store.h"

namespace quillmar {

// Per card with a record, what the database `file` that SaveCardDatabase wrote
// from `list` loses when the database reader reads it, found by reading every
// card back merged through `profile`, as the details view reads it (the
// intermediate file reads as the target does, and a store that has just
// written it still holds it):
//  - names that the index cannot hold (empty, blanks at either end, quoted,
//    longer than 99 characters) or that share a section with an earlier card
//    (letter case ignored);
//  - each value of the card's own that reads back otherwise, named with what
//    it reads back as (the value, the same-as card's value, or unset): values
//    not written (a one-character same-as, negative and NaN ratings, integers
//    below 0 and, except changeover, 0), integers the reader ignores (0),
//    texts trimmed, unquoted or cut to 99 characters, and ratings whose
//    written text reads back as another kind of value (0 for a value that was
//    not, 0 for infinity, a number cut to 99 characters) or shows otherwise
//    in the details view. Rounding the details view does not show is no loss.
std::vector<CardWarning> cardDatabaseLimits(ProfileStore& profile, const std::string& file,
                                            const CardList& list);

}  // namespace quillmar
