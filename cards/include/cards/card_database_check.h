// Finds what in a card database is wrong or will not be read as its keepers
// expect: cards the index never reaches, same-as references that lead nowhere
// or too far, values the reader turns into something else, unknown keys.
#pragma once

#include <cstdint>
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
    // Where the file says what the finding is about: the line (from 1) of the
    // entry or section header, and the section that line is in. A finding
    // about something absent (a listed card without a section) names the
    // line that names it.
    std::uint64_t line = 0;
    std::string section;
};

// Checks `file` (Windows or native form) from one parse in `profile`, taking
// index entries, values and same-as names through the reader's own calls, as
// the program takes them. A missing file yields no findings. Findings come
// index first, then section by section in file order; their lines are
// counted only when there are findings. A database that
// SaveCardDatabase writes from cards with unique names (letter case ignored)
// and same-as names among them yields no errors.
std::vector<CheckFinding> checkCardDatabase(ProfileStore& profile, const std::string& file);

}  // namespace quillmar
