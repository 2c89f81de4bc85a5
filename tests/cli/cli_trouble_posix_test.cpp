// The trouble only POSIX can make, for every command it reaches: a link to
// itself, a file without read permission, a full device on stdout, a closed
// pipe. The same rules as cli_trouble_test.cpp.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_trouble.h"
#include "temp_dir.h"

namespace quillmar::testing {
namespace {

namespace fs = std::filesystem;

// A link to itself: no one, root neither, can read it.
TEST(CliTrouble, LinkToItself) {
    TempDir dir;
    const std::string loop = dir.file("loop.ini");
    fs::create_symlink(loop, loop);
    for (const Lines& command : kDatabaseCommands) {
        const Lines arguments = replaced(command, loop, dir.file("out"));
        SCOPED_TRACE(::testing::PrintToString(arguments));
        expectTrouble(runCli(arguments), 2, loop + ": " + std::strerror(ELOOP));
    }
    EXPECT_EQ(listing(dir.path()), Lines{"loop.ini"});
}

// A file without read permission is the same trouble. Root reads any file,
// so under root (as CI runs) the tool runs without the capabilities that let
// it pass over file modes.
TEST(CliTrouble, UnreadableByPermission) {
    TempDir dir;
    const std::string db = dir.write("cards.ini", readBytes(kCards));
    fs::permissions(db, fs::perms::none);
    RunOptions boundByModes;
    boundByModes.boundByFileModes = true;
    for (const Lines& command : kDatabaseCommands) {
        const Lines arguments = replaced(command, db, dir.file("out"));
        SCOPED_TRACE(::testing::PrintToString(arguments));
        expectTrouble(runCli(arguments, boundByModes), 2, db + ": " + std::strerror(EACCES));
    }
}

// A full device on stdout: every output, help and version too, is trouble.
TEST(CliTrouble, OutputToAFullDevice) {
    TempDir dir;
    const std::string full = "write error: " + std::string(std::strerror(ENOSPC));
    const Lines toFullDevice[] = {
        {"--help"},
        {"--version"},
        {"--help-all"},
        {"find", "--help"},
        {"locate"},
        {"locate", "--json"},
        {"list", "--db", kCards},
        {"list", "--db", kCards, "--fields", "card,bandwidth", "--format", "csv"},
        {"show", "40-110-021", "--db", kCards},
        {"show", "40-110-021", "--db", kCards, "--json"},
        {"check", "--db", kCards},
        {"check", "--db", kCards, "--json"},
        {"find", "--db", kCards, "card^=4"},
        {"find", "--db", kCards, "card^=4", "--json"},
        {"find", "--db", kCards, "card^=4", "--format", "jsonl"},
        {"diff", kCards, kOtherCards},
        {"channels", "40-110-021"},
        {"channels", "40-110-021", "--json"},
        {"convert", kCards, dir.file("out.csv"), "--json"},
        {"fit", "--db", kCards, "--voltage", "1V", "--current", "10mA"},
        {"fit", "--db", kCards, "--voltage", "1V", "--current", "10mA", "--json"},
    };
    for (const Lines& arguments : toFullDevice) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        // convert says its file stands written, though its report is lost.
        const std::string written =
            arguments[0] == "convert"
                ? " (" + arguments[2] + " was written; only the report was lost)"
                : "";
        expectTrouble(runCliInShell("/bin/sh", R"(exec "$0" "$@" > /dev/full)", arguments), 2,
                      full + written);
    }

    // convert --json wrote its file before its report met the full device.
    EXPECT_EQ(listing(dir.path()), Lines{"out.csv"});
}

// A closed pipe: silent under the default SIGPIPE, as grep is; with SIGPIPE
// ignored the write fails and that is trouble.
TEST(CliTrouble, ClosedPipe) {
    TempDir dir;
    std::string bytes = "[MODULE_INDEX]\r\n";
    for (int i = 1; i <= 30000; ++i) {
        bytes += std::to_string(i) + "=40-" + std::to_string(100000 + i) + "\r\n";
    }
    const std::string db = dir.write("cards.ini", bytes);
    // bash: PIPESTATUS tells how the tool ended.
    const std::string script =
        R"("$0" "$@" | head -c 1 > /dev/null; echo "status ${PIPESTATUS[0]}" >&2)";
    const RunResult silent = runCliInShell("/bin/bash", script, {"list", "--db", db});
    EXPECT_EQ(silent.err, "status " + std::to_string(128 + SIGPIPE) + "\n");

    const RunResult ignored =
        runCliInShell("/bin/bash", "trap '' PIPE; " + script, {"list", "--db", db});
    EXPECT_EQ(ignored.err,
              "quillmar-cli: write error: " + std::string(std::strerror(EPIPE)) + "\nstatus 2\n");
}

}  // namespace
}  // namespace quillmar::testing
