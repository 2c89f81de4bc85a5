// Reading the driver's card database: its location below the IVI root, its
// index, and one card's section merged with its same-as card's.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "cards/card_fields.h"
#include "cards/card_list_owner.h"
#include "cards/card_record.h"

namespace quillmar {

class ProfileStore;
class Registry;

// Where a merged field's value came from.
enum class FieldSource { None, Own, SameAs };
using FieldSources = std::array<FieldSource, kCardFieldCount>;  // in record order (kCardFields)

// Stores each of the section's nineteen keys that passes its test into
// `record`; fields whose keys fail it are left untouched. When `sources` is
// given, each stored field is marked with `source`.
void LoadCardSection(ProfileStore& profile, const std::string& file, const std::string& section,
                     CCardRecord& record, FieldSources* sources = nullptr,
                     FieldSource source = FieldSource::Own);

// Resets `record`, reads the card's section and, when it names a same-as card,
// that card's section and the card's own section again (one level only), all
// from one look at the file. When `sources` is given it tells, per field,
// where the value came from.
void LoadMergedCard(ProfileStore& profile, const std::string& file, const std::string& name,
                    CCardRecord& record, FieldSources* sources = nullptr);

// The card name index entry `number` of `file` gives, as LoadCardIndex reads
// it (unquoted, cut to 99 characters); empty when the entry is missing or empty.
std::string readIndexEntry(ProfileStore& profile, const std::string& file, int number);

// Makes `file` the owner's data file and fills its card list from the entries
// "1", "2", ... of MODULE_INDEX up to the first missing or empty one (read
// through the owner's profile store, one look at the file), then writes
// "%d cards loaded" to the status.
void LoadCardIndex(CardListOwner& owner, const std::string& file);

// The list positions of the cards of `list` in the order of their sections
// in `file` (cards without one last): a walk over every card reads the file
// front to back that way, faster than in name order.
std::vector<int> cardsInFileOrder(ProfileStore& profile, const std::string& file,
                                  const CardList& list);
// The same for the cards at list positions first to last - 1.
std::vector<int> cardsInFileOrder(ProfileStore& profile, const std::string& file,
                                  const CardList& list, int first, int last);

// The database path in Windows form: the registry's IVI root (or "C:\"), a
// backslash unless the root ends in one, then "Drivers\tamrix\tamrix.ini".
std::string LocateDefaultDatabase(const Registry& registry);
std::string LocateDefaultDatabase();

// LoadCardIndex(LocateDefaultDatabase()).
void LoadDefaultDatabase(CardListOwner& owner);

inline constexpr const char* kModuleIndexSection = "MODULE_INDEX";

}  // namespace quillmar
