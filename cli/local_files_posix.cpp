#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "local_files.h"

namespace quillmar::cli {

// The copy is unlinked at once and read through its descriptor, so nothing
// is left behind however the program ends.
std::string copyStandardInput(std::string& error) {
    const char* folder = std::getenv("TMPDIR");
    std::string pattern =
        std::string(folder && *folder ? folder : "/tmp") + "/quillmar-stdin-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = std::string("cannot copy: ") + std::strerror(errno);
        return {};
    }
    ::unlink(pattern.c_str());
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, block, sizeof block);
        if (got == 0) break;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = std::strerror(errno);
            return {};
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(fd, block + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) {
                error = std::string("cannot copy: ") + std::strerror(errno);
                return {};
            }
            done += put;
        }
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

const bool kStandardInputIsADatabase = true;
const char* const kLocateExamples =
    "  quillmar-cli locate\n"
    "  IVI_STANDARD_ROOT_DIR=/opt/ivi quillmar-cli locate --json\n";

}  // namespace quillmar::cli
