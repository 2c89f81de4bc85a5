// What a database written from a card list loses on reading: each card read
// back as the details view reads it and compared with the card as given.
#include "cards/card_database_limits.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <span>
#include <unordered_map>

#include "cards/card_database_reader.h"
#include "cards/card_fields.h"
#include "cards/detail_texts.h"
#include "platform/ascii.h"
#include "platform/numbers.h"
#include "platform/profile_store.h"

namespace quillmar {
namespace {

// The value a database holds for the field, or nullopt when it is left out.
std::optional<std::string> databaseValue(const CardField& field, const CCardRecord& record) {
    std::string text;
    if (!appendDatabaseValue(text, field, record)) return std::nullopt;
    return text;
}

std::string fieldValueText(const CardField& field, const CCardRecord& record) {
    switch (field.kind) {
        case FieldKind::Text:
            return "\"" + record.*field.text + "\"";
        case FieldKind::Number:
            return formatShortest(record.*field.number);
        case FieldKind::Integer:
            return formatInt(record.*field.integer);
    }
    return {};
}

// What a merged field reads back as: its value, the same-as card it came
// from, or "unset".
std::string readBackText(const CardField& field, const CCardRecord& back, FieldSource source) {
    if (source == FieldSource::None) return "unset";
    std::string text = fieldValueText(field, back);
    if (source == FieldSource::SameAs) text += " (from " + back.sameAs + ")";
    return text;
}

// The details view's text of a rating, as it would show `value`.
std::string shownRating(const CardField& field, const CCardRecord& record, double value) {
    CCardRecord shown = record;
    shown.*field.number = value;
    const auto index = static_cast<std::size_t>(&field - kCardFields.data());
    const DetailTexts texts = formatDetailTexts({}, shown);
    for (std::size_t i = 0; i < kDetailFieldCount; ++i) {
        const auto detail = static_cast<DetailField>(i);
        if (recordFieldOf(detail) == index) return texts[detail];
    }
    return {};
}

// Whether a written rating reads back as something else: another text in the
// details view, or another kind of value (zero for a value that was not,
// infinity for a finite one). Rounding the view does not show is no change.
bool ratingChanged(const CardField& field, double value, const CCardRecord& back) {
    const double read = back.*field.number;
    if (read == value) return false;
    if ((read == 0) != (value == 0) || std::isfinite(read) != std::isfinite(value)) return true;
    return shownRating(field, back, read) != shownRating(field, back, value);
}

// Whether the card gives no value of its own for `field` or its value reads
// back as given: the usual case.
bool readsBackAsGiven(const CardField& field, const CCardRecord& own, const CCardRecord& back,
                      FieldSource source) {
    const bool readsOwn = source == FieldSource::Own;
    switch (field.kind) {
        case FieldKind::Text: {
            const std::string& text = own.*field.text;
            // "-" is the table's placeholder for no same-as.
            const bool noSameAs = field.text == &CCardRecord::sameAs && text == "-";
            return text.empty() || noSameAs || (readsOwn && back.*field.text == text);
        }
        case FieldKind::Number: {
            const double value = own.*field.number;
            return value == -1.0 ||
                   (readsOwn && isPresent(value) && !ratingChanged(field, value, back));
        }
        case FieldKind::Integer: {
            const int value = own.*field.integer;
            return value == -1 || (readsOwn && back.*field.integer == value);
        }
    }
    return true;
}

// How the card's own value of `field` reads back from the database when it
// does not read back as it is: one problem per cause.
std::vector<std::string> fieldProblems(const CardField& field, const CCardRecord& own,
                                       const CCardRecord& back, FieldSource source) {
    if (readsBackAsGiven(field, own, back, source)) return {};
    const std::string key(field.profileKey);
    const std::optional<std::string> written = databaseValue(field, own);
    const std::string readBack = readBackText(field, back, source);
    switch (field.kind) {
        case FieldKind::Text: {
            if (!written) return {"a one-character same_as is not written"};
            const std::string& text = own.*field.text;
            std::vector<std::string> problems;
            const std::string_view trimmed = trimProfileBlanks(text);
            const std::string_view unquoted = unquotedProfileValue(text);
            if (trimmed.size() != text.size()) {
                problems.push_back("blanks at either end of " + key + " are dropped on reading");
            }
            if (unquoted.size() != trimmed.size()) {
                problems.push_back("the quotes around " + key + " are dropped on reading");
            }
            if (unquoted.size() > kLongestReadValue) {
                problems.push_back(key + " is cut to " + std::to_string(kLongestReadValue) +
                                   " characters on reading");
            }
            if (problems.empty()) {
                problems.push_back(key + " " + fieldValueText(field, own) + " reads back as " +
                                   readBack);
            } else if (source != FieldSource::Own) {
                problems.back() += ", so " + key + " reads back as " + readBack;
            }
            return problems;
        }
        case FieldKind::Number: {
            const double value = own.*field.number;
            const std::string given = key + " " + formatShortest(value);
            if (!written) return {given + " is not written, so it reads back as " + readBack};
            if (written->size() > kLongestReadValue) {
                return {given + " is written as " + std::to_string(written->size()) +
                        " characters and cut to " + std::to_string(kLongestReadValue) +
                        " on reading, so it reads back as " + readBack};
            }
            if (std::isfinite(value) && !std::isfinite(toProfileUnits(field, value))) {
                return {given + " is written as " + *written + ", so it reads back as " + readBack};
            }
            return {given + " reads back as " + readBack};
        }
        case FieldKind::Integer:
            return {key + " " + formatInt(own.*field.integer) +
                    (written ? " is ignored on reading" : " is not written") +
                    ", so it reads back as " + readBack};
    }
    return {};
}

// A card whose values are read back: its place among the warnings, and the
// name the index lists it by.
struct ReadBack {
    std::size_t warning;
    const CardEntry* entry;
    std::string listed;
};

// Checks each card of `cards` against what its listed name reads back as.
void checkReadBacks(ProfileStore& profile, const std::string& file, std::span<ReadBack> cards,
                    std::vector<CardWarning>& warnings) {
    const ProfileStore::Operation operation(profile);
    CCardRecord back;
    FieldSources sources{};
    for (const ReadBack& card : cards) {
        LoadMergedCard(profile, file, card.listed, back, &sources);
        for (std::size_t i = 0; i < kCardFields.size(); ++i) {
            for (const std::string& problem :
                 fieldProblems(kCardFields[i], *card.entry->record, back, sources[i])) {
                warnings[card.warning].add(problem);
            }
        }
    }
}

}  // namespace

std::vector<CardWarning> cardDatabaseLimits(ProfileStore& profile, const std::string& file,
                                            const CardList& list) {
    const ProfileStore::Operation operation(profile);
    const auto document = profile.document(file);

    // First the index and the sections, card by card in list order; the
    // values of the cards whose section is their own are read back after.
    std::vector<const CardEntry*> written;
    std::vector<std::string> listedNames;
    int number = 0;
    for (const CardEntry& entry : list) {
        if (!entry.record) continue;
        written.push_back(&entry);
        listedNames.push_back(readIndexEntry(profile, file, ++number));
    }
    // The sections of all names at once: faster than one by one.
    const auto sectionsOf = [&](const auto& nameOf) {
        std::vector<std::string_view> names;
        names.reserve(written.size());
        for (std::size_t i = 0; i < written.size(); ++i) names.push_back(nameOf(i));
        return document->findSections(names);
    };
    const std::vector<std::size_t> ownSections =
        sectionsOf([&](std::size_t i) -> std::string_view { return written[i]->name; });
    const std::vector<std::size_t> listedSections =
        sectionsOf([&](std::size_t i) -> std::string_view { return listedNames[i]; });
    const std::size_t none = document->sectionCount();

    std::vector<CardWarning> warnings;
    std::vector<ReadBack> readBacks;
    // The first card written into each section: by the section where the
    // card has one, by its lowered name where it has none (no values).
    std::vector<const std::string*> firstInSection(document->sectionCount(), nullptr);
    std::unordered_map<std::string, const std::string*> firstWithoutSection;
    for (std::size_t i = 0; i < written.size(); ++i) {
        const CardEntry& entry = *written[i];
        CardWarning& warning = warnings.emplace_back(CardWarning{entry.name, {}});
        const auto add = [&](const std::string& problem) { warning.add(problem); };
        const std::string& name = entry.name;
        std::string& listed = listedNames[i];
        if (listed.empty()) {
            add("an empty name ends the index on reading");
        } else if (trimProfileBlanks(name).size() != name.size()) {
            add("blanks at either end of the name are dropped on reading");
        } else if (unquotedProfileValue(name).size() != name.size()) {
            add("the quotes around the name are dropped on reading");
        }
        if (unquotedProfileValue(name).size() > kLongestReadValue) {
            add("the name is cut to " + std::to_string(kLongestReadValue) +
                " characters on reading");
        }
        // The section the card's values went to, and the one its listed name finds.
        const std::size_t ownSection = ownSections[i];
        const std::string*& first = ownSection != none
                                        ? firstInSection[ownSection]
                                        : firstWithoutSection[lowerAscii(trimProfileBlanks(name))];
        if (first != nullptr) {
            add("shares its section with card \"" + *first +
                "\" (letter case is ignored), so their values mix");
        } else {
            first = &name;
        }
        const std::size_t foundSection = listed.empty() ? none : listedSections[i];
        if (ownSection != none && foundSection != ownSection) {
            if (warning.problem.empty()) {
                add("the index lists it as \"" + listed + "\", which names another section");
            }
            warning.problem += ", so none of its values are read";
        } else if (!listed.empty()) {
            readBacks.push_back(ReadBack{warnings.size() - 1, &entry, std::move(listed)});
        }
    }

    // A long list is read back in two halves at once; each warning is
    // added to by one thread.
    const std::span<ReadBack> cards(readBacks);
    readInTwoHalves(profile, file, cards.size(),
                    [&](ProfileStore& store, std::size_t first, std::size_t last) {
                        checkReadBacks(store, file, cards.subspan(first, last - first), warnings);
                    });
    std::erase_if(warnings, [](const CardWarning& warning) { return warning.problem.empty(); });
    return warnings;
}

}  // namespace quillmar
