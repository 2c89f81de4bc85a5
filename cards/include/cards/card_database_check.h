// Finds what in a card database is wrong or will not be read as its keepers
// expect: cards the index never reaches, same-as references that lead nowhere
// or too far, values the reader turns into something else, unknown keys.
#pragma once

#include <string>
#include <vector>

namespace quillmar {

class ProfileStore;

struct CheckFinding {
    enum class Severity { Error, Warning };
    Severity severity;
    std::string subject;  // the card or section it is about
    std::string code;     // stable identifier for scripts, e.g. "index-gap"
    std::string message;  // one line for people
};

// Checks `file` (Windows or native form) from one parse in `profile`, taking
// index entries, values and same-as names through the reader's own calls, as
// the program takes them. A missing file yields no findings. Findings come
// index first, then section by section in file order. A database that
// SaveCardDatabase writes from cards with unique names (letter case ignored)
// and same-as names among them yields no errors.
std::vector<CheckFinding> checkCardDatabase(ProfileStore& profile, const std::string& file);

}  // namespace quillmar
