#include "platform/paths.h"

namespace quillmar {

// Windows takes paths in Windows form as they are.
std::string toNativePath(std::string_view path) {
    return std::string(path);
}

}  // namespace quillmar
