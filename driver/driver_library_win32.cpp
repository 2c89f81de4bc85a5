// The driver library on Windows: LoadLibrary, entry points by ordinal as the
// maker's library is bound, and the places that library is installed.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "driver_library.h"
#include "library_image.h"
#include "platform/registry.h"
#include "platform/win32_support.h"

namespace quillmar {
namespace {

std::wstring moduleFile(HMODULE module) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::string executableDirectory() {
    const std::wstring exe = moduleFile(nullptr);
    const auto slash = exe.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::string() : win32::narrow(exe.substr(0, slash));
}

std::string joined(const std::string& directory, std::string_view name) {
    if (directory.empty() || directory.back() == '\\' || directory.back() == '/') {
        return directory + std::string(name);
    }
    return directory + "\\" + std::string(name);
}

bool isFile(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(win32::widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The library in the system folder or a folder of PATH, where the maker's
// installer puts its Bin folder; empty when none holds it. The program's own
// folder and the working folder are left out on purpose: there the simulated
// library would hide the maker's.
std::string onSystemSearchPath(std::string_view name) {
    std::wstring folders(MAX_PATH, L'\0');
    folders.resize(::GetSystemDirectoryW(folders.data(), static_cast<UINT>(folders.size())));
    const DWORD pathLength = ::GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (pathLength > 0) {
        std::wstring path(pathLength, L'\0');
        path.resize(::GetEnvironmentVariableW(L"PATH", path.data(), pathLength));
        folders += L";" + path;
    }
    const std::wstring wideName = win32::widen(name);
    std::wstring found(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::SearchPathW(folders.c_str(), wideName.c_str(), nullptr,
                                           static_cast<DWORD>(found.size()), found.data(), nullptr);
        if (length == 0) return {};
        if (length < found.size()) {
            found.resize(length);
            return win32::narrow(found);
        }
        found.resize(length);
    }
}

// The pointer width the PE header of the file at `path` names; 0 when it
// cannot be read or is no PE image (loading it then says why).
int imageBitsOfFile(const std::string& path) {
    const HANDLE file = ::CreateFileW(win32::widen(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    // The PE header follows the DOS stub, within the first few hundred bytes
    // of any library a linker writes; further than this is taken as no image.
    constexpr std::size_t kLongestHead = std::size_t{64} * 1024;
    std::vector<std::uint8_t> head(kLongestHead);
    DWORD read = 0;
    const BOOL ok = ::ReadFile(file, head.data(), static_cast<DWORD>(head.size()), &read, nullptr);
    ::CloseHandle(file);
    if (!ok) return 0;
    head.resize(read);
    return detail::peImageBits(head);
}

}  // namespace

namespace detail {

LibraryLoad loadLibraryFile(const std::string& path) {
    if (const int bits = imageBitsOfFile(path); bits != 0 && bits != win32::kProgramBits) {
        return {nullptr, widthMismatchMessage(path, bits, win32::kProgramBits)};
    }
    // The altered search path finds what the library needs beside it.
    const HMODULE library =
        ::LoadLibraryExW(win32::widen(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (library == nullptr) {
        return {nullptr, "Cannot load the switch driver library " + path + ": " +
                             win32::errorReason(::GetLastError(), path)};
    }
    return {reinterpret_cast<void*>(library), {}};
}

void* libraryEntry(void* library, const DriverEntryPoint& entry) {
    const FARPROC address =
        ::GetProcAddress(static_cast<HMODULE>(library), MAKEINTRESOURCEA(entry.ordinal));
    return reinterpret_cast<void*>(address);
}

std::string libraryFile(void* library) {
    return win32::narrow(moduleFile(static_cast<HMODULE>(library)));
}

void unloadLibrary(void* library) {
    ::FreeLibrary(static_cast<HMODULE>(library));
}

}  // namespace detail

DriverBinding bindTamrixDriver(const std::string& directory) {
    if (!directory.empty()) {
        const std::string beside = joined(directory, kDriverLibraryName);
        if (isFile(beside)) return bindTamrixDriverFile(beside);
    }
    const std::string found = onSystemSearchPath(kDriverLibraryName);
    if (!found.empty()) return bindTamrixDriverFile(found);
    const std::string where = directory.empty() ? std::string() : " in " + directory + " or";
    return {nullptr,
            "Cannot find the switch driver library " + std::string(kDriverLibraryName) + where +
                " on the system's library search path.",
            {}};
}

DriverBinding bindTamrixDriver() {
    std::string places;
    if (const auto root =
            systemRegistry().readLocalMachineString("SOFTWARE\\IVI", "IviStandardRootDir")) {
        const std::string bin = joined(*root, "Bin");
        const std::string installed = joined(bin, kDriverLibraryName);
        if (isFile(installed)) return bindTamrixDriverFile(installed);
        places = bin + ", ";
    }
    const std::string found = onSystemSearchPath(kDriverLibraryName);
    if (!found.empty()) return bindTamrixDriverFile(found);
    const std::string simulator = joined(executableDirectory(), kDriverLibraryName);
    if (isFile(simulator)) return bindTamrixDriverFile(simulator);
    return {nullptr,
            "Cannot find the switch driver library " + std::string(kDriverLibraryName) + " in " +
                places + "the system's library search path or " + executableDirectory() + ".",
            {}};
}

}  // namespace quillmar
