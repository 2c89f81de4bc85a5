#pragma once

#include <string>
#include <string_view>

namespace quillmar {

// Maps a path in Windows form to the native one: on Linux every "\" becomes "/"
// and a leading drive letter with its colon ("C:") becomes the root.
std::string toNativePath(std::string_view path);

}  // namespace quillmar
