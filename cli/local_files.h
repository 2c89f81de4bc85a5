// What the tool asks of the local file system beyond the platform's files,
// answered per platform: a readable copy of standard input.
#pragma once

#include <cstdint>
#include <string>

namespace quillmar::cli {

// The most standard input may hold as a database: 2 GiB, the most a 32-bit
// program such as the maker's tool can hold of a file at once. A stream past
// it (say /dev/zero) is refused rather than copied until the disk is full.
inline constexpr std::uint64_t kLargestStandardInput = std::uint64_t{1} << 31;
inline constexpr const char* kLargestStandardInputText = "2 GiB";

// A file holding what standard input holds, for the profile service, which
// reads files; nothing of it is left behind when the program ends. Empty,
// with `error` saying why, when no copy can be made or standard input holds
// more than kLargestStandardInput.
std::string copyStandardInput(std::string& error);

// Whether "-" stands for standard input as a database (not on Windows, where
// copyStandardInput refuses), so the help offers it only where it works; and
// the locate examples, naming the root in this platform's way.
extern const bool kStandardInputIsADatabase;
extern const char* const kLocateExamples;

}  // namespace quillmar::cli
