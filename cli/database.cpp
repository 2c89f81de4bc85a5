#include "database.h"

#include "cards/card_database_reader.h"
#include "cards/card_fields.h"
#include "failure.h"
#include "local_files.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/profile_store.h"
#include "platform/registry.h"

namespace quillmar::cli {
namespace {

// Standard input, copied once into a file for the profile service.
class StandardInputCopy {
public:
    const std::string& path() {
        if (m_path.empty()) {
            std::string error;
            m_path = copyStandardInput(error);
            if (m_path.empty()) fail(kExitTrouble, "-", error);
        }
        return m_path;
    }

private:
    std::string m_path;
};

StandardInputCopy& standardInput() {
    static StandardInputCopy copy;
    return copy;
}

bool hasCardSection(const ProfileDocument& document) {
    for (std::size_t i = 0; i < document.sectionCount(); ++i) {
        if (!document.hasHeader(i)) continue;
        const std::string_view name = document.sectionName(i);
        for (const CardField& field : kCardFields) {
            if (document.findValue(name, field.profileKey)) return true;
        }
    }
    return false;
}

}  // namespace

std::string Database::fix() const {
    // A database looked for below the IVI root: point at the root or past it.
    return located ? std::string("set ") + kIviRootSetting.name + " or pass --db FILE" : "";
}

Database databaseFromOption(const std::string& option) {
    if (option.empty()) {
        const std::string path = LocateDefaultDatabase();
        return {toNativePath(path), path, true};
    }
    if (option == "-") return {"-", standardInput().path(), false};
    // A path typed on this system's command line is a path of this system.
    return {option, verbatimPath(option), false};
}

void requireReadableFile(const std::string& shown, const std::string& nativePath,
                         const std::string& fix) {
    noteFileRead(shown);
    if (const std::string reason = whyUnreadable(nativePath); !reason.empty()) {
        fail(kExitTrouble, shown, reason, fix);
    }
}

void requireReadable(const Database& database) {
    const std::string nativePath = toNativePath(database.path);
    // Pointing elsewhere helps where no database is; a file that is there but
    // cannot be read (held by another program, not permitted) needs another fix.
    const bool fileIsThere = statRegularFile(nativePath).has_value();
    requireReadableFile(database.shown, nativePath, fileIsThere ? "" : database.fix());
}

void requireCardDatabase(ProfileStore& profile, const Database& database) {
    requireReadable(database);
    const auto document = profile.document(database.path);
    if (document->findSection(kModuleIndexSection) || hasCardSection(*document)) return;
    fail(kExitTrouble, database.shown,
         "not a card database (no MODULE_INDEX section and no card section)", database.fix());
}

}  // namespace quillmar::cli
