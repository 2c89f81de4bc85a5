// Binding of the switch driver library "tamrix32" at run time.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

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

inline constexpr std::string_view kDriverLibraryName = "libtamrix32.so";

struct DriverBinding {
    std::unique_ptr<SwitchDriver> driver;  // null when binding failed
    std::string error;                     // why, naming the library; empty on success
};

// Binds the library from `directory` ("<directory>/libtamrix32.so") when it is
// there, otherwise through the system loader path (LD_LIBRARY_PATH, the
// loader cache, ...). The driver keeps the library loaded while it lives.
// Errors name the library and say what failed: not found anywhere, not
// loadable, or lacking an entry point.
DriverBinding bindTamrixDriver(const std::string& directory);

// bindTamrixDriver(the directory of the running executable), the way the
// programs bind it when they start.
DriverBinding bindTamrixDriver();

// Binds the library file at `path` and nothing else.
DriverBinding bindTamrixDriverFile(const std::string& path);

}  // namespace quillmar
