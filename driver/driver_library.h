// Loading a library and finding its entry points: each platform's own
// (driver_library_posix.cpp, driver_library_win32.cpp); the binding on top is
// shared (tamrix_binding.cpp).
#pragma once

#include <string>

#include "driver/tamrix_binding.h"

namespace quillmar::detail {

struct LibraryLoad {
    void* library = nullptr;  // null when loading failed
    std::string error;        // why, naming the file
};

LibraryLoad loadLibraryFile(const std::string& path);
// The address of `entry` in `library`: by its ordinal on Windows, as the
// maker's library is bound, by its name elsewhere; null when it lacks it.
void* libraryEntry(void* library, const DriverEntryPoint& entry);
// The file `library` was loaded from.
std::string libraryFile(void* library);
void unloadLibrary(void* library);

// Binds the five entry points of a loaded library, or unloads it and says
// which one it lacks; `shownName` names it in that message.
DriverBinding bindLoadedLibrary(void* library, const std::string& shownName);

}  // namespace quillmar::detail
