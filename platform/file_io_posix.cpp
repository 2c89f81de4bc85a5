// Files on POSIX systems: descriptors, stat and rename.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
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
    struct stat existing {};
    if (::stat(m_path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        m_failure = "cannot write " + m_path + ": not a regular file";
        return;
    }
    static std::atomic<unsigned> counter{0};
    m_target = linkTarget(m_path);
    m_temporary = m_target + ".tmp-" + std::to_string(::getpid()) + "-" +
                  std::to_string(counter.fetch_add(1));
    const int fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_failure = describe("write", m_path, errno);
        return;
    }
    m_file = fd;
}

void AtomicFileWriter::discard() {
    if (m_file == -1) return;
    ::close(static_cast<int>(m_file));
    ::unlink(m_temporary.c_str());
    m_file = -1;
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
    if (::fsync(static_cast<int>(m_file)) != 0) {
        m_failure = describe("write", m_path, errno);
        discard();
        return FileResult::failure(m_failure);
    }
    const int fd = static_cast<int>(std::exchange(m_file, -1));
    if (::close(fd) != 0) {
        m_failure = describe("write", m_path, errno);
        ::unlink(m_temporary.c_str());
        return FileResult::failure(m_failure);
    }
    // Keep the permissions of the file being replaced.
    struct stat existing {};
    if (::stat(m_path.c_str(), &existing) == 0) {
        ::chmod(m_temporary.c_str(), existing.st_mode & 07777);
    }
    const int renamed = ::rename(m_temporary.c_str(), m_target.c_str());
    const int renameError = errno;
    // Counted whatever the outcome: a cache must not trust what it had.
    detail::countFileWritten();
    if (renamed != 0) {
        ::unlink(m_temporary.c_str());
        return FileResult::failure(describe("write", m_path, renameError));
    }
    return {};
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
