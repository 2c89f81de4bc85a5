// Every command against each kind of trouble, as a script gating on the tool
// meets it: the exit status (2 trouble, 1 not found), exactly one line on
// stderr naming the file as typed, and nothing on stdout. The kinds only
// POSIX can make are in cli_trouble_posix_test.cpp.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_trouble.h"
#include "dialog_fixtures.h"
#include "platform/registry.h"
#include "system_support.h"
#include "temp_dir.h"

namespace quillmar::testing {
namespace {

namespace fs = std::filesystem;

// A path that goes on below a file: Windows says no more than that the path
// is not there.
const std::string kBelowAFile =
    systemUsesWindowsPaths() ? "No such file or directory" : std::strerror(ENOTDIR);

TEST(CliTrouble, EveryCommandRefusesABadDatabase) {
    TempDir dir;
    fs::create_directory(dir.file("folder.ini"));
    const struct {
        const char* kind;
        std::string path;  // as typed
        std::string reason;
    } databases[] = {
        {"missing", dir.file("none.ini"), "No such file or directory"},
        {"directory", dir.file("folder.ini"), "Is a directory"},
        {"not_a_database", dir.write("notes.ini", "These are notes.\n[x]\nwho=me\n"),
         "not a card database (no MODULE_INDEX section and no card section)"},
        {"below_a_file", dir.write("plain.txt", "x") + "/cards.ini", kBelowAFile},
        // A sparse file of 15 TiB: no machine holds it, and the 32-bit build
        // runs out first. Said of the file, as the dialog says it.
        {"too_large_for_memory", dir.file("huge.ini"), "There is not enough memory for it."},
    };
    ASSERT_TRUE(makeHugeDatabase(databases[4].path));
    for (const auto& database : databases) {
        SCOPED_TRACE(database.kind);
        for (const Lines& command : kDatabaseCommands) {
            const Lines arguments = replaced(command, database.path, dir.file("out"));
            SCOPED_TRACE(::testing::PrintToString(arguments));
            expectTrouble(runCli(arguments), 2, database.path + ": " + database.reason);
        }
    }
    EXPECT_EQ(listing(dir.path()), (Lines{"folder.ini", "huge.ini", "notes.ini", "plain.txt"}));
}

// The located database, missing: the message says how to point elsewhere.
TEST(CliTrouble, LocatedDatabaseMissingNamesTheFix) {
    TempDir dir;
    const std::string located = dir.file("Drivers/tamrix/tamrix.ini");
    for (const Lines& arguments :
         {Lines{"list"}, Lines{"show", "40-1"}, Lines{"check"}, Lines{"find", "card~4"},
          Lines{"fit", "--voltage", "1V", "--current", "1A"}}) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const RunResult result = runCli(arguments, withRoot(dir.path().string()));
        expectTrouble(result, 2,
                      located + ": No such file or directory; set " + kIviRootSetting.name +
                          " or pass --db FILE");
    }
}

// A folder for OUT that is not there or is a file: the file named is the
// one asked for, and nothing is written.
TEST(CliTrouble, OutputFolderThatCannotBeWritten) {
    TempDir dir;
    const std::string file = dir.write("file.txt", "x");
    const struct {
        std::string out;
        std::string reason;
    } folders[] = {
        {dir.file("missing/out"), std::strerror(ENOENT)},
        {file + "/out", kBelowAFile},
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
    EXPECT_EQ(listing(dir.path()), Lines{"file.txt"});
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
