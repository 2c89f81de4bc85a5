#include "cards/card_database_writer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <future>
#include <optional>
#include <span>
#include <unordered_map>

#include "cards/card_database_reader.h"
#include "cards/card_fields.h"
#include "cards/detail_texts.h"
#include "platform/ascii.h"
#include "platform/file_io.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/profile_store.h"
#include "platform/text_lines.h"

namespace quillmar {
namespace {

// Appends the value a database holds for the field to `text`; false, with
// nothing appended, when the field is left out.
bool appendDatabaseValue(std::string& text, const CardField& field, const CCardRecord& record) {
    switch (field.kind) {
        case FieldKind::Text: {
            const std::string& value = record.*field.text;
            if (value.size() < static_cast<std::size_t>(field.writtenFrom)) return false;
            text += value;
            return true;
        }
        case FieldKind::Number: {
            const double value = record.*field.number;
            if (!isPresent(value)) return false;
            appendValue(text, field.databaseFormat, toProfileUnits(field, value));
            return true;
        }
        case FieldKind::Integer: {
            const int value = record.*field.integer;
            if (value < field.writtenFrom) return false;
            text += formatInt(value);
            return true;
        }
    }
    return false;
}

// The value a database holds for the field, or nullopt when it is left out.
std::optional<std::string> databaseValue(const CardField& field, const CCardRecord& record) {
    std::string text;
    if (!appendDatabaseValue(text, field, record)) return std::nullopt;
    return text;
}

void writeCardSection(ProfileStore& profile, const std::string& name, const CCardRecord& record,
                      const char* file) {
    // One text for every value: a save formats millions.
    std::string value;
    for (const CardField* field : fieldsInWriteOrder()) {
        value.clear();
        if (appendDatabaseValue(value, *field, record)) {
            profile.WritePrivateProfileStringA(name.c_str(), field->profileKey.data(),
                                               value.c_str(), file);
        }
    }
}

// The index entries and card sections of the cards with a record.
void writeCards(ProfileStore& profile, const CardList& list, const char* file) {
    // Numbered over the cards written: a gap would end the reader's index load.
    long long number = 0;
    for (const CardEntry& entry : list) {
        if (!entry.record) continue;
        ++number;
        profile.WritePrivateProfileStringA(kModuleIndexSection, formatInt(number).c_str(),
                                           entry.name.c_str(), file);
        writeCardSection(profile, entry.name, *entry.record, file);
    }
}

// A number as a person would type it: the shortest text that reads back as
// the same double ("0.004", "-0.5", "1e+120"), or inf and nan.
std::string numberText(double value) {
    if (!std::isfinite(value)) return formatFixed(value, 0, 0);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string fieldValueText(const CardField& field, const CCardRecord& record) {
    switch (field.kind) {
        case FieldKind::Text:
            return "\"" + record.*field.text + "\"";
        case FieldKind::Number:
            return numberText(record.*field.number);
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
            const std::string given = key + " " + numberText(value);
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

// Reformats a profile text given in pieces of whole lines, appending the
// result to `text` piece by piece.
template <class Text>
class Reformatter {
public:
    explicit Reformatter(Text& text) : m_text(text) {}

    void add(std::string_view source) {
        while (!m_ended && !source.empty()) {
            std::string_view line = takeTextLine(source);
            // The profile service writes no empty line: the copy ends at the first.
            if (line.empty()) {
                m_ended = true;
            } else if (line.front() == '[') {
                // A header stays as it is: a card name may hold "=".
                m_text.append("\r\n");
                m_text.append(line);
                m_text.append("\r\n");
            } else if (const auto equals = line.find('='); equals != std::string_view::npos) {
                m_text.append(line.substr(0, equals));
                m_text.append(" = ");
                m_text.append(line.substr(equals + 1));
                m_text.append("\r\n");
            } else {
                m_text.append(line);
                m_text.append("\r\n");
            }
        }
    }

    // The line written for the final, empty read.
    void finish() { m_text.append("\r\n"); }

private:
    Text& m_text;
    bool m_ended = false;
};

}  // namespace

std::string intermediatePath(const std::string& target) {
    return target + "x";
}

FileResult SaveCardDatabase(CardListOwner& owner, const std::string& target,
                            std::vector<CardWarning>* limits, const Clock& clock) {
    if (std::string problem = findUnwritableCard(owner.cardList); !problem.empty()) {
        return FileResult::failure("cannot write " + target + ": " + problem);
    }
    const std::string intermediate = intermediatePath(target);
    owner.m_strDataFile = intermediate;
    if (owner.cardList.empty()) return {};

    ProfileStore& profile = owner.profile;
    const ProfileStore::Operation operation(profile);
    // Entries left from an earlier save would bring its deleted cards back.
    profile.startOver(intermediate);
    const char* file = intermediate.c_str();
    const std::string date = FormatLocalDate(clock);
    profile.WritePrivateProfileStringA(kIdentificationSection, "mfg_id", "KORVANDEL,40", file);
    profile.WritePrivateProfileStringA(kIdentificationSection, "mfg_no", "10B5", file);
    profile.WritePrivateProfileStringA(kIdentificationSection, "date", date.c_str(), file);
    profile.WritePrivateProfileStringA(kIdentificationSection, "file_format_version", "1.1", file);

    writeCards(profile, owner.cardList, file);
    if (FileResult committed = profile.commit(intermediate); !committed) return committed;
    // A parse of the target, from reading it earlier, holds it open.
    profile.forgetParse(target);
    // The target is copied from the file just committed on a second thread,
    // through a store that shares this one's parse, while the cards are
    // read back here.
    std::unique_ptr<ProfileStore> reader = limits ? profile.readerFor(intermediate) : nullptr;
    if (!reader) {
        FileResult reformatted = ReformatProfileFile(profile, intermediate, target);
        if (limits && reformatted)
            *limits = cardDatabaseLimits(profile, intermediate, owner.cardList);
        return reformatted;
    }
    auto reformatted = std::async(
        std::launch::async, [&] { return ReformatProfileFile(*reader, intermediate, target); });
    std::vector<CardWarning> found = cardDatabaseLimits(profile, intermediate, owner.cardList);
    FileResult result = reformatted.get();
    if (result) *limits = std::move(found);
    return result;
}

FileBytes reformatProfileText(std::string_view source) {
    // Each line gains at most " = " and CR LF, and a header an empty line.
    FileBytes text(source.size() + source.size() / 2 + 2);
    Reformatter reformatter(text);
    reformatter.add(source);
    reformatter.finish();
    return text;
}

FileResult ReformatProfileFile(ProfileStore& profile, const std::string& source,
                               const std::string& target) {
    const auto document = profile.document(source);
    AtomicFileWriter file(toNativePath(target));
    Reformatter reformatter(file);
    document->readParsedText([&](std::string_view piece) { reformatter.add(piece); });
    reformatter.finish();
    return file.commit();
}

std::string FormatLocalDate(const Clock& clock) {
    const std::optional<CalendarDate> today = clock.today();
    if (!today) return {};
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", today->year,
                                     today->month, today->day);
    return std::string(buffer, static_cast<std::size_t>(length));
}

namespace {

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
