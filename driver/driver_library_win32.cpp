// The driver library on Windows: LoadLibrary, entry points by ordinal as the
// maker's library is bound, and the places that library is installed.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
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

// The system folder and the folders of PATH, in the order Windows searches
// them, where the maker's installer may put its Bin folder. The program's own
// folder and the working folder are left out on purpose: there the simulated
// library would hide the maker's.
std::vector<std::string> systemSearchFolders() {
    std::vector<std::string> folders;
    std::wstring system(MAX_PATH, L'\0');
    system.resize(::GetSystemDirectoryW(system.data(), static_cast<UINT>(system.size())));
    if (!system.empty()) folders.push_back(win32::narrow(system));
    const DWORD pathLength = ::GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (pathLength == 0) return folders;
    std::wstring path(pathLength, L'\0');
    path.resize(::GetEnvironmentVariableW(L"PATH", path.data(), pathLength));
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find(L';', start), path.size());
        std::wstring folder = path.substr(start, end - start);
        // A quoted entry is a folder whose name holds a semicolon.
        if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"') {
            folder = folder.substr(1, folder.size() - 2);
        }
        if (!folder.empty()) folders.push_back(win32::narrow(folder));
        start = end + 1;
    }
    return folders;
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

std::optional<std::string> readIviRoot() {
    return systemRegistry().readLocalMachineString("SOFTWARE\\IVI", "IviStandardRootDir");
}

std::optional<std::string> readIviRootOfOtherWidth() {
    return win32::readLocalMachineStringOfOtherWidth("SOFTWARE\\IVI", "IviStandardRootDir");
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
    for (const std::string& folder : systemSearchFolders()) {
        const std::string candidate = joined(folder, kDriverLibraryName);
        if (isFile(candidate)) return bindTamrixDriverFile(candidate);
    }
    const std::string where = directory.empty() ? std::string() : " in " + directory + " or";
    return {nullptr,
            "Cannot find the switch driver library " + std::string(kDriverLibraryName) + where +
                " on the system's library search path.",
            {},
            {}};
}

DriverBinding bindTamrixDriver() {
    std::string places;
    // The maker's installer sets the root in the registry view of its own
    // width: a 32-bit driver's root is seen by 32-bit programs only. A library
    // of the other width there is the maker's, and refused with what to install.
    for (const bool otherView : {false, true}) {
        const auto root = otherView ? readIviRootOfOtherWidth() : readIviRoot();
        if (!root) continue;
        const std::string bin = joined(*root, "Bin");
        const std::string installed = joined(bin, kDriverLibraryName);
        if (isFile(installed)) return bindTamrixDriverFile(installed);
        if (places.find(bin + ", ") == std::string::npos) places += bin + ", ";
    }
    // Both widths of quillmar may be installed, and a PATH entry may name the
    // other's folder: a library of the wrong width on the search path is
    // passed over rather than taken for the maker's.
    std::vector<std::string> passedOver;
    for (const std::string& folder : systemSearchFolders()) {
        const std::string candidate = joined(folder, kDriverLibraryName);
        if (!isFile(candidate)) continue;
        if (const int bits = imageBitsOfFile(candidate); bits != 0 && bits != win32::kProgramBits) {
            passedOver.push_back(candidate + " (a " + std::to_string(bits) + "-bit library)");
            continue;
        }
        DriverBinding binding = bindTamrixDriverFile(candidate);
        binding.passedOver = std::move(passedOver);
        return binding;
    }
    const std::string simulator = joined(executableDirectory(), kDriverLibraryName);
    DriverBinding binding =
        isFile(simulator) ? bindTamrixDriverFile(simulator)
                          : DriverBinding{nullptr,
                                          "Cannot find the switch driver library " +
                                              std::string(kDriverLibraryName) + " in " + places +
                                              "the system's library search path or " +
                                              executableDirectory() + ".",
                                          {},
                                          {}};
    binding.passedOver = std::move(passedOver);
    return binding;
}

}  // namespace quillmar
