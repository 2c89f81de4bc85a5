/*
 * Answers one key and name pair from an environment variable; other pairs, or an unset variable,
 * give nullopt.
 */
#include "platform/registry.h"

#include <cstdlib>

namespace quillmar {

std::optional<std::string> EnvironmentRegistry::readLocalMachineString(
    std::string_view key, std::string_view name) const {
    // Compared exactly, case included.
    if (key != "SOFTWARE\\IVI" || name != "IviStandardRootDir") return std::nullopt;
    const char* value = std::getenv(kIviRootEnvironmentVariable);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

}  // namespace quillmar
