#include "database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "cards/card_database_reader.h"
#include "cards/card_fields.h"
#include "failure.h"
#include "platform/paths.h"
#include "platform/profile_store.h"

namespace quillmar::cli {
namespace {

// Standard input, copied once into a file for the profile service, which
// reads files. The copy is unlinked at once and read through its descriptor,
// so nothing is left behind however the program ends.
class StandardInputCopy {
public:
    const std::string& path() {
        if (!m_path.empty()) return m_path;
        const char* folder = std::getenv("TMPDIR");
        std::string pattern =
            std::string(folder && *folder ? folder : "/tmp") + "/quillmar-stdin-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) fail(kExitTrouble, "-", std::string("cannot copy: ") + std::strerror(errno));
        ::unlink(pattern.c_str());
        char block[65536];
        for (;;) {
            const ssize_t got = ::read(STDIN_FILENO, block, sizeof block);
            if (got == 0) break;
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) fail(kExitTrouble, "-", std::strerror(errno));
            for (ssize_t done = 0; done < got;) {
                const ssize_t put = ::write(fd, block + done, static_cast<std::size_t>(got - done));
                if (put < 0 && errno == EINTR) continue;
                if (put < 0) {
                    fail(kExitTrouble, "-", std::string("cannot copy: ") + std::strerror(errno));
                }
                done += put;
            }
        }
        m_path = "/proc/self/fd/" + std::to_string(fd);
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
    return located ? kLocatedFix : "";
}

Database databaseFromOption(const std::string& option) {
    if (option.empty()) {
        const std::string path = LocateDefaultDatabase();
        return {toNativePath(path), path, true};
    }
    if (option == "-") return {"-", standardInput().path(), false};
    return {option, option, false};
}

void requireReadableFile(const std::string& shown, const std::string& nativePath,
                         const std::string& fix) {
    struct stat info {};
    if (::stat(nativePath.c_str(), &info) != 0)
        fail(kExitTrouble, shown, std::strerror(errno), fix);
    if (S_ISDIR(info.st_mode)) fail(kExitTrouble, shown, std::strerror(EISDIR), fix);
    if (!S_ISREG(info.st_mode)) fail(kExitTrouble, shown, "not a regular file", fix);
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(kExitTrouble, shown, std::strerror(errno), fix);
    ::close(fd);
}

void requireReadable(const Database& database) {
    requireReadableFile(database.shown, toNativePath(database.path), database.fix());
}

void requireCardDatabase(ProfileStore& profile, const Database& database) {
    requireReadable(database);
    const auto document = profile.document(database.path);
    if (document->findSection(kModuleIndexSection) || hasCardSection(*document)) return;
    fail(kExitTrouble, database.shown,
         "not a card database (no MODULE_INDEX section and no card section)", database.fix());
}

}  // namespace quillmar::cli
