/*
 * Reads cards from a profile-format database and works out where the default database lies.
 * Loading the index fills the owner's list with names alone; a card's values are read by name
 * later, as its own section laid over that of the card it names as same-as. Section loads overlay:
 * a key that is missing or empty leaves the record as it was, so the order of the passes decides
 * which value wins. A separate step orders list positions by where their sections stand in the
 * file.
 */
#include "cards/card_database_reader.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "cards/card_fields.h"
#include "platform/numbers.h"
#include "platform/profile_store.h"
#include "platform/registry.h"

namespace quillmar {
namespace {

// The value as the reader's buffer receives it; it views `buffer`.
std::string_view readValue(ProfileStore& profile, const std::string& file,
                           const std::string& section, const char* key,
                           std::array<char, kValueBufferSize>& buffer) {
    const int length = profile.GetPrivateProfileStringA(
        section.c_str(), key, "", buffer.data(), static_cast<int>(buffer.size()), file.c_str());
    // The view is good only until the next read into the same buffer, so callers copy or parse it
    // at once. A negative length counts as empty.
    return {buffer.data(), static_cast<std::size_t>(std::max(length, 0))};
}

}  // namespace

void LoadCardSection(ProfileStore& profile, const std::string& file, const std::string& section,
                     CCardRecord& record, FieldSources* sources, FieldSource source) {
    std::array<char, kValueBufferSize> buffer;
    for (const CardField* field : fieldsInReadOrder()) {
        bool stored = false;
        switch (field->kind) {
            case FieldKind::Text:
                if (const std::string_view value =
                        readValue(profile, file, section, field->profileKey.data(), buffer);
                    !value.empty()) {
                    record.*field->text = value;
                    stored = true;
                }
                break;
            case FieldKind::Number:
                if (const std::string_view value =
                        readValue(profile, file, section, field->profileKey.data(), buffer);
                    !value.empty()) {
                    // Any non-empty text counts as stored, whatever parseDouble makes of it.
                    record.*field->number = toRecordUnits(*field, parseDouble(value));
                    stored = true;
                }
                break;
            case FieldKind::Integer: {
                // Only values from 1 up mean something; 0, negatives and absence read alike.
                if (const int value = profile.GetPrivateProfileIntA(
                        section.c_str(), field->profileKey.data(), -1, file.c_str());
                    value > 0) {
                    record.*field->integer = value;
                    stored = true;
                }
                break;
            }
        }
        // The subtraction gives the field's place in kCardFields, whatever the read order, so
        // sources must be indexed as that table is.
        if (stored && sources)
            (*sources)[static_cast<std::size_t>(field - kCardFields.data())] = source;
    }
}

// Own values win over same-as ones by being read twice. If A has rating 5 and same-as B, and B has
// rating 7 and another value 3, the passes give 5, then 7 and 3, then 5 and 3. The record is reset
// first, so one record can serve card after card.
void LoadMergedCard(ProfileStore& profile, const std::string& file, const std::string& name,
                    CCardRecord& record, FieldSources* sources) {
    const ProfileStore::Operation operation(profile);
    ResetRecord(record);
    if (sources) sources->fill(FieldSource::None);
    LoadCardSection(profile, file, name, record, sources, FieldSource::Own);
    if (record.sameAs.empty()) return;
    // A copy, because B's section may hold a same-as of its own and overwrite record.sameAs during
    // the pass that reads it. That second same-as is not followed, and the last pass puts A's
    // back.
    const std::string sameAs = record.sameAs;
    LoadCardSection(profile, file, sameAs, record, sources, FieldSource::SameAs);
    LoadCardSection(profile, file, name, record, sources, FieldSource::Own);
}

// A missing number and an empty entry both give an empty string, which the index load takes as the
// end.
std::string readIndexEntry(ProfileStore& profile, const std::string& file, int number) {
    const std::string key = std::to_string(number);
    char buffer[kValueBufferSize];
    const int length =
        profile.GetPrivateProfileStringA(kModuleIndexSection, key.c_str(), "", buffer,
                                         static_cast<int>(kValueBufferSize), file.c_str());
    return std::string(buffer, static_cast<std::size_t>(length));
}

void LoadCardIndex(CardListOwner& owner, const std::string& file) {
    owner.m_strDataFile = file;
    ClearCardList(owner.cardList);
    owner.m_nIndex = 1;
    const ProfileStore::Operation operation(owner.profile);
    std::vector<CardEntry> names;
    // About one card a section: room for all at once.
    names.reserve(owner.profile.document(file)->sectionCount());
    // Numbers must run from 1 without a gap: with entries 1, 2 and 4, two cards are loaded and
    // m_nIndex stops at 3.
    for (;; ++owner.m_nIndex) {
        std::string name = readIndexEntry(owner.profile, file, owner.m_nIndex);
        if (name.empty()) break;
        ResetRecord(owner.m_record);
        // The null record marks a card whose values are not loaded; code that uses a record must
        // check for it.
        names.push_back(CardEntry{std::move(name), nullptr});
    }
    owner.cardList.addAll(std::move(names));
    owner.setStatus(cardsLoadedText(owner.cardList));
}

std::vector<int> cardsInFileOrder(ProfileStore& profile, const std::string& file,
                                  const CardList& list) {
    return cardsInFileOrder(profile, file, list, 0, list.size());
}

// Takes the list positions from first up to but not including last. If cards 0 to 3 lie in section
// 2, section 0, section 2 and no section, the result is 1, 0, 2, 3.
std::vector<int> cardsInFileOrder(ProfileStore& profile, const std::string& file,
                                  const CardList& list, int first, int last) {
    const auto document = profile.document(file);
    // The cards of each section chained in list order, the cards without a
    // section under one past the last: sections are numbered already, so
    // no sort is needed.
    const std::size_t sections = document->sectionCount();
    std::vector<int> head(sections + 1, -1), tail(sections + 1, -1);
    // Indexed by position in the whole list, not by offset from first, so it needs the full size
    // even for a part of the list.
    std::vector<int> next(static_cast<std::size_t>(list.size()), -1);
    std::vector<std::string_view> names;
    names.reserve(static_cast<std::size_t>(last - first));
    for (int i = first; i < last; ++i) names.push_back(list.at(i).name);
    const std::vector<std::size_t> found = document->findSections(names);
    for (int i = first; i < last; ++i) {
        const std::size_t section = found[static_cast<std::size_t>(i - first)];
        // A tail of -1 means the chain is still empty. Appending at the tail keeps cards that
        // share a section in list order.
        if (tail[section] < 0) {
            head[section] = i;
        } else {
            next[static_cast<std::size_t>(tail[section])] = i;
        }
        tail[section] = i;
    }
    std::vector<int> positions;
    positions.reserve(static_cast<std::size_t>(last - first));
    // The bound is inclusive to reach the extra chain of cards without a section, which come last.
    for (std::size_t section = 0; section <= sections; ++section) {
        for (int i = head[section]; i >= 0; i = next[static_cast<std::size_t>(i)]) {
            positions.push_back(i);
        }
    }
    return positions;
}

std::string LocateDefaultDatabase(const Registry& registry) {
    // The root is kept whole however long it is: cutting it would name another path.
    std::string path =
        registry.readLocalMachineString("SOFTWARE\\IVI", "IviStandardRootDir").value_or("C:\\");
    if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += '\\';
    return path + "Drivers\\tamrix\\tamrix.ini";
}

std::string LocateDefaultDatabase() {
    return LocateDefaultDatabase(systemRegistry());
}

void LoadDefaultDatabase(CardListOwner& owner) {
    LoadCardIndex(owner, LocateDefaultDatabase());
}

}  // namespace quillmar
