// What the tool asks of the local file system beyond the platform's files,
// answered per platform: a readable copy of standard input.
#pragma once

#include <string>

namespace quillmar::cli {

// A file holding what standard input holds, for the profile service, which
// reads files; nothing of it is left behind when the program ends. Empty,
// with `error` saying why, when no copy can be made.
std::string copyStandardInput(std::string& error);

// Whether "-" stands for standard input as a database (not on Windows, where
// copyStandardInput refuses), so the help offers it only where it works; and
// the locate examples, naming the root in this platform's way.
extern const bool kStandardInputIsADatabase;
extern const char* const kLocateExamples;

}  // namespace quillmar::cli
