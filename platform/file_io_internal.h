// What the platform's file code shares between its common part (file_io.cpp)
// and the part of each platform (file_io_posix.cpp, file_io_win32.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_io.h"

namespace quillmar::detail {

// "cannot <verb> <path>: <reason>", the one shape of every file failure.
std::string describeFileFailure(const std::string& verb, const std::string& path,
                                const std::string& reason);

// Sixteen random hex digits for a temporary file's name: a name a stale
// file of an earlier run (in a container, of the same process id) holds is
// chosen again only by chance, and then the next one is tried.
std::string uniqueSuffix();

// The errno that the test seam of setWriteFaultForTesting wants for a write
// of `path`; 0 when none.
int injectedWriteFault(const std::string& path);

// Counts a replaced file (see filesWrittenSoFar).
void countFileWritten();

// Windows: the stamp of the open file `handle` (a HANDLE); nullopt when the
// system cannot tell.
std::optional<FileStamp> stampOfHandle(std::intptr_t handle);

}  // namespace quillmar::detail
