// Binding of the switch driver library "tamrix32" at run time.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/switch_driver.h"

namespace quillmar {

// The five entry points: the export ordinal by which the maker's Windows
// library is bound, and the exported name by which the Linux library is.
enum class DriverRole { InitWithOptions, GetAttributeViInt32, GetChannelName, ErrorMessage, Close };

struct DriverEntryPoint {
    DriverRole role;
    int ordinal;
    std::string_view exportName;
};

inline constexpr std::array<DriverEntryPoint, 5> kDriverEntryPoints{{
    {DriverRole::InitWithOptions, 2, "tamrix_InitWithOptions"},
    {DriverRole::GetAttributeViInt32, 22, "tamrix_GetAttributeViInt32"},
    {DriverRole::GetChannelName, 47, "tamrix_GetChannelName"},
    {DriverRole::ErrorMessage, 17, "tamrix_error_message"},
    {DriverRole::Close, 3, "tamrix_close"},
}};

// The file name of the library on this platform ("tamrix32.dll" on Windows,
// "libtamrix32.so" elsewhere), as the build names it.
inline constexpr std::string_view kDriverLibraryName = QUILLMAR_DRIVER_LIBRARY_NAME;

struct DriverBinding {
    std::unique_ptr<SwitchDriver> driver;  // null when binding failed
    std::string error;                     // why, naming the library; empty on success
    std::string file;                      // the library file bound, when known
    // Libraries of the other width found on the search path and passed over
    // (Windows), each as "FILE (a 32-bit library)".
    std::vector<std::string> passedOver;
};

// Binds the library from `directory` ("<directory>/<kDriverLibraryName>") when
// it is there, otherwise through the system's library search path (on Linux
// LD_LIBRARY_PATH, the loader cache, ...; on Windows the system folder and
// PATH). The driver keeps the library loaded while it lives. Errors name the
// library and say what failed: not found anywhere, not loadable, or lacking
// an entry point.
DriverBinding bindTamrixDriver(const std::string& directory);

// The library the programs bind when they start. On Windows the maker's
// library where it is installed: the Bin folder of the IVI root this width's
// registry view names, then of the root the other view names (a library of
// the wrong width there is refused, naming the quillmar to install), then the
// system folder and the folders of PATH (where one of the wrong width is
// passed over), and last the simulated one beside the program; each by its
// full path. On Linux, where only the simulated one exists,
// bindTamrixDriver(the directory of the running executable).
DriverBinding bindTamrixDriver();

// Binds the library file at `path` and nothing else.
DriverBinding bindTamrixDriverFile(const std::string& path);

}  // namespace quillmar
