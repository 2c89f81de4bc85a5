#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace quillmar {
namespace {

std::mutex g_faultMutex;
std::function<int(const std::string&)> g_writeFault;

std::string describe(const std::string& verb, const std::string& path, int error) {
    return "cannot " + verb + " " + path + ": " + std::strerror(error);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The file a symbolic link names, so a save replaces that file and keeps the
// link; any other path as it is.
std::string linkTarget(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

}  // namespace

std::optional<FileStamp> statRegularFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return FileStamp{
        static_cast<std::uintmax_t>(info.st_size),
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
        static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<std::string> readWholeFile(const std::string& path, std::string* error) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = describe("read", path, errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (error) *error = "cannot read " + path + ": not a regular file";
        ::close(fd);
        return std::nullopt;
    }
    // Read the size the file said into place, then whatever it has grown by since.
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t filled = 0;
    char chunk[65536];
    for (;;) {
        const bool inPlace = filled < bytes.size();
        char* target = inPlace ? bytes.data() + filled : chunk;
        const std::size_t room = inPlace ? bytes.size() - filled : sizeof chunk;
        const ssize_t got = ::read(fd, target, room);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (error) *error = describe("read", path, errno);
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        if (!inPlace) bytes.append(chunk, static_cast<std::size_t>(got));
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(filled);
    return bytes;
}

std::string writeFileAtomic(const std::string& path, std::string_view bytes) {
    {
        std::lock_guard lock(g_faultMutex);
        if (g_writeFault) {
            if (const int fault = g_writeFault(path)) return describe("write", path, fault);
        }
    }
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        return "cannot write " + path + ": not a regular file";
    }
    const std::string target = linkTarget(path);
    static std::atomic<unsigned> counter{0};
    const std::string temporary =
        target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return describe("write", path, errno);
    const bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 || !ok) {
        ::unlink(temporary.c_str());
        return describe("write", path, ok ? errno : writeError);
    }
    // Keep the permissions of the file being replaced.
    if (::stat(path.c_str(), &existing) == 0) ::chmod(temporary.c_str(), existing.st_mode & 07777);
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.c_str());
        return describe("write", path, renameError);
    }
    return {};
}

void setWriteFaultForTesting(std::function<int(const std::string& path)> fault) {
    std::lock_guard lock(g_faultMutex);
    g_writeFault = std::move(fault);
}

}  // namespace quillmar
