// The attacks on the writing commands that only POSIX can make: a stale
// temporary file of a run with the same process id (as in a container), a
// link planted at the intermediate file or at OUT, read-only files and
// folders. The rules of cli_attacks_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_trouble.h"
#include "temp_dir.h"

namespace quillmar::testing {
namespace {

namespace fs = std::filesystem;

// Each command that writes OUT from kCards.
const Lines kWritingCommands[] = {
    {"convert", kCards, "OUT.csv"},
    {"convert", kCards, "OUT.ini"},
    {"export", "40-110-021", "OUT.csv"},
};

std::string outOf(const Lines& arguments) {
    return arguments[2];
}

// A process id is the same on every run in a fresh container: a temporary
// file left by a killed run (the shell plants it under the id the tool then
// runs with) must not block the save.
TEST(CliAttacks, StaleTemporaryFileDoesNotBlock) {
    for (const Lines& command : kWritingCommands) {
        TempDir dir;
        const Lines arguments = replaced(command, "", dir.file("out"));
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const std::string out = outOf(arguments);
        const RunResult result = runCliInShell(
            "/bin/sh", R"(for n in 0 1 2; do echo stale > "$3.tmp-$$-$n"; done; exec "$0" "$@")",
            arguments);
        EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
        EXPECT_NE(readBytes(out), "");
        // The stale files are not ours to judge: they stay as they were.
        for (const auto& name : listing(dir.path())) {
            if (name.find(".tmp-") != std::string::npos) {
                EXPECT_EQ(readBytes(dir.file(name)), "stale\n") << name;
            }
        }
    }
}

// What a run killed outright (SIGKILL cannot be caught) left is cleared by
// the next save once it is ten minutes old; a fresh one may be a save under
// way, and anything not named as ours is not ours.
TEST(CliAttacks, StaleTemporaryFilesAreCleared) {
    TempDir dir;
    const std::string out = dir.write("out.csv", "old\n");
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const Lines stale = {"out.csv.tmp-4711-0123456789abcdef", "out.csv.tmp-1-0"};
    const Lines kept = {
        "out.csv.tmp-4711-0123456789abcdeg", "out.csv.tmp-x-1",   "out.csv.tmp-12-",
        "out.csv.tmp-12-0123456789abcdef0",  "other.csv.tmp-1-0", "out.csv.tmp-5-5"};
    for (const std::string& name : stale) dir.write(name, "left\n");
    for (const std::string& name : kept) dir.write(name, "left\n");
    for (const std::string& name : stale) fs::last_write_time(dir.file(name), hourAgo);
    // All old but the last, which is fresh.
    for (std::size_t i = 0; i + 1 < kept.size(); ++i)
        fs::last_write_time(dir.file(kept[i]), hourAgo);
    fs::create_directory(dir.file("out.csv.tmp-6-6"));
    const RunResult result = runCli({"convert", kCards, out});
    EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
    Lines expected = kept;
    expected.push_back("out.csv");
    expected.push_back("out.csv.tmp-6-6");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listing(dir.path()), expected);
}

// A link planted at the intermediate file's name is replaced, never
// followed: the file it names keeps its bytes.
TEST(CliAttacks, LinkAtTheIntermediateFileIsNotFollowed) {
    TempDir dir;
    const std::string victim = dir.write("victim.txt", "victim\n");
    fs::create_symlink(victim, dir.file("out.inix"));
    const RunResult result = runCli({"convert", kCards, dir.file("out.ini")});
    EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
    EXPECT_EQ(readBytes(victim), "victim\n");
    EXPECT_EQ(readBytes(dir.file("out.ini")), readBytes(kCards));
    EXPECT_FALSE(fs::is_symlink(dir.file("out.inix")));
}

// A failed save leaves nothing of ours beside OUT: not the intermediate file
// of a database (it was 728 KB beside a directory), not a temporary file.
TEST(CliAttacks, FailedSaveLeavesNothingBehind) {
    for (const Lines& command : kWritingCommands) {
        TempDir dir;
        const Lines arguments = replaced(command, "", dir.file("out"));
        SCOPED_TRACE(::testing::PrintToString(arguments));
        fs::create_directory(outOf(arguments));
        const Lines files = listing(dir.path());
        const RunResult result = runCli(arguments);
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(result);
        EXPECT_EQ(listing(dir.path()), files);
    }
}

// A link at OUT is kept and the file it names written; a link that leads
// nowhere (to a missing file, or to itself) is refused, not replaced by a file.
TEST(CliAttacks, LinkAtOutput) {
    for (const Lines& command : kWritingCommands) {
        const std::string extension = command[2].substr(3);
        SCOPED_TRACE(::testing::PrintToString(command));
        {
            TempDir dir;
            const std::string target = dir.write("target" + extension, "old\n");
            const std::string link = dir.file("link" + extension);
            fs::create_symlink(target, link);
            const RunResult result = runCli(replaced(command, "", dir.file("link")));
            EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_NE(readBytes(target), "old\n");
        }
        for (const bool loop : {false, true}) {
            TempDir dir;
            const std::string link = dir.file("link" + extension);
            fs::create_symlink(loop ? link : dir.file("missing" + extension), link);
            const Lines files = listing(dir.path());
            const RunResult result = runCli(replaced(command, "", dir.file("link")));
            expectTrouble(result, 2,
                          link + ": write error: a symbolic link that leads nowhere (" +
                              std::strerror(loop ? ELOOP : ENOENT) +
                              "); write its target or remove the link");
            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_EQ(listing(dir.path()), files);
        }
    }
}

// A read-only file is refused, as Windows refuses it, and so is a file in a
// read-only folder, which the message says is the folder's doing. Root
// passes over file modes, so the tool runs bound by them.
TEST(CliAttacks, ReadOnlyTargetsRefused) {
    RunOptions boundByModes;
    boundByModes.boundByFileModes = true;
    for (const Lines& command : kWritingCommands) {
        SCOPED_TRACE(::testing::PrintToString(command));
        {
            TempDir dir;
            const Lines arguments = replaced(command, "", dir.file("out"));
            const std::string out =
                dir.write(fs::path(outOf(arguments)).filename().string(), "old\n");
            fs::permissions(out,
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            expectTrouble(runCli(arguments, boundByModes), 2,
                          out + ": write error: the file is read-only");
            EXPECT_EQ(readBytes(out), "old\n");
            EXPECT_EQ(listing(dir.path()).size(), 1u);
        }
        {
            TempDir dir;
            const std::string folder = dir.file("folder");
            fs::create_directory(folder);
            const Lines arguments = replaced(command, "", folder + "/out");
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
            expectTrouble(runCli(arguments, boundByModes), 2,
                          outOf(arguments) + ": write error: the folder " + folder +
                              " cannot be written to (" + std::strerror(EACCES) + ")");
            fs::permissions(folder, fs::perms::owner_all);
            EXPECT_EQ(listing(folder), Lines{});
        }
    }
}

// On Linux a path typed on the command line is a Linux path: "q:x.csv" is a
// file in the current folder (it was /x.csv), "sub\\x.csv" a name holding a
// backslash (it was sub/x.csv), for every command alike.
TEST(CliAttacks, WindowsLookingPathsAreLinuxPaths) {
    TempDir dir;
    fs::create_directory(dir.file("sub"));
    dir.write("k:db.ini", readBytes(kCards));
    dir.write("sub\\db.ini", readBytes(kCards));
    RunOptions here;
    here.workingDirectory = textOf(dir.path());
    const struct {
        Lines arguments;
        Lines written;
    } cases[] = {
        {{"convert", kCards, "q:x.csv"}, {"q:x.csv"}},
        {{"convert", kCards, "sub\\x.csv"}, {"sub\\x.csv"}},
        {{"convert", kCards, "q:x.ini"}, {"q:x.ini", "q:x.inix"}},
        {{"convert", "k:db.ini", "sub\\y.ini"}, {"sub\\y.ini", "sub\\y.inix"}},
        {{"export", "40-110-021", "q:e.csv", "--db", "k:db.ini"}, {"q:e.csv"}},
        {{"list", "--db", "k:db.ini"}, {}},
        {{"check", "--db", "sub\\db.ini"}, {}},
        {{"diff", "k:db.ini", "sub\\db.ini"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const Lines before = listing(dir.path());
        const RunResult result = runCli(c.arguments, here);
        EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
        Lines expected = before;
        for (const std::string& name : c.written) {
            if (std::find(expected.begin(), expected.end(), name) == expected.end()) {
                expected.push_back(name);
            }
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listing(dir.path()), expected);
        EXPECT_EQ(listing(dir.file("sub")), Lines{});
    }
}

// --db - takes at most what a database may be, and says so past it: an
// endless stream filled $TMPDIR. The bound is lowered here through the
// tool's test seam; the help names the real one.
TEST(CliAttacks, StandardInputIsBounded) {
    const std::string bounded = R"(QUILLMAR_TEST_STDIN_LIMIT=100000 exec "$0" "$@" < )";
    expectTrouble(runCliInShell("/bin/sh", bounded + "/dev/zero", {"list", "--db", "-"}), 2,
                  "-: standard input holds more than 100000 bytes, the most --db - takes; save "
                  "it as a file and pass --db FILE");
    const RunResult within = runCliInShell(
        "/bin/sh", R"(f=$1; shift; QUILLMAR_TEST_STDIN_LIMIT=100000 exec "$0" "$@" < "$f")",
        {kCards, "list", "--db", "-"});
    EXPECT_EQ(within.exitCode, 0) << ::testing::PrintToString(within);
    EXPECT_EQ(RunResult::lines(within.out).size(), 6u);
    EXPECT_NE(runCli({"list", "--help"}).out.find("--db - reads standard input (at most\n  2 GiB)"),
              std::string::npos);
}

}  // namespace
}  // namespace quillmar::testing
