// What of a card database a conversion does not carry into its output: the
// output holds the listed cards' known values (and, as a database, an
// identification section of its own), so everything else in the file would
// be gone once the output replaces it.
#pragma once

#include <string>
#include <vector>

namespace quillmar {
class CardList;
class Clock;
class ProfileStore;
}  // namespace quillmar

namespace quillmar::cli {

struct SourceLoss {
    std::string kind;     // what is lost, one text per kind ("sections no index entry lists")
    std::string subject;  // the section, entry or key
};

// The losses of converting the database `file` (as `profile` reads it),
// whose listed cards are `list`, into a database (`toDatabase`, dated by
// `clock`) or a card table. In file order.
std::vector<SourceLoss> databaseLosses(ProfileStore& profile, const std::string& file,
                                       const CardList& list, bool toDatabase, const Clock& clock);

}  // namespace quillmar::cli
