/*
 * Maps Windows-form paths to POSIX ones by replacing a drive with the root and turning backslashes
 * into slashes, while a prefix marks native paths to pass through unchanged.
 */
#include "platform/paths.h"

namespace quillmar {

namespace {
constexpr std::string_view kVerbatim = "\\\\?\\";
}  // namespace

std::string verbatimPath(std::string_view native) {
    return std::string(kVerbatim) + std::string(native);
}

std::string toNativePath(std::string_view path) {
    // Checked before any rewriting, so a native name holding backslashes survives intact.
    if (path.starts_with(kVerbatim)) return std::string(path.substr(kVerbatim.size()));
    std::string native(path);
    const bool hasDrive =
        native.size() >= 2 && native[1] == ':' &&
        ((native[0] >= 'A' && native[0] <= 'Z') || (native[0] >= 'a' && native[0] <= 'z'));
    if (hasDrive) native.replace(0, 2, "/");
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    // "C:\x" became "//x": one root is enough.
    if (hasDrive && native.size() >= 2 && native[1] == '/') native.erase(0, 1);
    return native;
}

}  // namespace quillmar
