// The two questions the tool asks of the local file system itself, answered
// per platform: whether a database file can be read, and a readable copy of
// standard input.
#pragma once

#include <string>

namespace quillmar::cli {

// Why the file at `nativePath` cannot be opened for reading as a regular
// file, in the words a message gives ("Is a directory", "not a regular
// file", or the system's reason); empty when it can.
std::string whyUnreadable(const std::string& nativePath);

// A file holding what standard input holds, for the profile service, which
// reads files; nothing of it is left behind when the program ends. Empty,
// with `error` saying why, when no copy can be made.
std::string copyStandardInput(std::string& error);

}  // namespace quillmar::cli
