// Read access to the registry's local-machine hive, behind a small interface:
// Windows reads the real registry; on Linux the one value quillmar reads,
// SOFTWARE\IVI\IviStandardRootDir, comes from IVI_STANDARD_ROOT_DIR.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillmar {

class Registry {
public:
    virtual ~Registry() = default;
    // The string value `name` of local-machine key `key`; nullopt when the key
    // cannot be opened or the value cannot be read.
    virtual std::optional<std::string> readLocalMachineString(std::string_view key,
                                                              std::string_view name) const = 0;
};

// Maps SOFTWARE\IVI\IviStandardRootDir to the environment variable
// IVI_STANDARD_ROOT_DIR: unset means the key cannot be opened.
class EnvironmentRegistry : public Registry {
public:
    std::optional<std::string> readLocalMachineString(std::string_view key,
                                                      std::string_view name) const override;
};

inline constexpr const char* kIviRootEnvironmentVariable = "IVI_STANDARD_ROOT_DIR";

// Where a user of this platform names the IVI root, as messages and help put
// it: the environment variable here, the registry value on Windows.
struct IviRootSetting {
    const char* heading;    // "Environment", "Registry"
    const char* name;       // what to set
    const char* unsetRoot;  // the root when it is not set, in this platform's form
};
extern const IviRootSetting kIviRootSetting;

// The registry of this platform: the real one on Windows, an
// EnvironmentRegistry elsewhere.
const Registry& systemRegistry();

}  // namespace quillmar
