// The platform-neutral part of file_io.h: memory blocks, the write buffer and
// the test seam. Opening, reading, stamping and replacing files is each
// platform's own (file_io_posix.cpp, file_io_win32.cpp).
#include "platform/file_io.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <utility>

#include "file_io_internal.h"
#include "platform/huge_pages.h"

namespace quillmar {
namespace {

// A save runs from the AtomicFileWriter constructor, which asks the fault hook before opening a
// temporary file, through append, which gathers small pieces, to commit, which flushes and
// replaces the target. An m_file of -1 stands for a save that failed or ended: append then does
// nothing and commit returns the kept m_failure. The fault hook is guarded by a mutex and the file
// count is atomic, as both are shared by the whole process.
std::mutex g_faultMutex;
std::function<int(const std::string&)> g_writeFault;
std::atomic<std::uint64_t> g_filesWritten{0};

// Pieces are gathered into blocks of this size before each write: an
// ordinary buffer size, not a tuned one (docs/performance.md, the sizes
// that are no trick).
constexpr std::size_t kWriteBlock = std::size_t{1} << 20;

}  // namespace

namespace detail {

std::string describeFileFailure(const std::string& verb, const std::string& path,
                                const std::string& reason) {
    return "cannot " + verb + " " + path + ": " + reason;
}

std::string uniqueSuffix() {
    static std::mutex mutex;
    static std::mt19937_64 names = [] {
        std::random_device device;
        std::seed_seq seed{
            device(), device(),
            static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
        return std::mt19937_64(seed);
    }();
    std::lock_guard lock(mutex);
    // Sixteen digits and the closing zero. The POSIX stale-file check accepts at most 16 digits
    // here, so a longer suffix would leave old files unrecognised.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(names()));
    return text;
}

int injectedWriteFault(const std::string& path) {
    std::lock_guard lock(g_faultMutex);
    // The hook runs with the mutex held, so it must not set another hook or open a writer itself.
    return g_writeFault ? g_writeFault(path) : 0;
}

void countFileWritten() {
    g_filesWritten.fetch_add(1);
}

}  // namespace detail

FileBytes::FileBytes(std::size_t capacity) {
    if (capacity == 0) return;
    // The capacity allocatePages reports is kept, because releasePages is given it back.
    m_data = static_cast<char*>(allocatePages(capacity, &m_capacity));
}

FileBytes::FileBytes(FileBytes&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
    if (this != &other) {
        // Takes the old block so that it is released on leaving this scope, after the new one is
        // in place.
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
        // At least doubles: with 90 of 100 bytes used, 30 more give 200, while 300 more give 390.
        // Growth frees the old block, so the bytes must not lie in it.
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

std::uint64_t filesWrittenSoFar() {
    return g_filesWritten.load();
}

std::optional<std::string> readWholeFile(const std::string& path, std::string* error) {
    auto bytes = readFileBytes(path, error);
    if (!bytes) return std::nullopt;
    return std::string(bytes->view());
}

AtomicFileWriter::AtomicFileWriter(const std::string& path, LinkAtPath links)
    : m_path(path), m_links(links) {
    if (const int fault = detail::injectedWriteFault(path)) {
        m_failure = detail::describeFileFailure("write", path, std::strerror(fault));
        return;
    }
    openTemporary();
}

AtomicFileWriter::~AtomicFileWriter() {
    // Drops a save never committed; after a commit m_file is -1 and nothing is left to do.
    discard();
}

bool AtomicFileWriter::flush() {
    if (m_buffered == 0) return true;
    const bool ok = writeBlock({m_buffer.get(), m_buffered});
    m_buffered = 0;
    return ok;
}

void AtomicFileWriter::append(std::string_view bytes) {
    if (m_file == -1 || bytes.empty()) return;
    // With 1,000,000 bytes buffered, 100,000 more exceed 1,048,576, so the buffer is written
    // first, which keeps the bytes in order. An exact fit stays buffered.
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
    if (m_file != -1) flush();  // a failure discards the file and keeps the reason
    if (m_file == -1) return FileResult::failure(m_failure);
    return replaceTarget();
}

FileResult writeFileAtomic(const std::string& path, std::string_view bytes) {
    AtomicFileWriter writer(path);
    // A failure here needs no check, as commit reports it.
    writer.append(bytes);
    return writer.commit();
}

void setWriteFaultForTesting(std::function<int(const std::string& path)> fault) {
    std::lock_guard lock(g_faultMutex);
    g_writeFault = std::move(fault);
}

}  // namespace quillmar
