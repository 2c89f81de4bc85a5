// The database a command reads: named by --db (or "-" for standard input) or
// located below the IVI root, and refused with one line when it cannot be
// read or is not a card database.
#pragma once

#include <string>

namespace quillmar {
class ProfileStore;
}

namespace quillmar::cli {

struct Database {
    std::string shown;  // in messages: as typed, or the located native path
    std::string path;   // as the loaders take it (see verbatimPath)
    bool located = false;

    // The fix a message about this database offers.
    std::string fix() const;
};

// The database --db names ("" for the located one). "-" copies standard
// input into a temporary file that is removed when the program ends.
Database databaseFromOption(const std::string& option);

// A Failure (status 2) naming `shown` unless `nativePath` is a regular file
// this process can open for reading.
void requireReadableFile(const std::string& shown, const std::string& nativePath,
                         const std::string& fix = {});
void requireReadable(const Database& database);

// A Failure (status 2) unless the file has a MODULE_INDEX section or a
// section holding a card's key: anything else is not a card database.
void requireCardDatabase(ProfileStore& profile, const Database& database);

}  // namespace quillmar::cli
