// Running quillmar-cli from the tests: the built tool (QUILLMAR_CLI_PATH) in a
// clean environment, with no IVI root unless a test sets one.
#pragma once

#include <string>
#include <vector>

#include "run_program.h"

namespace quillmar::testing {

inline const std::string kSampleRoot = QUILLMAR_SAMPLE_DIR;
inline const std::string kSampleDatabase = kSampleRoot + "/Drivers/tamrix/tamrix.ini";

inline std::string dataPath(const std::string& name) {
    return std::string(QUILLMAR_TEST_DATA_DIR) + "/" + name;
}

// quillmar-cli with `arguments`. The IVI root variable is removed first, so
// the machine's own setting never leaks in; `options` may set it again.
inline RunResult runCli(const std::vector<std::string>& arguments, RunOptions options = {}) {
    options.environment.insert(options.environment.begin(),
                               {"IVI_STANDARD_ROOT_DIR", std::nullopt});
    return runProgram(QUILLMAR_CLI_PATH, arguments, options);
}

inline RunOptions withRoot(const std::string& root) {
    RunOptions options;
    options.environment.push_back({"IVI_STANDARD_ROOT_DIR", root});
    return options;
}

}  // namespace quillmar::testing
