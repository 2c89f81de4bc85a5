// Running quillmar-cli from the tests: the built tool (QUILLMAR_CLI_PATH) in a
// clean environment, with no IVI root unless a test sets one.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "run_program.h"

namespace quillmar::testing {

inline const std::string kSampleRoot = QUILLMAR_SAMPLE_DIR;
inline const std::string kSampleDatabase = kSampleRoot + "/Drivers/tamrix/tamrix.ini";

inline std::string dataPath(const std::string& name) {
    return std::string(QUILLMAR_TEST_DATA_DIR) + "/" + name;
}

// quillmar-cli with `arguments`. No IVI root unless `options` sets the
// IVI_STANDARD_ROOT_DIR variable (the last setting counts), so the machine's
// own setting never leaks in.
inline RunResult runCli(const std::vector<std::string>& arguments, RunOptions options = {}) {
    std::optional<std::string> root;
    std::erase_if(options.environment, [&root](const auto& variable) {
        if (variable.first != "IVI_STANDARD_ROOT_DIR") return false;
        root = variable.second;
        return true;
    });
    return runWithIviRoot(QUILLMAR_CLI_PATH, arguments, std::move(options), root);
}

inline RunOptions withRoot(const std::string& root) {
    RunOptions options;
    options.environment.push_back({"IVI_STANDARD_ROOT_DIR", root});
    return options;
}

}  // namespace quillmar::testing
