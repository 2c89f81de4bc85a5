#include "platform/registry.h"

namespace quillmar {

const Registry& systemRegistry() {
    static const EnvironmentRegistry registry;
    return registry;
}

}  // namespace quillmar
