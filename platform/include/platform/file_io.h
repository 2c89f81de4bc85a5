// Whole-file reading and atomic replacement, the only way quillmar touches
// files it reads or writes. Paths are native (see toNativePath).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillmar {

struct FileStamp {
    std::uintmax_t size = 0;
    std::int64_t modifiedNs = 0;
    // A file replaced by rename is a new inode, even within one clock tick.
    std::uint64_t inode = 0;
    bool operator==(const FileStamp&) const = default;
};

// Size and modification time of a regular file; nullopt when there is none.
std::optional<FileStamp> statRegularFile(const std::string& path);

// The bytes of a regular file. nullopt when it is missing, not a regular file
// (a directory or a FIFO is never opened for reading) or unreadable; then
// `error` (when given) holds the reason.
std::optional<std::string> readWholeFile(const std::string& path, std::string* error = nullptr);

// Replaces `path` with `bytes`: written to a temporary file beside it, synced
// and renamed over it, so a failure leaves the previous file as it was.
// Returns an empty string on success, otherwise "cannot write <path>: <reason>".
std::string writeFileAtomic(const std::string& path, std::string_view bytes);

// Test seam: when set, called before each atomic write with the target path;
// a non-zero errno it returns makes the write fail with that error.
void setWriteFaultForTesting(std::function<int(const std::string& path)> fault);

}  // namespace quillmar
