// Running quillmar-cli from the tests: the built tool, a clean environment
// (no IVI root unless a test sets one), and the files a run leaves behind.
#pragma once

#include <algorithm>
#include <filesystem>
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

// The names in `directory`, sorted: what a run wrote shows up here.
inline std::vector<std::string> listing(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace quillmar::testing
