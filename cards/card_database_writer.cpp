#include "cards/card_database_writer.h"

#include <cmath>

#include <array>
#include <ctime>
#include <optional>
#include <unordered_map>

#include "cards/card_database_reader.h"
#include "cards/card_fields.h"
#include "platform/ascii.h"
#include "platform/file_io.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/profile_store.h"
#include "platform/text_lines.h"

namespace quillmar {
namespace {

// The value a database holds for the field, or nullopt when it is left out.
std::optional<std::string> databaseValue(const CardField& field, const CCardRecord& record) {
    switch (field.kind) {
        case FieldKind::Text: {
            const std::string& text = record.*field.text;
            if (text.size() < static_cast<std::size_t>(field.writtenFrom)) return std::nullopt;
            return text;
        }
        case FieldKind::Number: {
            const double value = record.*field.number;
            if (!isPresent(value)) return std::nullopt;
            return formatValue(field.databaseFormat, toProfileUnits(field, value));
        }
        case FieldKind::Integer: {
            const int value = record.*field.integer;
            if (value < field.writtenFrom) return std::nullopt;
            return formatInt(value);
        }
    }
    return std::nullopt;
}

void writeCardSection(ProfileStore& profile, const std::string& name, const CCardRecord& record,
                      const char* file) {
    for (const CardField* field : fieldsInWriteOrder()) {
        if (const auto value = databaseValue(*field, record)) {
            profile.WritePrivateProfileStringA(name.c_str(), field->profileKey.data(),
                                               value->c_str(), file);
        }
    }
}

bool hasBlankEdge(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    return !text.empty() && (isBlank(text.front()) || isBlank(text.back()));
}

}  // namespace

std::string intermediatePath(const std::string& target) {
    return target + "x";
}

FileResult SaveCardDatabase(CardListOwner& owner, const std::string& target) {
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
    const std::string date = FormatLocalDate();
    profile.WritePrivateProfileStringA(kIdentificationSection, "mfg_id", "KORVANDEL,40", file);
    profile.WritePrivateProfileStringA(kIdentificationSection, "mfg_no", "10B5", file);
    profile.WritePrivateProfileStringA(kIdentificationSection, "date", date.c_str(), file);
    profile.WritePrivateProfileStringA(kIdentificationSection, "file_format_version", "1.1", file);

    // Numbered over the cards written: a gap would end the reader's index load.
    long long number = 0;
    for (const CardEntry& entry : owner.cardList) {
        if (!entry.record) continue;
        ++number;
        profile.WritePrivateProfileStringA(kModuleIndexSection, formatInt(number).c_str(),
                                           entry.name.c_str(), file);
        writeCardSection(profile, entry.name, *entry.record, file);
    }
    if (FileResult committed = profile.commit(intermediate); !committed) return committed;
    return ReformatProfileFile(profile, intermediate, target);
}

std::string reformatProfileText(std::string_view source) {
    std::string text;
    text.reserve(source.size() + source.size() / 8 + 2);
    while (!source.empty()) {
        std::string_view line = takeTextLine(source);
        // The profile service writes no empty line: the copy ends at the first.
        if (line.empty()) break;
        if (line.front() == '[') {
            // A header stays as it is: a card name may hold "=".
            text += "\r\n";
            text += line;
        } else if (const auto equals = line.find('='); equals != std::string_view::npos) {
            text += line.substr(0, equals);
            text += " = ";
            text += line.substr(equals + 1);
        } else {
            text += line;
        }
        text += "\r\n";
    }
    // The line written for the final, empty read.
    text += "\r\n";
    return text;
}

FileResult ReformatProfileFile(ProfileStore& profile, const std::string& source,
                               const std::string& target) {
    const auto document = profile.document(source);
    const std::string text = reformatProfileText(document->parsedText());
    return writeFileAtomic(toNativePath(target), text);
}

std::string FormatLocalDate() {
    const std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1)) return {};
    std::tm local{};
#ifdef _WIN32
    if (localtime_s(&local, &now) != 0) return {};
#else
    if (localtime_r(&now, &local) == nullptr) return {};
#endif
    char buffer[128];
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
    if (length == 0) return {};
    return std::string(buffer, length);
}

std::vector<CardWarning> cardDatabaseLimits(const CardList& list) {
    std::vector<CardWarning> warnings;
    std::unordered_map<std::string, const std::string*> sections;  // lowered name -> first card
    for (const CardEntry& entry : list) {
        if (!entry.record) continue;
        CardWarning warning{entry.name, {}};
        const auto add = [&](const std::string& problem) { warning.add(problem); };
        const std::string& name = entry.name;
        if (name.empty()) {
            add("an empty name ends the index on reading");
        } else if (hasBlankEdge(name)) {
            add("blanks at either end of the name are dropped on reading");
        }
        if (name.size() > kLongestReadValue) {
            add("the name is cut to 99 characters on reading");
        }
        const auto [first, added] = sections.emplace(lowerAscii(name), &name);
        if (!added) {
            add("shares its section with card \"" + *first->second +
                "\" (letter case is ignored), so their values mix");
        }
        for (const CardField& field : kCardFields) {
            const std::string key(field.profileKey);
            switch (field.kind) {
                case FieldKind::Text: {
                    const std::string& text = (*entry.record).*field.text;
                    if (key == "same_as" && text.size() == 1 && text != "-") {
                        add("a one-character same_as is not written");
                    }
                    if (hasBlankEdge(text)) {
                        add("blanks at either end of " + key + " are dropped on reading");
                    }
                    if (text.size() > kLongestReadValue) {
                        add(key + " is cut to 99 characters on reading");
                    }
                    break;
                }
                case FieldKind::Number: {
                    const double value = (*entry.record).*field.number;
                    if (!isPresent(value) && value != -1.0) {
                        add(key + " " + formatFixed(value, 0, 2) + " is not written");
                    } else if (std::isinf(value)) {
                        add(key + " " + formatFixed(value, 0, 2) + " reads back as 0");
                    }
                    break;
                }
                case FieldKind::Integer: {
                    // 0 means "no", which the database says by leaving the key out.
                    const int value = (*entry.record).*field.integer;
                    if (value < -1) add(key + " " + formatInt(value) + " is not written");
                    break;
                }
            }
        }
        if (!warning.problem.empty()) warnings.push_back(std::move(warning));
    }
    return warnings;
}

}  // namespace quillmar
