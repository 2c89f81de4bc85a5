#include <windows.h>
#include <winioctl.h>

#include <clocale>
#include <cstdlib>

#include "platform/win32_support.h"
#include "system_support.h"

namespace quillmar::testing {

const char* const kLocaleVariable = "QUILLMAR_TEST_LOCALE";
// The C runtime opens a console program's streams as text.
const char* const kConsoleLineEnd = "\r\n";

bool systemHasFifos() {
    return false;
}

std::string deviceFile() {
    return "NUL";
}

// Tried on a file of its own in the temporary folder.
bool systemFreesNamesOfOpenFiles() {
    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t name[MAX_PATH + 1] = {};
    if (::GetTempPathW(MAX_PATH + 1, folder) == 0 ||
        ::GetTempFileNameW(folder, L"qmr", 0, name) == 0) {
        return false;
    }
    const HANDLE held =
        ::CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    ::DeleteFileW(name);
    const bool freed = ::GetFileAttributesW(name) == INVALID_FILE_ATTRIBUTES;
    if (held != INVALID_HANDLE_VALUE) ::CloseHandle(held);
    ::DeleteFileW(name);
    return freed;
}

bool systemUsesWindowsPaths() {
    return true;
}

bool systemPassesArgumentBytes() {
    return false;
}

bool systemLimitsFileSize() {
    return false;
}

bool makeFifo(const std::string& /*path*/) {
    return false;
}

// Marked sparse before it grows: NTFS would otherwise reserve the room.
bool makeSparseFile(const std::string& path, std::uint64_t bytes) {
    const HANDLE file = ::CreateFileW(quillmar::win32::widen(path).c_str(), GENERIC_WRITE, 0,
                                      nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD returned = 0;
    LARGE_INTEGER size{};
    size.QuadPart = static_cast<LONGLONG>(bytes);
    const bool sized =
        ::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr) &&
        ::SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
    return ::CloseHandle(file) && sized;
}

void setEnvironmentVariable(const std::string& name, const std::optional<std::string>& value) {
    // The C runtime's copy, which getenv reads; "NAME=" removes the variable.
    ::_putenv((name + "=" + value.value_or("")).c_str());
}

std::optional<std::string> systemCp1252ToUtf8(unsigned char byte) {
    const char in[1] = {static_cast<char>(byte)};
    wchar_t wide[2] = {};
    if (::MultiByteToWideChar(1252, MB_ERR_INVALID_CHARS, in, 1, wide, 2) != 1) return std::nullopt;
    char out[8] = {};
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, wide, 1, out, sizeof out, nullptr, nullptr);
    if (length <= 0) return std::nullopt;
    return std::string(out, static_cast<std::size_t>(length));
}

// mingw's C++ library knows the "C" locale alone: the C runtime's locale
// (which formats and reads numbers for printf and strtod) is the one set.
// Its names are Windows' own ("German_Germany.1252"), and come in
// QUILLMAR_TEST_LOCALE: Wine reads LC_ALL for the host's file names.
bool adoptEnvironmentLocale() {
    const char* wanted = std::getenv("QUILLMAR_TEST_LOCALE");
    return std::setlocale(LC_ALL, wanted != nullptr && *wanted != '\0' ? wanted : "C") != nullptr;
}

FileSizeLimit::FileSizeLimit(unsigned long long /*bytes*/) {}

FileSizeLimit::~FileSizeLimit() = default;

}  // namespace quillmar::testing
