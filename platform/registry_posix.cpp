/*
 * Makes the environment-backed registry the system's: one object, built on the first call.
 */
#include "platform/registry.h"

namespace quillmar {

const IviRootSetting kIviRootSetting = {"Environment", kIviRootEnvironmentVariable, "/"};

const Registry& systemRegistry() {
    static const EnvironmentRegistry registry;
    return registry;
}

}  // namespace quillmar
