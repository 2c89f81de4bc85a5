/*
 * Converts text between UTF-8 and UTF-16 and turns Windows error codes into short reasons for a
 * message. A reason comes from the first source that has one: fixed wording for files in use, the
 * C library's text for codes with an errno equivalent, then the system's message, and last the
 * bare number.
 */
#include "platform/win32_support.h"

#include <windows.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace quillmar::win32 {

std::wstring widen(std::string_view text) {
    // The API fails on a length of zero, so empty text is answered before the call.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // The first call, without a buffer, only measures; the second fills a string of that size. As
    // the input length is passed explicitly, no terminator is counted.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string narrow(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

namespace {

// Gives 0 for a code without a close errno, which sends errorReason on to the system's message.
int errnoOf(unsigned long code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_NETPATH:
        case ERROR_MOD_NOT_FOUND:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILE_TOO_LARGE:
            return EFBIG;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
            return EINVAL;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_DIR_NOT_EMPTY:
            return ENOTEMPTY;
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:  // the reading end is closed
            return EPIPE;
        default:
            return 0;
    }
}

// The system's texts hold inserts %1 to %99, which FORMAT_MESSAGE_IGNORE_INSERTS
// leaves as they are: each becomes `subject`.
std::string withInsertsFilled(const std::string& text, std::string_view subject) {
    std::string filled;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t digits = 0;
        // Takes all digits that follow the percent sign as one insert number. A percent sign
        // without digits, as in "50% full", is copied as it is.
        while (text[i] == '%' && i + 1 + digits < text.size() &&
               std::isdigit(static_cast<unsigned char>(text[i + 1 + digits])) != 0) {
            ++digits;
        }
        if (digits == 0) {
            filled += text[i];
            continue;
        }
        filled += subject;
        // Skips the digits, while the loop's own step passes the percent sign: for "%12" i
        // advances by 3 in all.
        i += digits;
    }
    return filled;
}

}  // namespace

std::string errorReason(unsigned long code, std::string_view subject) {
    // Windows' own words for these, "Access is denied" or "The process cannot
    // access the file because it is being used by another process", suggest
    // neither that the file is fine nor that closing the other program helps.
    if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION) {
        return "Used by another program";
    }
    if (const int error = errnoOf(code)) return std::strerror(error);
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system stores the address of its own buffer in text, hence the cast
    // of a pointer to a pointer. That buffer must be released with LocalFree, after the copy into
    // reason is made.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = length != 0 ? std::wstring(text, length) : std::wstring();
    if (text) ::LocalFree(text);
    // System messages usually end in a period and a line break, which would not fit inside a
    // longer line.
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' ||
                               reason.back() == L' ' || reason.back() == L'.')) {
        reason.pop_back();
    }
    // Reached when the system has no text for the code, or when trimming left nothing of it.
    if (reason.empty()) return "Windows error " + std::to_string(code);
    // Inserts are filled after trimming and conversion, so the subject's bytes go in unchanged and
    // a period at its end is kept.
    return withInsertsFilled(narrow(reason), subject);
}

}  // namespace quillmar::win32
