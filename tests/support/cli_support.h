// Running quillmar-cli from the tests: the built tool (QUILLMAR_CLI_PATH) in a
// clean environment, with no IVI root unless a test sets one and the date of
// the fixtures for what it writes.
#pragma once

#include <algorithm>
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

// SOURCE_DATE_EPOCH of 2000-01-01, the date in the fixtures' identification
// sections: convert dates the databases it writes by it.
inline constexpr const char* kFixtureDateEpoch = "946684800";

// quillmar-cli with `arguments`. No IVI root unless `options` sets the
// IVI_STANDARD_ROOT_DIR variable (the last setting counts), so the machine's
// own setting never leaks in; SOURCE_DATE_EPOCH is kFixtureDateEpoch unless
// `options` sets it.
inline RunResult runCli(const std::vector<std::string>& arguments, RunOptions options = {}) {
    options.environment.insert(options.environment.begin(),
                               {"SOURCE_DATE_EPOCH", std::string(kFixtureDateEpoch)});
    std::optional<std::string> root;
    std::erase_if(options.environment, [&root](const auto& variable) {
        if (variable.first != "IVI_STANDARD_ROOT_DIR") return false;
        root = variable.second;
        return true;
    });
    return runWithIviRoot(QUILLMAR_CLI_PATH, arguments, std::move(options), root);
}

// quillmar-cli with `arguments` run by `shell` (/bin/sh or /bin/bash) as
// `script`, in which "$0" is the tool and "$@" the arguments; for
// redirections and pipes, e.g. R"(exec "$0" "$@" > /dev/full)".
inline RunResult runCliInShell(const std::string& shell, const std::string& script,
                               const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"-c", script, QUILLMAR_CLI_PATH};
    all.insert(all.end(), arguments.begin(), arguments.end());
    RunOptions options;
    options.environment.push_back({"IVI_STANDARD_ROOT_DIR", std::nullopt});
    return runProgram(shell, all, options);
}

// Where `actual` first differs from `expected`, with the line there in each,
// or empty when they are the same bytes: a failure message a person can read
// for files too long to print whole.
inline std::string byteDifference(const std::string& actual, const std::string& expected) {
    if (actual == expected) return {};
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    const auto lineAround = [at](const std::string& text) {
        const std::size_t begin = text.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t from = begin == std::string::npos || at == 0 ? 0 : begin + 1;
        return text.substr(from, std::min<std::size_t>(text.find('\n', at) - from, 200));
    };
    const std::size_t line =
        static_cast<std::size_t>(std::count(expected.begin(), expected.begin() + at, '\n')) + 1;
    return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size()) +
           "; first difference at byte " + std::to_string(at) + " (line " + std::to_string(line) +
           "): actual \"" + lineAround(actual) + "\", expected \"" + lineAround(expected) + "\"";
}

inline RunOptions withRoot(const std::string& root) {
    RunOptions options;
    options.environment.push_back({"IVI_STANDARD_ROOT_DIR", root});
    return options;
}

}  // namespace quillmar::testing
