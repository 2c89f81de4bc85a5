/*
 * Lists what a card database file holds that its converted output will not. LossFinder walks the
 * parsed sections in file order and sends each to the check for its kind: index, identification or
 * card. It then goes over the text once more for the lines that are neither headers nor entries.
 * Each finding becomes a SourceLoss, a kind and the piece of the file concerned, and they come
 * back in the order found.
 */
#include "source_losses.h"

#include <charconv>
#include <string_view>
#include <unordered_set>

#include "cards/card_database_reader.h"
#include "cards/card_database_writer.h"
#include "cards/card_fields.h"
#include "cards/card_list.h"
#include "platform/ascii.h"
#include "platform/profile_document.h"
#include "platform/profile_lines.h"
#include "platform/profile_store.h"

namespace quillmar::cli {
namespace {

// The index number the reader asks for under `key` ("1", not "01" or "+1"),
// or 0 when it never asks for that key.
int indexNumber(std::string_view key) {
    int number = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), number);
    // key[0] is read only after a number above 0 was parsed, so an empty key does not reach it. A
    // number too large for int sets error and gives 0, "1x" stops short of the end, and "01"
    // parses as 1 but fails on its leading zero.
    return (error == std::errc() && end == key.data() + key.size() && number > 0 && key[0] != '0')
               ? number
               : 0;
}

std::string entryText(std::string_view key, std::string_view value) {
    return std::string(key) + "=" + std::string(value);
}

// Good for a single run, which moves the losses out. It stores references to the document and the
// list, so both must outlive it.
class LossFinder {
public:
    LossFinder(const ProfileDocument& document, const CardList& list, bool toDatabase,
               const Clock& clock)
        : m_document(document), m_list(list), m_toDatabase(toDatabase) {
        for (const CardEntry& entry : list) m_listed.insert(lowerAscii(entry.name));
        // For a card table this stays empty, so identification finds no match and counts every
        // value as lost.
        if (toDatabase) m_identification = identificationEntries(clock);
    }

    std::vector<SourceLoss> run() {
        std::unordered_set<std::string> seen;
        for (std::size_t section = 0; section < m_document.sectionCount(); ++section) {
            if (!m_document.hasHeader(section)) {
                for (const auto& entry : m_document.entries(section).entries) {
                    add("entries before the first section", entryText(entry.key, entry.value));
                }
                continue;
            }
            const std::string_view name = m_document.sectionName(section);
            // The test for a repeat comes before the others, so a second section of the same name,
            // the index included, is reported once as a whole and its entries are not looked at.
            // Names are lowered first, so a difference in ASCII case does not hide a repeat.
            if (!seen.insert(lowerAscii(name)).second) {
                add("sections named twice (only the first is read)", "[" + std::string(name) + "]");
            } else if (equalsIgnoreCase(name, kModuleIndexSection)) {
                indexEntries(section);
            } else if (equalsIgnoreCase(name, kIdentificationSection)) {
                identification(section);
            } else if (!m_listed.count(lowerAscii(name))) {
                add("sections no index entry lists", "[" + std::string(name) + "]");
            } else {
                cardEntries(section, name);
            }
        }
        otherLines();
        // A member is not moved implicitly on return; without std::move the whole vector would be
        // copied.
        return std::move(m_losses);
    }

private:
    void add(std::string kind, std::string subject) {
        m_losses.push_back({std::move(kind), std::move(subject)});
    }

    // The reader lists entries 1, 2, 3, ... up to the first gap: the others
    // name cards the output never holds.
    void indexEntries(std::size_t section) {
        // With keys 1, 2 and 4 the list holds two cards, so 4 is above `listed` and is reported. A
        // second "1" is in range but no longer first, so it is reported too.
        const int listed = m_list.size();
        std::unordered_set<std::string> keys;
        for (const auto& entry : m_document.entries(section).entries) {
            const int number = indexNumber(entry.key);
            const bool first = keys.insert(lowerAscii(entry.key)).second;
            if (first && number >= 1 && number <= listed) continue;
            add("index entries the reader does not list (after a gap, or never asked for)",
                "[" + std::string(kModuleIndexSection) + "] " + entryText(entry.key, entry.value));
        }
    }

    // One loss for the section: its values that the output will not hold.
    void identification(std::size_t section) {
        std::string lost;
        for (const auto& entry : m_document.entries(section).entries) {
            bool kept = false;
            for (const auto& [key, value] : m_identification) {
                // The value is compared without its quotes, so a quoted value equal to the one the
                // output writes counts as kept. Key and value must both match.
                kept = kept || (equalsIgnoreCase(entry.key, key) &&
                                unquotedProfileValue(entry.value) == value);
            }
            if (!kept) lost += (lost.empty() ? "" : ", ") + entryText(entry.key, entry.value);
        }
        if (lost.empty()) return;
        add(m_toDatabase ? "identification values (the output has its own)"
                         : "identification values (a card table has none)",
            "[" + std::string(kIdentificationSection) + "] " + lost);
    }

    void cardEntries(std::size_t section, std::string_view name) {
        std::unordered_set<std::string> keys;
        for (const auto& entry : m_document.entries(section).entries) {
            const std::string key = lowerAscii(entry.key);
            // A repeat is tested before the key is looked up, so an unknown key given twice yields
            // one loss of each kind.
            if (!keys.insert(key).second) {
                add("keys given twice in a section (only the first is read)",
                    "[" + std::string(name) + "] " + entryText(entry.key, entry.value));
            } else if (!findCardField(key)) {
                add("unknown keys",
                    "[" + std::string(name) + "] " + entryText(entry.key, entry.value));
            }
        }
    }

    // Comments, and any other line that is neither a header nor an entry.
    void otherLines() {
        std::size_t lineNumber = 0;
        m_document.readParsedText([&](std::string_view piece) {
            const char* p = piece.data();
            const char* const end = p + piece.size();
            while (p < end) {
                const char* lineEnd = findLineBreak(p, end);
                const std::string_view line = trimProfileBlanks(std::string_view(p, lineEnd - p));
                // Counted before the test, so that blank lines, headers and entries count too and
                // the number matches the line in the text.
                ++lineNumber;
                // The test for an empty line must come first, as front() needs a character. A line
                // such as ";x=1" has a "=" and is not reported here.
                if (!line.empty() && line.front() != '[' &&
                    line.find('=') == std::string_view::npos) {
                    add("comments and other lines without \"=\"",
                        "line " + std::to_string(lineNumber) + ": " + std::string(line));
                }
                p = afterLineBreak(lineEnd, end);
            }
        });
    }

    const ProfileDocument& m_document;
    const CardList& m_list;
    const bool m_toDatabase;
    std::vector<std::pair<std::string, std::string>> m_identification;
    // Card names in lower case; look them up with lowerAscii.
    std::unordered_set<std::string> m_listed;
    std::vector<SourceLoss> m_losses;
};

}  // namespace

std::vector<SourceLoss> databaseLosses(ProfileStore& profile, const std::string& file,
                                       const CardList& list, bool toDatabase, const Clock& clock) {
    // Held in a local for the whole run, since LossFinder keeps only a reference to the document.
    const auto document = profile.document(file);
    return LossFinder(*document, list, toDatabase, clock).run();
}

}  // namespace quillmar::cli
