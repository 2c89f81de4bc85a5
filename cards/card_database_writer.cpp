#include "cards/card_database_writer.h"

#include <cstdio>
#include <future>
#include <optional>

#include "cards/card_database_limits.h"
#include "cards/card_database_reader.h"
#include "cards/card_fields.h"
#include "platform/file_io.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/profile_store.h"
#include "platform/text_lines.h"

namespace quillmar {
namespace {

// The identification section's fixed values, as the maker's tool writes
// them (its name and maker number, the layout version); the date is the save's.
constexpr const char* kMfgId = "KORVANDEL,40";
constexpr const char* kMfgNo = "10B5";
constexpr const char* kFileFormatVersion = "1.1";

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

std::vector<std::pair<std::string, std::string>> identificationEntries(const Clock& clock) {
    return {{"mfg_id", kMfgId},
            {"mfg_no", kMfgNo},
            {"date", FormatLocalDate(clock)},
            {"file_format_version", kFileFormatVersion}};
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
    for (const auto& [key, value] : identificationEntries(clock)) {
        profile.WritePrivateProfileStringA(kIdentificationSection, key.c_str(), value.c_str(),
                                           file);
    }

    writeCards(profile, owner.cardList, file);
    // The intermediate file is ours: a link found at its name is replaced,
    // never followed to a file someone else named.
    if (FileResult committed = profile.commit(intermediate, LinkAtPath::Replace); !committed) {
        return committed;
    }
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

}  // namespace quillmar
