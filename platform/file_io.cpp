#include "platform/file_io.h"

#include "platform/huge_pages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
std::atomic<std::uint64_t> g_filesWritten{0};

FileStamp stampOf(const struct stat& info) {
    return FileStamp{
        static_cast<std::uintmax_t>(info.st_size),
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
        static_cast<std::uint64_t>(info.st_ino)};
}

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

FileBytes::FileBytes(std::size_t capacity) {
    if (capacity == 0) return;
    m_data = static_cast<char*>(allocatePages(capacity, &m_capacity));
}

FileBytes::FileBytes(FileBytes&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
    if (this != &other) {
        FileBytes old(std::move(*this));
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

void FileBytes::append(std::string_view bytes) {
    if (bytes.empty()) return;
    if (m_capacity - m_size < bytes.size()) {
        FileBytes larger(std::max(m_capacity * 2, m_size + bytes.size()));
        if (m_size > 0) std::memcpy(larger.data(), m_data, m_size);
        larger.m_size = m_size;
        *this = std::move(larger);
    }
    std::memcpy(m_data + m_size, bytes.data(), bytes.size());
    m_size += bytes.size();
}

FileBytes::~FileBytes() {
    if (m_data) releasePages(m_data, m_capacity);
}

std::optional<FileStamp> statRegularFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return stampOf(info);
}

namespace {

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

std::string unreadableFileReason(const std::string& path) {
    std::string error;
    struct stat info {};
    const int fd = openRegularFile(path, &error, info);
    if (fd >= 0) ::close(fd);
    return error;
}

std::optional<FileBytes> readFileBytes(const std::string& path, std::string* error,
                                       std::optional<FileStamp>* stamp) {
    if (stamp) stamp->reset();
    struct stat info {};
    const int fd = openRegularFile(path, error, info);
    if (fd < 0) return std::nullopt;
    if (stamp) *stamp = stampOf(info);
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

std::uint64_t filesWrittenSoFar() {
    return g_filesWritten.load();
}

std::optional<std::string> readWholeFile(const std::string& path, std::string* error) {
    auto bytes = readFileBytes(path, error);
    if (!bytes) return std::nullopt;
    return std::string(bytes->view());
}

namespace {

// Pieces are gathered into blocks of this size before each write.
constexpr std::size_t kWriteBlock = std::size_t{1} << 20;

}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::string& path) : m_path(path) {
    {
        std::lock_guard lock(g_faultMutex);
        if (g_writeFault) {
            if (const int fault = g_writeFault(path)) {
                m_failure = describe("write", path, fault);
                return;
            }
        }
    }
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        m_failure = "cannot write " + path + ": not a regular file";
        return;
    }
    static std::atomic<unsigned> counter{0};
    m_target = linkTarget(path);
    m_temporary = m_target + ".tmp-" + std::to_string(::getpid()) + "-" +
                  std::to_string(counter.fetch_add(1));
    m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (m_fd < 0) m_failure = describe("write", path, errno);
}

AtomicFileWriter::~AtomicFileWriter() {
    discard();
}

void AtomicFileWriter::discard() {
    if (m_fd < 0) return;
    ::close(m_fd);
    ::unlink(m_temporary.c_str());
    m_fd = -1;
}

bool AtomicFileWriter::flush() {
    if (m_buffered == 0) return true;
    const bool ok = writeBlock({m_buffer.get(), m_buffered});
    m_buffered = 0;
    return ok;
}

bool AtomicFileWriter::writeBlock(std::string_view bytes) {
    if (!writeAll(m_fd, bytes)) {
        m_failure = describe("write", m_path, errno);
        discard();
        return false;
    }
#ifdef __linux__
    // The disk starts on each block now, so the commit's fsync waits for
    // little more than the last one. A hint: its failure changes nothing.
    ::sync_file_range(m_fd, static_cast<off_t>(m_written), static_cast<off_t>(bytes.size()),
                      SYNC_FILE_RANGE_WRITE);
#endif
    m_written += bytes.size();
    return true;
}

void AtomicFileWriter::append(std::string_view bytes) {
    if (m_fd < 0 || bytes.empty()) return;
    if (m_buffered + bytes.size() > kWriteBlock) {
        if (!flush()) return;
        // A large piece goes straight to the file.
        if (bytes.size() >= kWriteBlock) {
            writeBlock(bytes);
            return;
        }
    }
    if (!m_buffer) m_buffer = std::make_unique<char[]>(kWriteBlock);
    std::memcpy(m_buffer.get() + m_buffered, bytes.data(), bytes.size());
    m_buffered += bytes.size();
}

FileResult AtomicFileWriter::commit() {
    if (m_fd >= 0 && flush() && ::fsync(m_fd) != 0) {
        m_failure = describe("write", m_path, errno);
        discard();
    }
    if (m_fd < 0) return FileResult::failure(m_failure);
    const int fd = std::exchange(m_fd, -1);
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
    g_filesWritten.fetch_add(1);
    if (renamed != 0) {
        ::unlink(m_temporary.c_str());
        return FileResult::failure(describe("write", m_path, renameError));
    }
    return {};
}

FileResult writeFileAtomic(const std::string& path, std::string_view bytes) {
    AtomicFileWriter writer(path);
    writer.append(bytes);
    return writer.commit();
}

void setWriteFaultForTesting(std::function<int(const std::string& path)> fault) {
    std::lock_guard lock(g_faultMutex);
    g_writeFault = std::move(fault);
}

}  // namespace quillmar
