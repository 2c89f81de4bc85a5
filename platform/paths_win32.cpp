#include "platform/paths.h"

namespace quillmar {

// Windows takes its own paths as they are.
std::string verbatimPath(std::string_view native) {
    return std::string(native);
}

// Windows takes paths in Windows form as they are.
std::string toNativePath(std::string_view path) {
    return std::string(path);
}

}  // namespace quillmar
