// ReadOnlyFile on POSIX: a file descriptor read with pread.
#include "platform/read_only_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmar {

// An open descriptor keeps reading the old file after another is renamed over its path.
const bool ReadOnlyFile::kReplaceableWhileOpen = true;

ReadOnlyFile::ReadOnlyFile(std::intptr_t handle) : m_handle(handle) {}

// The source is left with -1, which the destructor skips, so one object closes each descriptor.
ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : m_handle(std::exchange(other.m_handle, -1)) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
    if (this != &other) {
        // Takes over the current descriptor and closes it when this block ends, after m_handle
        // holds the new one.
        ReadOnlyFile old(std::move(*this));
        m_handle = std::exchange(other.m_handle, -1);
    }
    return *this;
}

ReadOnlyFile::~ReadOnlyFile() {
    if (m_handle >= 0) ::close(static_cast<int>(m_handle));
}

std::optional<ReadOnlyFile> ReadOnlyFile::open(const std::string& path, std::string* error) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // Owns fd from here on, so the refusal below closes it too.
    ReadOnlyFile file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (error) *error = "cannot read " + path + ": not a regular file";
        return std::nullopt;
    }
    return file;
}

FileStamp ReadOnlyFile::stamp() const {
    struct stat info {};
    if (::fstat(static_cast<int>(m_handle), &info) != 0) return {};
    // Seconds and nanoseconds join in one count: 2 s and 5 ns give 2000000005.
    return FileStamp{
        static_cast<std::uintmax_t>(info.st_size),
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
        static_cast<std::uint64_t>(info.st_ino)};
}

// Repeats short reads until size bytes are in; a smaller result means the end of the file or an
// error, which the caller can't tell apart.
std::size_t ReadOnlyFile::readAt(std::uint64_t offset, char* buffer, std::size_t size) const {
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::pread(static_cast<int>(m_handle), buffer + filled, size - filled,
                                    static_cast<off_t>(offset + filled));
        // A signal came before any byte was read: the same read is tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

std::optional<ReadOnlyFile> ReadOnlyFile::duplicate() const {
    // The copy is closed on its own. It shares the file position with the original, which doesn't
    // matter as pread takes its own offset.
    const int fd = ::fcntl(static_cast<int>(m_handle), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    return ReadOnlyFile(fd);
}

}  // namespace quillmar
