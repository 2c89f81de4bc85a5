// What the Windows files of every layer share: UTF-8 text (the programs' own
// encoding, on every platform) to and from the wide text of the Windows API,
// and failure reasons worded as on Linux. Windows builds only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillmar::win32 {

// UTF-8 to UTF-16 and back; bytes that are no valid UTF-8 become U+FFFD.
std::wstring widen(std::string_view text);
std::string narrow(std::wstring_view text);

// The reason for the Windows error `code` (GetLastError) in the words of the C
// library's strerror for its errno counterpart ("No such file or directory"),
// so a message reads as on Linux; "Used by another program" for a file another
// program holds open; the system's own text for codes without one, with its
// inserts ("%1") filled with `subject` (the file concerned, when known).
std::string errorReason(unsigned long code, std::string_view subject = "the file");

// The width of this build, 32 or 64: it decides which driver libraries the
// program can load, and which installer it came from.
inline constexpr int kProgramBits = sizeof(void*) * 8;

// The string value `name` of local-machine key `key` as programs of the other
// width see it (a 32-bit program on 64-bit Windows reads WOW6432Node, where
// a 32-bit installer writes); nullopt when it cannot be read.
std::optional<std::string> readLocalMachineStringOfOtherWidth(std::string_view key,
                                                              std::string_view name);

}  // namespace quillmar::win32
