// Whole-file reading and atomic replacement, the only way quillmar touches
// files it reads or writes, and the standard streams of a program that
// prints. Paths are native (see toNativePath).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_result.h"

namespace quillmar {

struct FileStamp {
    std::uintmax_t size = 0;
    std::int64_t modifiedNs = 0;
    // A file replaced by rename is a new inode (on Windows a new file index),
    // even within one clock tick.
    std::uint64_t inode = 0;
    bool operator==(const FileStamp&) const = default;
};

// Size and modification time of a regular file; nullopt when there is none.
std::optional<FileStamp> statRegularFile(const std::string& path);

// Whether `a` and `b` name one file, links followed, told by its identity on
// the disk (device and inode, on Windows volume and file index), not by its
// names; false when either cannot be reached.
bool sameFile(const std::string& a, const std::string& b);

// Bytes in a block of their own, never moved, released with the object. Large
// blocks are asked to use huge pages: touching fresh memory page by page costs
// more than reading the file.
class FileBytes {
public:
    FileBytes() = default;
    explicit FileBytes(std::size_t capacity);
    FileBytes(FileBytes&& other) noexcept;
    FileBytes& operator=(FileBytes&& other) noexcept;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes();

    char* data() { return m_data; }
    const char* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    std::string_view view() const { return {m_data, m_size}; }
    // Keeps the first `size` bytes (at most the capacity).
    void resize(std::size_t size) { m_size = size < m_capacity ? size : m_capacity; }
    // Appends `bytes`, moving to a block twice as large when they do not fit.
    void append(std::string_view bytes);

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// Like readWholeFile, into a FileBytes block.
std::optional<FileBytes> readFileBytes(const std::string& path, std::string* error = nullptr);

// How many files this process has replaced so far: a cache of file contents
// compares it to know that one of its files may have been written.
std::uint64_t filesWrittenSoFar();

// The bytes of a regular file. nullopt when it is missing, not a regular file
// (a directory or a FIFO is never opened for reading) or unreadable; then
// `error` (when given) holds the reason.
std::optional<std::string> readWholeFile(const std::string& path, std::string* error = nullptr);

// Why the file at `nativePath` cannot be opened for reading as a regular file, as
// a message after the file's name gives it ("No such file or directory", "Is
// a directory", "not a regular file", "Used by another program"); empty when
// the file can be read.
std::string whyUnreadable(const std::string& nativePath);

// What a save does with a symbolic link at the path it writes.
enum class LinkAtPath {
    // The user's file: the link is kept and the file it names is replaced; a
    // link that leads nowhere (missing, a loop) is refused.
    WriteItsTarget,
    // A file of our own (an intermediate file): the link itself is replaced,
    // what it named is never touched.
    Replace,
};

// Replaces `path` with bytes given in pieces: they go to a temporary file
// beside it, which commit() syncs and renames over it, so a failure leaves
// the previous file as it was. The temporary file is created without
// following links under a name no other run holds (on Linux it has no name
// until the commit); it is removed on every failure, when the writer is
// destroyed without a commit, and when SIGINT, SIGTERM or SIGHUP ends the
// process. A read-only file (no write permission, or the read-only
// attribute) is refused, as Windows refuses it. On failure the message is
// "cannot write <path>: <reason>".
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& path,
                              LinkAtPath links = LinkAtPath::WriteItsTarget);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Adds `bytes` to the file; a failure shows at the commit.
    void append(std::string_view bytes);
    FileResult commit();

private:
    // Opens the temporary file beside the target; each platform's own.
    void openTemporary();
    bool flush();
    // Writes `bytes` at the end of the temporary file; false (and discarded) on failure.
    bool writeBlock(std::string_view bytes);
    void discard();
    // Syncs the temporary file and puts it in the target's place.
    FileResult replaceTarget();

    std::string m_path;
    LinkAtPath m_links;
    std::string m_target;       // the file a symbolic link at m_path names, or m_path
    std::string m_temporary;    // the temporary file's name; empty while it has none
    std::intptr_t m_file = -1;  // the temporary file's descriptor or handle; -1 when none
    std::string m_failure;      // the first failure, once there is one
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_buffered = 0;
};

// Removes the file (or link) at `path`; false when there was none or it stays.
bool removeFile(const std::string& path);

// Replaces `path` with `bytes`, as AtomicFileWriter does.
FileResult writeFileAtomic(const std::string& path, std::string_view bytes);

// Standard output and standard error.
enum class StandardStream { Output, Error };

// Writes all of `bytes` to `stream` at once, unbuffered, through short writes
// and interruptions. Empty when done, else the reason ("No space left on
// device", "Broken pipe"). On Windows the streams are text, as a console
// program's are there: each LF goes out as CR LF.
std::string writeAll(StandardStream stream, std::string_view bytes);

// Closes standard output, so that a failure the system reports only then (a
// network file system's) shows. Empty when done or closed already, else the
// reason.
std::string closeStandardOutput();

// Test seam: when set, called before each atomic write with the target path;
// a non-zero errno it returns makes the write fail with that error.
void setWriteFaultForTesting(std::function<int(const std::string& path)> fault);

}  // namespace quillmar
