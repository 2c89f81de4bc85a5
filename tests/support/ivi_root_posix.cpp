/*
 * Passes the IVI root by environment variable: in this process while a scope lives, or through one
 * run's options.
 */
#include "run_program.h"
#include "system_support.h"

namespace quillmar::testing {

const char* const kIviRootPlace = "IVI_STANDARD_ROOT_DIR";

IviRootScope::IviRootScope(const std::optional<std::string>& root) {
    setEnvironmentVariable("IVI_STANDARD_ROOT_DIR", root);
}

// Unsets the variable; a value from before the scope is not restored.
IviRootScope::~IviRootScope() {
    setEnvironmentVariable("IVI_STANDARD_ROOT_DIR", std::nullopt);
}

RunResult runWithIviRoot(const std::string& program, const std::vector<std::string>& arguments,
                         RunOptions options, const std::optional<std::string>& root) {
    // Added last, so it overrides a root the caller's `options` already set.
    options.environment.push_back({"IVI_STANDARD_ROOT_DIR", root});
    return runProgram(program, arguments, options);
}

}  // namespace quillmar::testing
