// Every command against each kind of trouble, as a script gating on the tool
// meets it: the exit status (2 trouble, 1 not found), exactly one line on
// stderr naming the file as typed, and nothing on stdout.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_support.h"
#include "temp_dir.h"

namespace quillmar::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const std::string kCards = dataPath("cli_cards.ini");
const std::string kOtherCards = dataPath("find_cards.ini");

// Each command that reads a database, "DB" standing for it.
const Lines kDatabaseCommands[] = {
    {"list", "--db", "DB"},
    {"list", "--db", "DB", "--json"},
    {"show", "40-110-021", "--db", "DB"},
    {"show", "40-110-021", "--db", "DB", "--format", "tsv"},
    {"check", "--db", "DB"},
    {"check", "--db", "DB", "--json"},
    {"find", "--db", "DB", "card^=40-"},
    {"find", "--db", "DB", "card^=40-", "--format", "jsonl"},
    {"diff", "DB", kCards},
    {"diff", kCards, "DB", "--json"},
    {"channels", "40-110-021", "--db", "DB"},
    {"export", "40-110-021", "OUT", "--db", "DB"},
    {"convert", "DB", "OUT.csv"},
    {"convert", "DB", "OUT.ini"},
};

Lines replaced(const Lines& arguments, const std::string& db, const std::string& out) {
    Lines result;
    for (const std::string& argument : arguments) {
        if (argument == "DB") {
            result.push_back(db);
        } else if (argument.rfind("OUT", 0) == 0) {
            result.push_back(out + argument.substr(3));
        } else {
            result.push_back(argument);
        }
    }
    return result;
}

void expectTrouble(const RunResult& result, int exitCode, const std::string& line) {
    EXPECT_EQ(result.exitCode, exitCode) << ::testing::PrintToString(result);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "quillmar-cli: " + line + "\n");
}

struct BadDatabase {
    const char* kind;
    std::string path;  // as typed
    std::string reason;
};

TEST(CliTrouble, EveryCommandRefusesABadDatabase) {
    TempDir dir;
    const std::string loop = dir.file("loop.ini");
    fs::create_symlink(loop, loop);  // a link to itself: no one, root neither, can read it
    fs::create_directory(dir.file("folder.ini"));
    const BadDatabase databases[] = {
        {"missing", dir.file("none.ini"), "No such file or directory"},
        {"unreadable", loop, std::strerror(ELOOP)},
        {"directory", dir.file("folder.ini"), "Is a directory"},
        {"not_a_database", dir.write("notes.ini", "These are notes.\n[x]\nwho=me\n"),
         "not a card database (no MODULE_INDEX section and no card section)"},
        {"below_a_file", dir.write("plain.txt", "x") + "/cards.ini", std::strerror(ENOTDIR)},
    };
    for (const BadDatabase& database : databases) {
        SCOPED_TRACE(database.kind);
        for (const Lines& command : kDatabaseCommands) {
            const Lines arguments = replaced(command, database.path, dir.file("out"));
            SCOPED_TRACE(::testing::PrintToString(arguments));
            expectTrouble(runCli(arguments), 2, database.path + ": " + database.reason);
        }
    }
    EXPECT_EQ(listing(dir.path()), (Lines{"folder.ini", "loop.ini", "notes.ini", "plain.txt"}));
}

// A file without read permission is the same trouble; root reads any file,
// so the case needs an ordinary user.
TEST(CliTrouble, UnreadableByPermission) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000";
    TempDir dir;
    const std::string db = dir.write("cards.ini", readBytes(kCards));
    fs::permissions(db, fs::perms::none);
    for (const Lines& command : kDatabaseCommands) {
        const Lines arguments = replaced(command, db, dir.file("out"));
        SCOPED_TRACE(::testing::PrintToString(arguments));
        expectTrouble(runCli(arguments), 2, db + ": " + std::strerror(EACCES));
    }
}

// The located database, missing: the message says how to point elsewhere.
TEST(CliTrouble, LocatedDatabaseMissingNamesTheFix) {
    TempDir dir;
    const std::string located = dir.file("Drivers/tamrix/tamrix.ini");
    for (const Lines& arguments :
         {Lines{"list"}, Lines{"show", "40-1"}, Lines{"check"}, Lines{"find", "card~4"}}) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const RunResult result = runCli(arguments, withRoot(dir.path().string()));
        expectTrouble(
            result, 2,
            located + ": No such file or directory; set IVI_STANDARD_ROOT_DIR or pass --db FILE");
    }
}

// Output that cannot be written: a full device on stdout, a folder that is
// not there or is a file for OUT. The file named is the one asked for.
TEST(CliTrouble, OutputThatCannotBeWritten) {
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
    };
    for (const Lines& arguments : toFullDevice) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        expectTrouble(runCliInShell("/bin/sh", R"(exec "$0" "$@" > /dev/full)", arguments), 2,
                      full);
    }

    const std::string file = dir.write("file.txt", "x");
    const struct {
        std::string out;
        std::string reason;
    } folders[] = {
        {dir.file("missing/out"), std::strerror(ENOENT)},
        {file + "/out", std::strerror(ENOTDIR)},
    };
    for (const auto& folder : folders) {
        for (const Lines& command :
             {Lines{"convert", kCards, "OUT.csv"}, Lines{"convert", kCards, "OUT.ini"},
              Lines{"export", "40-110-021", "OUT.csv"}}) {
            const Lines arguments = replaced(command, "", folder.out);
            SCOPED_TRACE(::testing::PrintToString(arguments));
            expectTrouble(runCli(arguments), 2,
                          arguments.back() + ": write error: " + folder.reason);
        }
    }
    // convert --json wrote its file before its report met the full device.
    EXPECT_EQ(listing(dir.path()), (Lines{"file.txt", "out.csv"}));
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

// Names the tool does not know: a card is "not found" (1), a mistyped
// command, option, field or format is a usage error (2), each with the
// nearest known name.
TEST(CliTrouble, UnknownNamesGetTheNearestKnownOne) {
    TempDir dir;
    const struct {
        Lines arguments;
        int exitCode;
        std::string line;
    } cases[] = {
        {{"show", "40-110-21", "--db", kCards},
         1,
         kCards + ": no card 40-110-21 (did you mean '40-110-021'?)"},
        {{"show", "99-999-999", "--db", kCards}, 1, kCards + ": no card 99-999-999"},
        {{"channels", "40-110-21", "--db", kCards},
         1,
         kCards + ": no card 40-110-21 (did you mean '40-110-021'?)"},
        {{"export", "40-110-21", dir.file("out.csv"), "--db", kCards},
         1,
         kCards + ": no card 40-110-21 (did you mean '40-110-021'?)"},
        {{"shwo", "40-110-021"},
         2,
         "unknown command 'shwo' (did you mean 'show'?); try 'quillmar-cli --help'"},
        {{"chekc"},
         2,
         "unknown command 'chekc' (did you mean 'check'?); try 'quillmar-cli --help'"},
        {{"find", "--db", kCards, "bandwith>=1"},
         2,
         "find: bad condition \"bandwith>=1\": unknown field \"bandwith\" (did you mean "
         "'bandwidth'?); try 'quillmar-cli find --help'"},
        {{"find", "--db", kCards, "card~4", "--fields", "card,confg"},
         2,
         "find: unknown field 'confg' (did you mean 'config'?); try 'quillmar-cli find --help'"},
        {{"show", "40-110-021", "--db", kCards, "--fields", "wiremode"},
         2,
         "show: unknown field 'wiremode' (did you mean 'wire_mode'?); try 'quillmar-cli show "
         "--help'"},
        {{"list", "--db", kCards, "--format", "jsnol"},
         2,
         "list: unknown format 'jsnol' (did you mean 'jsonl'?); try 'quillmar-cli list --help'"},
        {{"diff", kCards, kCards, "--jsno"},
         2,
         "diff: unknown option '--jsno' (did you mean '--json'?); try 'quillmar-cli diff --help'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        expectTrouble(runCli(c.arguments), c.exitCode, c.line);
    }
    EXPECT_EQ(listing(dir.path()), Lines{});
}

}  // namespace
}  // namespace quillmar::testing
