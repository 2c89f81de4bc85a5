#include "cards/card_database_check.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "cards/card_database_reader.h"
#include "cards/card_fields.h"
#include "platform/ascii.h"
#include "platform/numbers.h"
#include "platform/profile_store.h"

namespace quillmar {
namespace {

using Severity = CheckFinding::Severity;
constexpr std::string_view kIdentificationSection = "IDENTIFICATION";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string shortestText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The whole value is a number, as the reader would read it in full.
bool isWholeNumber(std::string_view text) {
    return !text.empty() && numberLength(text) == text.size();
}

bool isWholeInteger(std::string_view text) {
    std::size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) return false;
    }
    return true;
}

// A positive decimal index number as the reader spells it ("1", not "01"), or 0.
long indexNumber(std::string_view key) {
    long number = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), number);
    return (error == std::errc() && end == key.data() + key.size() && number > 0 && key[0] != '0')
               ? number
               : 0;
}

class Checker {
public:
    explicit Checker(const ProfileDocument& document) : m_document(document) {}

    std::vector<CheckFinding> run() {
        indexSections();
        checkIndex();
        for (const std::size_t section : m_cardSections) checkSection(section);
        return std::move(m_findings);
    }

private:
    void add(Severity severity, std::string_view subject, std::string code, std::string message) {
        m_findings.push_back({severity, std::string(subject), std::move(code), std::move(message)});
    }

    void indexSections() {
        std::unordered_set<std::string> seen;
        for (std::size_t section = 0; section < m_document.sectionCount(); ++section) {
            if (!m_document.hasHeader(section)) continue;
            const std::string_view name = m_document.sectionName(section);
            if (!seen.insert(lowerAscii(name)).second) {
                add(Severity::Warning, name, "duplicate-section",
                    "the section appears again further down; only the first one is read");
                continue;
            }
            const std::string key = lowerAscii(name);
            if (key == "module_index" || key == lowerAscii(kIdentificationSection)) continue;
            m_cardSections.push_back(section);
        }
    }

    void checkIndex() {
        const auto index = m_document.findSection(kModuleIndexSection);
        if (!index) return;
        std::map<long, std::string_view> entries;  // first entry of each number
        const auto indexEntries = m_document.entries(*index);
        for (const auto& entry : indexEntries.entries) {
            if (const long number = indexNumber(entry.key)) {
                entries.emplace(number, unquotedProfileValue(entry.value));
            }
        }
        // The reader stops at the first missing or empty entry.
        long stop = 1;
        while (entries.count(stop) && !entries[stop].empty()) ++stop;
        const auto later = entries.upper_bound(stop);
        if (later != entries.end()) {
            const auto unread = std::distance(later, entries.end());
            add(Severity::Error, kModuleIndexSection, "index-gap",
                "entry " + std::to_string(stop) + " is missing or empty, so the " +
                    (unread == 1
                         ? std::string("entry after it (") + std::to_string(later->first) + ") is"
                         : std::to_string(unread) + " entries after it (from " +
                               std::to_string(later->first) + ") are") +
                    " never listed");
        }
        std::unordered_map<std::string, long> listed;
        for (const auto& [number, value] : entries) {
            if (value.empty()) continue;
            m_listed.insert(lowerAscii(value));
            if (value.size() > kLongestReadValue) {
                add(Severity::Warning, value.substr(0, kLongestReadValue), "long-value",
                    "index entry " + std::to_string(number) + " is longer than " +
                        std::to_string(kLongestReadValue) + " characters and is cut when read");
            }
            const auto [first, inserted] = listed.emplace(lowerAscii(value), number);
            if (!inserted) {
                add(Severity::Error, value, "listed-twice",
                    "listed twice in the index (entries " + std::to_string(first->second) +
                        " and " + std::to_string(number) + ")");
            } else if (!m_document.findSection(value)) {
                add(Severity::Error, value, "no-section",
                    "listed in the index (entry " + std::to_string(number) +
                        ") but has no section");
            }
        }
    }

    void checkSection(std::size_t index) {
        const std::string_view section = m_document.sectionName(index);
        if (!m_listed.count(lowerAscii(section))) {
            add(Severity::Warning, section, "unlisted-section",
                "no index entry lists this section");
        }
        std::unordered_set<std::string> seenKeys;
        const auto sectionEntries = m_document.entries(index);
        for (const auto& entry : sectionEntries.entries) {
            if (!seenKeys.insert(lowerAscii(entry.key)).second) continue;
            checkEntry(section, entry.key, unquotedProfileValue(entry.value));
        }
    }

    void checkEntry(std::string_view section, std::string_view key, std::string_view value) {
        const CardField* field = findCardField(lowerAscii(key));
        if (!field) {
            add(Severity::Warning, section, "unknown-key",
                "unknown key \"" + std::string(key) + "\" is never read");
            return;
        }
        if (value.empty()) return;
        const std::string what = std::string(field->profileKey) + " = " + std::string(value);
        if (value.size() > kLongestReadValue) {
            add(Severity::Warning, section, "long-value",
                std::string(field->profileKey) + " is longer than " +
                    std::to_string(kLongestReadValue) + " characters and is cut when read");
        }
        switch (field->kind) {
            case FieldKind::Number:
                if (!isWholeNumber(value)) {
                    add(Severity::Error, section, "not-a-number",
                        what + " is not a number (read as " + shortestText(parseDouble(value)) +
                            ")");
                } else if (!std::isfinite(parseDouble(value))) {
                    add(Severity::Error, section, "out-of-range",
                        what + " is beyond the range of a number (read as infinity)");
                }
                break;
            case FieldKind::Integer:
                if (!isWholeInteger(value)) {
                    add(Severity::Error, section, "not-a-number", what + " is not a whole number");
                } else if (value[0] == '-' ||
                           value.find_first_not_of("+0") == std::string_view::npos) {
                    add(Severity::Warning, section, "ignored-value",
                        what + " is ignored: only values from 1 up are read");
                }
                break;
            case FieldKind::Text:
                if (field->text == &CCardRecord::sameAs) checkSameAs(section, value);
                break;
        }
    }

    void checkSameAs(std::string_view section, std::string_view sameAs) {
        if (equalsIgnoreCase(sameAs, section)) {
            add(Severity::Warning, section, "same-as-self", "same_as names the card itself");
            return;
        }
        if (!m_document.findSection(sameAs)) {
            add(Severity::Error, section, "same-as-missing",
                "same_as " + std::string(sameAs) + " names no section");
            return;
        }
        const auto next = m_document.findValue(sameAs, "same_as");
        if (next && !next->empty()) {
            add(Severity::Warning, section, "same-as-chain",
                "same_as chain " + std::string(section) + " -> " + std::string(sameAs) + " -> " +
                    std::string(*next) + ": only one step is followed, so the values of " +
                    std::string(*next) + " are never taken over");
        }
    }

    const ProfileDocument& m_document;
    std::vector<std::size_t> m_cardSections;
    std::unordered_set<std::string> m_listed;
    std::vector<CheckFinding> m_findings;
};

}  // namespace

std::vector<CheckFinding> checkCardDatabase(ProfileStore& profile, const std::string& file) {
    const auto document = profile.document(file);
    return Checker(*document).run();
}

}  // namespace quillmar
