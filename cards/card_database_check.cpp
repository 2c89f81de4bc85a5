/*
 * Compares what a card database file holds with what the reader makes of it, and reports each
 * difference as a finding with a severity, a code and a line. The parsed document supplies the
 * text as written, while the profile store's calls supply the values as the reader gets them.
 * Sections are gathered first, then the index is checked, then each card section in file order;
 * the index pass leaves behind the sets of names that the section pass looks up. Places are kept
 * beside the findings and turned into line numbers in one go at the end.
 */
#include "cards/card_database_check.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "cards/card_database_reader.h"
#include "cards/card_database_writer.h"
#include "cards/card_fields.h"
#include "platform/ascii.h"
#include "platform/numbers.h"
#include "platform/profile_store.h"

namespace quillmar {
namespace {

using Severity = CheckFinding::Severity;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The whole value is a number, as the reader would read it in full.
bool isWholeNumber(std::string_view text) {
    return !text.empty() && numberLength(text) == text.size();
}

// An optional sign and then at least one digit, nothing else: "+007" passes, while "-", "1.0" and
// the empty text do not.
bool isWholeInteger(std::string_view text) {
    std::size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) return false;
    }
    return true;
}

// printf's spellings of infinity and not-a-number: numbers to whoever wrote
// them, 0 to the reader.
bool isNonFiniteSpelling(std::string_view text) {
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    const std::string word = lowerAscii(text);
    return word == "inf" || word == "infinity" || word == "nan";
}

// The integer a whole-number text means, as "%d" would print it ("+007" -> "7").
std::string integerMeant(std::string_view text) {
    // Needs text that isWholeInteger accepted, since the first character is read without a test.
    // The sign is dropped when only zeros follow, so "-000" gives "0" and "-012" gives "-12".
    const bool negative = text[0] == '-';
    if (text[0] == '+' || text[0] == '-') text.remove_prefix(1);
    const auto digits = text.find_first_not_of('0');
    if (digits == std::string_view::npos) return "0";
    return (negative ? "-" : "") + std::string(text.substr(digits));
}

// Takes the result of integerMeant. With no leading zeros left, more than 10 digits is beyond int
// at once, and up to 10 digits fit a long long, so stoll cannot overflow. The negative side
// reaches one further: "-2147483648" is in range, "2147483648" is not.
bool isBeyondInt(const std::string& meant) {
    const std::string_view digits = std::string_view(meant).substr(meant[0] == '-' ? 1 : 0);
    if (digits.size() > 10) return true;
    const long long magnitude = std::stoll(std::string(digits));
    return meant[0] == '-' ? magnitude > 2147483648LL : magnitude > 2147483647LL;
}

// The index number the reader asks for under `key` ("1", not "01" or "+1"), or
// 0 when it never asks for that key.
int indexNumber(std::string_view key) {
    // from_chars takes no plus sign, which rules out "+1", and stops early at "1x", so the end
    // test refuses that. "01" does parse as 1 and is refused by its first character. An empty key
    // is already an error, so key[0] is not touched.
    int number = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), number);
    return (error == std::errc() && end == key.data() + key.size() && number > 0 && key[0] != '0')
               ? number
               : 0;
}

bool holdsNul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

// Good for one run, which moves the findings out. It keeps references to the store, the file name
// and the document, so all three must outlive it.
class Checker {
public:
    Checker(ProfileStore& profile, const std::string& file, const ProfileDocument& document)
        : m_profile(profile), m_file(file), m_document(document) {}

    std::vector<CheckFinding> run() {
        // The order matters: checkSection and checkSameAs look names up in the sets that
        // checkIndex fills. Run earlier, they would report listed cards as unlisted.
        indexSections();
        checkIndex();
        for (const std::size_t section : m_cardSections) checkSection(section);
        // One pass over the file for every finding's line.
        const std::vector<std::uint64_t> lines = m_document.lineNumbers(m_places);
        for (std::size_t i = 0; i < m_findings.size(); ++i) {
            m_findings[i].line = lines[i];
            // The section comes from the place, not the subject: a finding on an index entry has
            // the card as its subject and the index as its section.
            m_findings[i].section = std::string(m_document.sectionName(m_places[i].section));
        }
        return std::move(m_findings);
    }

private:
    void add(const TextPlace& at, Severity severity, std::string_view subject, std::string code,
             std::string message) {
        // The line is counted at the end, once for all.
        m_findings.push_back(
            {severity, std::string(subject), std::move(code), std::move(message), 0, {}});
        m_places.push_back(at);
    }

    // The value as the reader's profile call gives it: unquoted, cut to 99.
    std::string readValue(std::string_view section, std::string_view key) {
        // A missing key gives the default "", so callers cannot tell it from an empty value. The
        // returned length, not a search for the end, sets the size of the string.
        char buffer[kValueBufferSize];
        const int length = m_profile.GetPrivateProfileStringA(
            std::string(section).c_str(), std::string(key).c_str(), "", buffer,
            static_cast<int>(kValueBufferSize), m_file.c_str());
        return std::string(buffer, static_cast<std::size_t>(length));
    }

    void indexSections() {
        std::unordered_set<std::string> seen;
        for (std::size_t section = 0; section < m_document.sectionCount(); ++section) {
            if (!m_document.hasHeader(section)) continue;
            const std::string_view name = m_document.sectionName(section);
            // Names are compared without regard to case. A repeat is reported and left out of
            // m_cardSections, so its entries are not checked. The test comes before the one for
            // the index and identification sections, so repeats of those are reported too.
            if (!seen.insert(lowerAscii(name)).second) {
                add({section, std::nullopt}, Severity::Warning, name, "duplicate-section",
                    "the section appears again further down; only the first one is read");
                continue;
            }
            if (equalsIgnoreCase(name, kModuleIndexSection) ||
                equalsIgnoreCase(name, kIdentificationSection)) {
                continue;
            }
            m_cardSections.push_back(section);
        }
    }

    // held is only a view, so an entry must not outlive the text it points into; name is a copy of
    // its own.
    struct IndexEntry {
        std::string_view held;  // the whole value, unquoted
        std::string name;       // as the reader reads it
        TextPlace place;        // its line
    };

    void checkIndex() {
        const auto index = m_document.findSection(kModuleIndexSection);
        // Without an index both name sets stay empty, and checkSection then reports each card
        // section as unlisted.
        if (!index) return;
        std::map<int, IndexEntry> entries;  // the entries the reader can ask for
        std::unordered_set<std::string> seenKeys;
        const auto indexEntries = m_document.entries(*index);
        for (std::size_t i = 0; i < indexEntries.entries.size(); ++i) {
            const auto& entry = indexEntries.entries[i];
            const TextPlace place{*index, i};
            const std::string_view held = unquotedProfileValue(entry.value);
            const bool firstOfKey = seenKeys.insert(lowerAscii(entry.key)).second;
            const int number = indexNumber(entry.key);
            // Only the first entry of a usable key enters the map, which sorts by number, so the
            // order of the lines in the file does not matter.
            if (number && firstOfKey) {
                entries.emplace(number,
                                IndexEntry{held, readIndexEntry(m_profile, m_file, number), place});
                continue;
            }
            // An unread entry without a value loses nothing, so it gets no finding.
            if (held.empty()) continue;
            // Remembered so that the card's section is not reported a second time as unlisted.
            m_mentioned.insert(lowerAscii(held));
            add(place, Severity::Warning, held, "unread-index-entry",
                "index key \"" + std::string(entry.key) + "\" is never read" +
                    (number ? ": the key appears again, and only its first entry is read"
                            : ": the reader asks for the keys 1, 2, 3, ... only"));
        }
        // The reader stops at the first missing or empty entry.
        int stop = 1;
        while (entries.count(stop) && !entries[stop].name.empty()) ++stop;
        // With entries 1, 2, 5 and 6, stop is 3 and later points at 5: entry 3 is missing, so the
        // 2 entries after it (from 5) are never listed. When nothing follows stop, the list simply
        // ends there and no finding is made.
        const auto later = entries.upper_bound(stop);
        if (later != entries.end()) {
            const auto unread = std::distance(later, entries.end());
            // The empty entry where there is one, else the first never listed.
            const auto gap = entries.find(stop);
            add(gap != entries.end() ? gap->second.place : later->second.place, Severity::Error,
                kModuleIndexSection, "index-gap",
                "entry " + std::to_string(stop) + " is missing or empty, so the " +
                    (unread == 1
                         ? std::string("entry after it (") + std::to_string(later->first) + ") is"
                         : std::to_string(unread) + " entries after it (from " +
                               std::to_string(later->first) + ") are") +
                    " never listed");
        }
        // Maps each lowered name to the number that listed it first. The loop goes up by number,
        // so that is the lowest one, whatever the order in the file.
        std::unordered_map<std::string, int> listed;
        listed.reserve(entries.size());
        m_listed.reserve(entries.size());
        for (const auto& [number, entry] : entries) {
            const std::string& name = entry.name;
            // Empty entries name no card; where one hides later entries, the gap finding above has
            // covered it.
            if (name.empty()) continue;
            (number < stop ? m_listed : m_mentioned).insert(lowerAscii(name));
            const bool hasSection = m_document.findSection(name).has_value();
            // A name shorter than the held text was cut on reading. The section look-up above uses
            // the cut name, since that is the one the reader would ask for.
            const bool cut = name.size() < entry.held.size();
            if (cut) {
                // The section of the whole name is this entry's, though never read.
                m_mentioned.insert(lowerAscii(entry.held));
                add(entry.place, Severity::Warning, name, "long-value",
                    "index entry " + std::to_string(number) + " is longer than " +
                        std::to_string(kLongestReadValue) + " characters and is read as " + name +
                        (hasSection ? "" : ", which has no section, so the card shows no values"));
            }
            // emplace leaves an existing entry alone, so first->second is the earlier number: a
            // name at 2 and 7 is reported on the line of 7. A missing section is thus reported
            // once per name, and not for a cut name, whose own finding already mentions it.
            const auto [first, inserted] = listed.emplace(lowerAscii(name), number);
            if (!inserted) {
                add(entry.place, Severity::Error, name, "listed-twice",
                    "listed twice in the index (entries " + std::to_string(first->second) +
                        " and " + std::to_string(number) + ")");
            } else if (!hasSection && !cut) {
                add(entry.place, Severity::Warning, name, "no-section",
                    "listed in the index (entry " + std::to_string(number) +
                        ") but has no section, so the card shows no values");
            }
        }
    }

    void checkSection(std::size_t index) {
        const std::string_view section = m_document.sectionName(index);
        const std::string name = lowerAscii(section);
        // Names that index entries hold but the reader does not list are let through, because the
        // index pass has already reported why they go unread.
        if (!m_listed.count(name) && !m_mentioned.count(name)) {
            add({index, std::nullopt}, Severity::Warning, section, "unlisted-section",
                "no index entry lists this section");
        }
        std::unordered_set<std::string> seenKeys;
        const auto sectionEntries = m_document.entries(index);
        for (std::size_t i = 0; i < sectionEntries.entries.size(); ++i) {
            const auto& entry = sectionEntries.entries[i];
            // Only the first entry of a key is checked, with keys compared in lower case; later
            // repeats are passed over.
            if (!seenKeys.insert(lowerAscii(entry.key)).second) continue;
            checkEntry({index, i}, section, entry);
        }
    }

    void checkEntry(const TextPlace& at, std::string_view section,
                    const ProfileDocument::Entry& entry) {
        const std::string_view key = entry.key;
        // The key is lowered for the look-up, so its case in the file does not matter. An unknown
        // key ends the check of the entry here.
        const CardField* field = findCardField(lowerAscii(key));
        if (!field) {
            add(at, Severity::Warning, section, "unknown-key",
                "unknown key \"" + std::string(key) + "\" is never read");
            return;
        }
        // The reader names sections and keys by C strings: it never reaches these.
        if (holdsNul(section) || holdsNul(key)) return;
        const std::string_view held = unquotedProfileValue(entry.value);
        // Integers are judged by the whole text as held, since they are read through the integer
        // call and not through the string buffer with its length limit.
        if (field->kind == FieldKind::Integer) {
            checkInteger(at, section, *field, held);
            return;
        }
        const std::string value = readValue(section, key);
        // Empty values get no finding, whatever the kind of field.
        if (value.empty()) return;
        const std::string what = std::string(field->profileKey) + " = " + value;
        // Compared with the unquoted text, so removed quotes do not count as a cut. The checks
        // below still run, on the cut value.
        if (value.size() < held.size()) {
            add(at, Severity::Warning, section, "long-value",
                std::string(field->profileKey) + " is longer than " +
                    std::to_string(kLongestReadValue) + " characters and is cut when read");
        }
        if (field->kind == FieldKind::Number) {
            // Spelled-out infinities come first and are only a warning. Text with anything left
            // over after the number is next. What remains is a complete number, so a result that
            // is not finite means its size went past the range of a double.
            if (isNonFiniteSpelling(value)) {
                add(at, Severity::Warning, section, "non-finite-value",
                    what + " is read as 0: the reader takes no infinity or NaN");
            } else if (!isWholeNumber(value)) {
                add(at, Severity::Error, section, "not-a-number",
                    what + " is not a number (read as " + formatShortest(parseDouble(value)) + ")");
            } else if (!std::isfinite(parseDouble(value))) {
                add(at, Severity::Error, section, "out-of-range",
                    what + " is beyond the range of a number (read as infinity)");
            }
        } else if (field->text == &CCardRecord::sameAs) {
            checkSameAs(at, section, value);
        }
    }

    void checkInteger(const TextPlace& at, std::string_view section, const CardField& field,
                      std::string_view held) {
        // An empty integer value is passed over, as for the other kinds.
        if (held.empty()) return;
        const std::string what = std::string(field.profileKey) + " = " + std::string(held);
        if (!isWholeInteger(held)) {
            add(at, Severity::Error, section, "not-a-number", what + " is not a whole number");
            return;
        }
        // The key goes in as a C string, so the field's name must end in a NUL, as a string
        // literal does. The default of -1 would fall among the ignored values.
        const int read = m_profile.GetPrivateProfileIntA(
            std::string(section).c_str(), field.profileKey.data(), -1, m_file.c_str());
        const std::string meant = integerMeant(held);
        const std::string ignored = read > 0 ? "" : ", which is ignored";
        // Compared as decimal text, so the value in the file needs no type that could hold it. For
        // "+007" both sides are "7". For "3000000000" they must differ, since no int prints that
        // way.
        if (meant != formatInt(read)) {
            add(at, Severity::Error, section, "out-of-range",
                what +
                    (isBeyondInt(meant) ? " is beyond the range of a whole number"
                                        : " is not read in full") +
                    " (read as " + formatInt(read) + ignored + ")");
        } else if (read <= 0) {
            // Reached only when the number was read exactly: "0" and "-5" land here.
            add(at, Severity::Warning, section, "ignored-value",
                what + " is ignored: only values from 1 up are read");
        }
    }

    void checkSameAs(const TextPlace& at, std::string_view section, const std::string& sameAs) {
        // Tested before the look-up, because the card's own section exists and would otherwise
        // pass as a valid target.
        if (equalsIgnoreCase(sameAs, section)) {
            add(at, Severity::Warning, section, "same-as-self", "same_as names the card itself");
            return;
        }
        if (!m_document.findSection(sameAs)) {
            // A listed card without a section reads as an empty card; it says so itself.
            if (m_listed.count(lowerAscii(sameAs))) return;
            add(at, Severity::Error, section, "same-as-missing",
                "same_as " + sameAs + " names no section");
            return;
        }
        // Only a step to a third card is one the reader does not take; a
        // same-as naming itself or this card leaves nothing unread.
        const std::string next = readValue(sameAs, "same_as");
        // Card A naming B is reported only if B names a third card C. B naming nothing, itself or
        // A gives no finding.
        if (next.empty() || equalsIgnoreCase(next, sameAs) || equalsIgnoreCase(next, section)) {
            return;
        }
        add(at, Severity::Warning, section, "same-as-chain",
            "same_as chain " + std::string(section) + " -> " + sameAs + " -> " + next +
                ": only one step is followed, so the values of " + next + " are never taken over");
    }

    ProfileStore& m_profile;
    const std::string& m_file;
    const ProfileDocument& m_document;
    // Indices into the document in file order: the first section of each name, without the index
    // and identification sections.
    std::vector<std::size_t> m_cardSections;
    std::unordered_set<std::string> m_listed;     // lowered names the card list holds
    std::unordered_set<std::string> m_mentioned;  // lowered names index entries hold unread
    std::vector<CheckFinding> m_findings;
    std::vector<TextPlace> m_places;  // where each finding is, its line still uncounted
};

}  // namespace

std::vector<CheckFinding> checkCardDatabase(ProfileStore& profile, const std::string& file) {
    // Every look-up, the reader's calls among them, from one parse.
    const ProfileStore::Operation operation(profile);
    // Kept until run() returns, because the checker works on views into it. The findings copy
    // their texts, so they can outlive the document.
    const auto document = profile.document(file);
    return Checker(profile, file, *document).run();
}

}  // namespace quillmar
