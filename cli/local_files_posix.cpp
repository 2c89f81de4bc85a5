/*
 * Spools standard input into a temporary file and returns a path by which code that wants a file
 * name can open it. The file has no name of its own by then, so the path leads through the open
 * descriptor. That descriptor is therefore left open on success, and closing it would make the
 * path useless.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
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
    // mkstemp replaces the X's in place, so it needs the writable buffer, and unlink then finds
    // the real name there.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = std::string("cannot copy: ") + std::strerror(errno);
        return {};
    }
    ::unlink(pattern.c_str());
    // Test seam: a smaller bound, so that a test need not pour 2 GiB.
    std::uint64_t largest = kLargestStandardInput;
    if (const char* bound = std::getenv("QUILLMAR_TEST_STDIN_LIMIT")) {
        largest = std::strtoull(bound, nullptr, 10);
    }
    std::uint64_t copied = 0;
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, block, sizeof block);
        if (got == 0) break;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = std::strerror(errno);
            ::close(fd);
            return {};
        }
        copied += static_cast<std::uint64_t>(got);
        // The total is tested before the block is written, so the file never exceeds the bound.
        // Exactly the bound passes: with 10, ten bytes are taken and eleven refused.
        if (copied > largest) {
            error = "standard input holds more than " +
                    (largest == kLargestStandardInput ? std::string(kLargestStandardInputText)
                                                      : std::to_string(largest) + " bytes") +
                    ", the most --db - takes; save it as a file and pass --db FILE";
            ::close(fd);
            return {};
        }
        // write may take less than asked: if 40000 of 65536 bytes go out, the next turn sends the
        // other 25536.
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
