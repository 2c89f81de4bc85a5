#include "cards/card_database_reader.h"

#include <algorithm>
#include <string_view>

#include "cards/card_fields.h"
#include "platform/numbers.h"
#include "platform/profile.h"
#include "platform/registry.h"

namespace quillmar {
namespace {

// Values are read into 100 characters: longer ones are cut to 99.
constexpr std::size_t kValueBufferSize = 100;

std::string readValue(const std::string& file, const std::string& section, std::string_view key) {
    char buffer[kValueBufferSize];
    const std::string keyText(key);
    const int length = GetPrivateProfileStringA(section.c_str(), keyText.c_str(), "", buffer,
                                                static_cast<int>(kValueBufferSize), file.c_str());
    return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace

void LoadCardSection(const std::string& file, const std::string& section, CCardRecord& record,
                     FieldSources* sources, FieldSource source) {
    for (const CardField* field : kProfileReadOrder) {
        bool stored = false;
        switch (field->kind) {
            case FieldKind::Text:
                if (std::string value = readValue(file, section, field->profileKey);
                    !value.empty()) {
                    record.*field->text = std::move(value);
                    stored = true;
                }
                break;
            case FieldKind::Number:
                if (const std::string value = readValue(file, section, field->profileKey);
                    !value.empty()) {
                    record.*field->number = toRecordUnits(*field, parseDouble(value));
                    stored = true;
                }
                break;
            case FieldKind::Integer: {
                const std::string key(field->profileKey);
                // Only values from 1 up mean something; 0, negatives and absence read alike.
                if (const int value =
                        GetPrivateProfileIntA(section.c_str(), key.c_str(), -1, file.c_str());
                    value > 0) {
                    record.*field->integer = value;
                    stored = true;
                }
                break;
            }
        }
        if (stored && sources)
            (*sources)[static_cast<std::size_t>(field - kCardFields.data())] = source;
    }
}

void LoadMergedCard(const std::string& file, const std::string& name, CCardRecord& record,
                    FieldSources* sources) {
    ResetRecord(record);
    if (sources) sources->fill(FieldSource::None);
    LoadCardSection(file, name, record, sources, FieldSource::Own);
    if (record.sameAs.empty()) return;
    const std::string sameAs = record.sameAs;
    LoadCardSection(file, sameAs, record, sources, FieldSource::SameAs);
    LoadCardSection(file, name, record, sources, FieldSource::Own);
}

void LoadCardIndex(CardListOwner& owner, const std::string& file) {
    owner.m_strDataFile = file;
    WaitCursor wait(owner);
    ClearCardList(owner.cardList);
    owner.m_nIndex = 1;
    // One snapshot of the file serves the whole index: the same values the
    // profile service gives key by key, without a cache check per entry.
    const auto document = profile::load(file);
    std::vector<CardEntry> names;
    for (;; ++owner.m_nIndex) {
        const auto value = document->findValue(kModuleIndexSection, std::to_string(owner.m_nIndex));
        // As read into a C buffer: ends at a NUL, cut to 99 characters.
        const std::string_view name =
            value ? value->substr(0, std::min(value->find('\0'), kValueBufferSize - 1))
                  : std::string_view();
        if (name.empty()) break;
        ResetRecord(owner.m_record);
        names.push_back(CardEntry{std::string(name), nullptr});
    }
    owner.cardList.addAll(std::move(names));
    owner.setStatus(cardsLoadedText(owner.cardList));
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
