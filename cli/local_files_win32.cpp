#include <windows.h>

#include <cerrno>
#include <cstring>

#include "local_files.h"
#include "platform/file_io.h"
#include "platform/win32_support.h"

namespace quillmar::cli {

std::string whyUnreadable(const std::string& nativePath) {
    const DWORD attributes = ::GetFileAttributesW(win32::widen(nativePath).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return win32::errorReason(::GetLastError());
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::strerror(EISDIR);
    // "cannot read PATH: reason": the reason alone, as the POSIX side gives it.
    const std::string reason = unreadableFileReason(nativePath);
    const std::string prefix = "cannot read " + nativePath + ": ";
    return reason.rfind(prefix, 0) == 0 ? reason.substr(prefix.size()) : reason;
}

// A console's or pipe's standard input arrives in text mode here, which
// would change the bytes of a database: refused rather than read wrongly.
std::string copyStandardInput(std::string& error) {
    error = "reading a database from standard input is not supported on Windows; pass --db FILE";
    return {};
}

}  // namespace quillmar::cli
