// An open file read at offsets, the one way a parse keeps a file it reads
// lazily; each platform implements it in a file of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_io.h"

namespace quillmar {

// A regular file open for reading (binary; on Windows shared for read, write and delete so
// another program or our own save can replace it while we read).
class ReadOnlyFile {
public:
    // Whether a file that a ReadOnlyFile holds open can be replaced (renamed
    // over) meanwhile: on POSIX systems, not on Windows, where readers that
    // must not stop a save read the file whole and let it go.
    static const bool kReplaceableWhileOpen;

    // nullopt when `path` (native form) cannot be opened or is not a regular file; then
    // `error` (when given) says why, in the words readWholeFile uses.
    static std::optional<ReadOnlyFile> open(const std::string& path, std::string* error = nullptr);
    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
    ~ReadOnlyFile();
    FileStamp stamp() const;  // of the file as opened (FileStamp from platform/file_io.h)
    // Reads up to `size` bytes at `offset`; returns the count read, fewer at the end of
    // the file, 0 on a failure.
    std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t size) const;
    // A second handle on the same open file, for a reader on another thread.
    std::optional<ReadOnlyFile> duplicate() const;

private:
    explicit ReadOnlyFile(std::intptr_t handle);
    std::intptr_t m_handle = -1;
};

}  // namespace quillmar
