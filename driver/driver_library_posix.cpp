// The driver library on Linux: dlopen, symbols by name, the run path.
#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <system_error>

#include "driver_library.h"

namespace quillmar {
namespace {

// dlerror reports the latest failure and clears it, so this must run right after the failed call
// and only once for it.
std::string dlErrorText() {
    const char* text = dlerror();
    return text != nullptr ? text : "unknown error";
}

std::string executableDirectory() {
    std::error_code error;
    // On failure the result is an empty string, which makes bindTamrixDriver skip the directory
    // and go straight to the loader's search.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

}  // namespace

namespace detail {

LibraryLoad loadLibraryFile(const std::string& path) {
    // RTLD_NOW makes an unresolved function fail here, with a reason to show, instead of at its
    // first call.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return {nullptr, "Cannot load the switch driver library " + path + ": " + dlErrorText()};
    }
    return {library, {}};
}

void* libraryEntry(void* library, const DriverEntryPoint& entry) {
    // A string_view promises no terminator, which dlsym needs, hence the temporary string.
    return dlsym(library, std::string(entry.exportName).c_str());
}

std::string libraryFile(void* library) {
    const link_map* map = nullptr;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return {};
    // The name belongs to the loader's record, so it is copied out while the library is still
    // loaded.
    return map->l_name;
}

void unloadLibrary(void* library) {
    dlclose(library);
}

}  // namespace detail

DriverBinding bindTamrixDriver(const std::string& directory) {
    const std::string libraryName(kDriverLibraryName);
    if (!directory.empty()) {
        const std::filesystem::path beside = std::filesystem::path(directory) / libraryName;
        std::error_code error;
        // The error_code form treats a directory that cannot be examined as lacking the library
        // instead of throwing. Once the file exists, its result is final: a failed load does not
        // fall back to the search.
        if (std::filesystem::exists(beside, error)) return bindTamrixDriverFile(beside.string());
    }
    // A bare name makes dlopen search the loader path.
    void* library = dlopen(libraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const std::string where = directory.empty() ? std::string() : " in " + directory + " or";
        return {nullptr,
                "Cannot find the switch driver library " + libraryName + where +
                    " on the system's library search path: " + dlErrorText(),
                {},
                {}};
    }
    return detail::bindLoadedLibrary(library, libraryName);
}

DriverBinding bindTamrixDriver() {
    return bindTamrixDriver(executableDirectory());
}

}  // namespace quillmar
