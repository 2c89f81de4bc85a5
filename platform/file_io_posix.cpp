// Files on POSIX systems: descriptors, stat and rename.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <utility>

#include "file_io_internal.h"
#include "platform/file_io.h"

namespace quillmar {
namespace {

FileStamp stampOf(const struct stat& info) {
    return FileStamp{
        static_cast<std::uintmax_t>(info.st_size),
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
        static_cast<std::uint64_t>(info.st_ino)};
}

std::string describe(const std::string& verb, const std::string& path, int error) {
    return detail::describeFileFailure(verb, path, std::strerror(error));
}

// Writes all of `bytes` to `fd`; 0, or the errno of the write that failed.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// The file a save of `path` replaces: for a symbolic link that the user
// named, the file it names, so the link is kept; empty, with `reason`, for a
// link that leads nowhere, which is refused rather than replaced by a file.
std::string targetOf(const std::string& path, LinkAtPath links, std::string& reason) {
    struct stat info {};
    if (links == LinkAtPath::Replace || ::lstat(path.c_str(), &info) != 0 ||
        !S_ISLNK(info.st_mode)) {
        return path;
    }
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        reason = std::string("a symbolic link that leads nowhere (") + std::strerror(errno) +
                 "); write its target or remove the link";
        return {};
    }
    std::string target(resolved);
    std::free(resolved);
    return target;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Why the existing regular file `path` must not be replaced: read-only by
// its mode (as the read-only attribute refuses a save on Windows, whoever
// asks) or to this user; empty when it may be.
std::string whyReadOnly(const std::string& path, const struct stat& info) {
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return "the file is read-only";
    if (::access(path.c_str(), W_OK) != 0) {
        if (errno == EROFS) return std::strerror(EROFS);
        if (errno == EACCES) return "the file is read-only to this user";
    }
    return {};
}

// A temporary file that cannot be made beside the target: a refusal of its
// folder is said to be the folder's.
std::string describeCreate(const std::string& path, const std::string& folder, int error) {
    if (error == EACCES || error == EROFS) {
        return detail::describeFileFailure(
            "write", path,
            "the folder " + folder + " cannot be written to (" + std::strerror(error) + ")");
    }
    return describe("write", path, error);
}

constexpr int kNameAttempts = 100;

std::string temporaryName(const std::string& target) {
    return target + ".tmp-" + std::to_string(::getpid()) + "-" + detail::uniqueSuffix();
}

// Whether `name` is one temporaryName gives (or an earlier version gave:
// a counter in place of the random digits) for the file `base`.
bool isTemporaryName(std::string_view name, std::string_view base) {
    const std::string prefix = std::string(base) + ".tmp-";
    if (!name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    const auto dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || name.size() - dash - 1 == 0 ||
        name.size() - dash - 1 > 16) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool digit = c >= '0' && c <= '9';
        const bool hex = digit || (c >= 'a' && c <= 'f');
        if (i == dash) continue;
        if (i < dash ? !digit : !hex) return false;
    }
    return true;
}

// Temporary files beside `target` that a run killed outright (SIGKILL, a
// power cut) left: ours by their name and untouched for ten minutes. A save
// under way holds such a name only for the moment before its rename (or,
// where a file cannot be made without a name, while it writes, which keeps
// touching it), so an older one belongs to no one.
void removeStaleTemporaries(const std::string& target) {
    constexpr std::time_t kStaleAfterSeconds = 600;
    const auto slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    DIR* folder = ::opendir(folderOf(target).c_str());
    if (folder == nullptr) return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(folder)) {
        if (!isTemporaryName(entry->d_name, base)) continue;
        struct stat info {};
        if (::fstatat(::dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || now - info.st_mtime < kStaleAfterSeconds) {
            continue;
        }
        ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
    ::closedir(folder);
}

// The temporary files a signal that ends the process removes: slots a
// handler reads with nothing but atomic loads and unlink.
constexpr int kCleanupSlots = 16;
struct CleanupSlot {
    std::atomic<int> state{0};  // 0 free, 1 being filled, 2 armed
    char path[4096];
};
CleanupSlot g_cleanup[kCleanupSlots];
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

void removeTemporariesAndDie(int signal) {
    const int savedErrno = errno;
    for (CleanupSlot& slot : g_cleanup) {
        if (slot.state.load() == 2) ::unlink(slot.path);
    }
    errno = savedErrno;
    // The handler was reset to the default on entry: the signal now ends
    // the process as it would have.
    ::raise(signal);
}

// Installed once, and only over the default action: a program's own
// handling (or a signal ignored, as under nohup) is left alone.
void installCleanupHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int signal : kCleanupSignals) {
            struct sigaction old {};
            if (::sigaction(signal, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) != 0 ||
                old.sa_handler != SIG_DFL) {
                continue;
            }
            struct sigaction action {};
            action.sa_handler = removeTemporariesAndDie;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESETHAND | SA_NODEFER;
            ::sigaction(signal, &action, nullptr);
        }
    });
}

// Holds the cleanup signals back for this thread while a temporary file
// comes into being or goes, so none arrives between the file and its slot.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : kCleanupSignals) sigaddset(&held, signal);
        ::pthread_sigmask(SIG_BLOCK, &held, &m_previous);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t m_previous;
};

void armCleanup(const std::string& path) {
    if (path.size() >= sizeof(CleanupSlot::path)) return;
    for (CleanupSlot& slot : g_cleanup) {
        int expected = 0;
        if (!slot.state.compare_exchange_strong(expected, 1)) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.state.store(2);
        return;
    }
}

void disarmCleanup(const std::string& path) {
    for (CleanupSlot& slot : g_cleanup) {
        if (slot.state.load() == 2 && path == slot.path) {
            slot.state.store(0);
            return;
        }
    }
}

// Removes a named temporary file and forgets it; nothing for a file without a name.
void removeTemporary(std::string& path) {
    if (path.empty()) return;
    const SignalsHeld held;
    ::unlink(path.c_str());
    disarmCleanup(path);
    path.clear();
}

// An open regular file for reading, or -1 with the reason in `error`.
int openRegularFile(const std::string& path, std::string* error, struct stat& info) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = describe("read", path, errno);
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (error) *error = "cannot read " + path + ": not a regular file";
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::optional<FileStamp> statRegularFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return stampOf(info);
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string whyUnreadable(const std::string& nativePath) {
    struct stat info {};
    if (::stat(nativePath.c_str(), &info) != 0) return std::strerror(errno);
    if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    return {};
}

std::optional<FileBytes> readFileBytes(const std::string& path, std::string* error) {
    struct stat info {};
    const int fd = openRegularFile(path, error, info);
    if (fd < 0) return std::nullopt;
    // Room for the size the file said and a little more: a file that grows
    // meanwhile moves to a larger block.
    FileBytes bytes(static_cast<std::size_t>(info.st_size) + 4096);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.capacity()) {
            FileBytes larger(bytes.capacity() * 2);
            std::memcpy(larger.data(), bytes.data(), filled);
            bytes = std::move(larger);
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.capacity() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (error) *error = describe("read", path, errno);
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(filled);
    return bytes;
}

void AtomicFileWriter::openTemporary() {
    std::string reason;
    m_target = targetOf(m_path, m_links, reason);
    if (m_target.empty()) {
        m_failure = detail::describeFileFailure("write", m_path, reason);
        return;
    }
    // A link of our own at the path is replaced, whatever it names.
    struct stat existing {};
    const bool exists =
        m_links == LinkAtPath::Replace
            ? ::lstat(m_target.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode)
            : ::stat(m_target.c_str(), &existing) == 0;
    if (exists) {
        if (!S_ISREG(existing.st_mode)) {
            m_failure = "cannot write " + m_path + ": not a regular file";
            return;
        }
        if (std::string readOnly = whyReadOnly(m_target, existing); !readOnly.empty()) {
            m_failure = detail::describeFileFailure("write", m_path, readOnly);
            return;
        }
    }
    installCleanupHandlers();
    const std::string folder = folderOf(m_target);
    // A file without a name: nothing of it is left however the process ends,
    // until the commit links it in. Where the file system cannot make one
    // (or /proc is missing, which the link takes), a named file instead.
    if (::access("/proc/self/fd", X_OK) == 0) {
        const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0) {
            m_file = fd;
            return;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            m_failure = describeCreate(m_path, folder, errno);
            return;
        }
    }
    const SignalsHeld held;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = temporaryName(m_target);
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            m_file = fd;
            m_temporary = name;
            armCleanup(m_temporary);
            return;
        }
        if (errno != EEXIST) {
            m_failure = describeCreate(m_path, folder, errno);
            return;
        }
    }
    m_failure = describe("write", m_path, EEXIST);
}

void AtomicFileWriter::discard() {
    if (m_file == -1) return;
    ::close(static_cast<int>(m_file));
    m_file = -1;
    removeTemporary(m_temporary);
}

bool AtomicFileWriter::writeBlock(std::string_view bytes) {
    if (const int error = writeAll(static_cast<int>(m_file), bytes)) {
        m_failure = describe("write", m_path, error);
        discard();
        return false;
    }
    return true;
}

FileResult AtomicFileWriter::replaceTarget() {
    const int fd = static_cast<int>(m_file);
    if (::fsync(fd) != 0) {
        m_failure = describe("write", m_path, errno);
        discard();
        return FileResult::failure(m_failure);
    }
    // Keep the permissions of the file being replaced.
    struct stat existing {};
    const int found = m_links == LinkAtPath::Replace ? ::lstat(m_target.c_str(), &existing)
                                                     : ::stat(m_target.c_str(), &existing);
    if (found == 0 && S_ISREG(existing.st_mode)) ::fchmod(fd, existing.st_mode & 07777);
    if (m_temporary.empty()) {
        // The file without a name gets one beside the target, for the rename.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        const SignalsHeld held;
        for (int attempt = 0; attempt < kNameAttempts && m_temporary.empty(); ++attempt) {
            const std::string name = temporaryName(m_target);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                m_temporary = name;
                armCleanup(m_temporary);
            } else if (errno != EEXIST) {
                m_failure = describe("write", m_path, errno);
                discard();
                return FileResult::failure(m_failure);
            }
        }
        if (m_temporary.empty()) {
            m_failure = describe("write", m_path, EEXIST);
            discard();
            return FileResult::failure(m_failure);
        }
    }
    m_file = -1;
    if (::close(fd) != 0) {
        m_failure = describe("write", m_path, errno);
        removeTemporary(m_temporary);
        return FileResult::failure(m_failure);
    }
    int renameError = 0;
    {
        const SignalsHeld held;
        if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
            renameError = errno;
            ::unlink(m_temporary.c_str());
        }
        disarmCleanup(m_temporary);
        m_temporary.clear();
    }
    // Counted whatever the outcome: a cache must not trust what it had.
    detail::countFileWritten();
    if (renameError != 0) return FileResult::failure(describe("write", m_path, renameError));
    removeStaleTemporaries(m_target);
    return {};
}

bool removeFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

std::string writeAll(StandardStream stream, std::string_view bytes) {
    const int error =
        writeAll(stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO, bytes);
    return error != 0 ? std::strerror(error) : std::string();
}

std::string closeStandardOutput() {
    if (::close(STDOUT_FILENO) == 0 || errno == EBADF || errno == EINTR) return {};
    return std::strerror(errno);
}

}  // namespace quillmar
