// What the tool asks of the local file system beyond the platform's files,
// answered per platform: a readable copy of standard input.
#pragma once

#include <string>

namespace quillmar::cli {

// A file holding what standard input holds, for the profile service, which
// reads files; nothing of it is left behind when the program ends. Empty,
// with `error` saying why, when no copy can be made.
std::string copyStandardInput(std::string& error);

}  // namespace quillmar::cli
