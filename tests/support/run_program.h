// Runs a program as a child process and collects what it did: stdout, stderr
// and how it ended, each apart. On Windows, where a console program ends its
// lines with CR LF, stdout and stderr arrive with LF alone, as on Linux
// (RunOptions::plainLineEnds). A child that outlives its time limit is killed,
// so a hang fails the test instead of blocking the suite.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace quillmar::testing {

struct RunOptions {
    // Environment changes on top of this process's environment: a value sets
    // the variable, nullopt removes it.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    std::string workingDirectory;  // empty: this process's
    std::chrono::milliseconds timeout{30'000};
    // When set, the child's file size limit (RLIMIT_FSIZE), with SIGXFSZ
    // ignored: a write beyond it then fails with EFBIG, as on a full disk.
    // POSIX only (see kNoFileSizeLimit): Windows refuses to run with one.
    std::optional<std::uint64_t> fileSizeLimit;
    // Windows: stdout and stderr arrive with LF alone, as on Linux; false
    // keeps the CR LF line ends a console program prints there.
    bool plainLineEnds = true;
    // When set and this process runs as root, the child runs without the
    // capabilities that let root pass over file modes, so a file's mode binds
    // it as it binds any user; it stays root, so it still reaches every file
    // of the build, wherever that lies. POSIX only: Windows ignores it.
    bool boundByFileModes = false;
};

struct RunResult {
    std::string out;
    std::string err;
    int exitCode = -1;  // the exit status; -1 when the child did not exit
    int signal = 0;     // the signal that ended the child, or 0 (always 0 on Windows)
    bool timedOut = false;

    // stdout or stderr split at "\n" (a final line end adds no empty line).
    static std::vector<std::string> lines(const std::string& text);
    // The last of those lines; empty when there is none.
    static std::string lastLine(const std::string& text);
};

RunResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const RunOptions& options = {});

// Runs `program` with the IVI root `root` (nullopt: none) kept where this
// platform keeps it: the IVI_STANDARD_ROOT_DIR variable on Linux, the
// registry on Windows (ivi_root_*.cpp).
RunResult runWithIviRoot(const std::string& program, const std::vector<std::string>& arguments,
                         RunOptions options, const std::optional<std::string>& root);

// How the child ended, as PrintTo shows it: "exit 1", with the signal on
// Linux and the exit code in hex (an exception code after a crash) on Windows.
std::string howItEnded(const RunResult& result);

// GoogleTest prints a result this way when an expectation on it fails.
void PrintTo(const RunResult& result, std::ostream* os);

}  // namespace quillmar::testing
