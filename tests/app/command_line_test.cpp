// The program's command line: options, the database argument and "--".
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system_support.h"

namespace quillmar::testing {
namespace {

// One row: the arguments and the action and database they must give. The error text is not listed,
// since the test derives from the action whether there must be one.
struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
    app::ProgramCommand::Action action;
    std::string database;
};

TEST(CommandLineTest, ReadsOptionsAndTheDatabase) {
    using Action = app::ProgramCommand::Action;
    // Several rows fix what happens when arguments compete. Help wins although a bad option comes
    // before it, so parsing cannot simply stop at the first error. Help and usage errors leave the
    // database empty even when a file name was already read, and after "--" even "--help" is a
    // file name.
    const CommandLineCase cases[] = {
        {"nothing", {}, Action::Run, ""},
        {"a database", {"/data/tamrix.ini"}, Action::Run, "/data/tamrix.ini"},
        {"help", {"--help"}, Action::Help, ""},
        {"short help after a database", {"cards.ini", "-h"}, Action::Help, ""},
        {"version", {"--version"}, Action::Version, ""},
        {"short version", {"-V"}, Action::Version, ""},
        {"help wins over a bad option", {"--bogus", "--help"}, Action::Help, ""},
        {"a database after --", {"--", "-cards.ini"}, Action::Run, "-cards.ini"},
        {"--help after -- is a file", {"--", "--help"}, Action::Run, "--help"},
        {"a lone dash is a file name", {"-"}, Action::Run, "-"},
        {"unknown option", {"--bogus"}, Action::UsageError, ""},
        {"two databases", {"a.ini", "b.ini"}, Action::UsageError, ""},
        {"empty name", {""}, Action::UsageError, ""},
    };
    for (const CommandLineCase& c : cases) {
        // Names the row in a failure message, as the loop goes on after a failed EXPECT.
        SCOPED_TRACE(c.name);
        const app::ProgramCommand command = app::parseCommandLine(c.arguments);
        EXPECT_EQ(command.action, c.action);
        EXPECT_EQ(command.database, c.database);
        // Checks both directions: a usage error must explain itself, and other actions must leave
        // the error empty.
        EXPECT_EQ(command.error.empty(), c.action != Action::UsageError);
    }
}

// The note of a missing database names the path and both ways to point the
// program at a database.
TEST(CommandLineTest, MissingDatabaseMessageNamesPathAndRemedies) {
    // The path is only text here; the test creates no file.
    const std::string line = app::missingDatabaseMessage("/nowhere/tamrix.ini");
    EXPECT_EQ(line, "quillmar: no card database at /nowhere/tamrix.ini; set " +
                        std::string(kIviRootPlace) +
                        " to the IVI root that holds Drivers/tamrix/tamrix.ini, or name the "
                        "database: quillmar DATABASE");
}

}  // namespace
}  // namespace quillmar::testing
