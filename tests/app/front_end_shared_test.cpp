// What the Qt and the Windows front ends take from app/ rather than each
// working it out: the answers of a program that opens no window.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "quillmar/version.h"

namespace quillmar::testing {
namespace {

struct AnswerCase {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<std::string> text;  // nothing: the program opens its window
    bool error;
    int exitStatus;
};

// Both programs answer these alike: the text, where it goes and the status.
TEST(FrontEndSharedTest, AnswersWithoutAWindow) {
    const AnswerCase cases[] = {
        {"version", {"--version"}, "quillmar " QUILLMAR_VERSION "\n", false, 0},
        {"unknown option",
         {"--bogus"},
         "quillmar: unknown option --bogus\nTry 'quillmar --help'.\n",
         true,
         2},
        {"two databases",
         {"a.ini", "b.ini"},
         "quillmar: one database at most, not 2\nTry 'quillmar --help'.\n",
         true,
         2},
        {"a database", {"cards.ini"}, std::nullopt, false, 0},
        {"nothing", {}, std::nullopt, false, 0},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<app::ProgramAnswer> answer =
            app::answerWithoutWindow(app::parseCommandLine(c.arguments), "notes\n");
        ASSERT_EQ(answer.has_value(), c.text.has_value());
        if (!answer) continue;
        EXPECT_EQ(answer->text, *c.text);
        EXPECT_EQ(answer->error, c.error);
        EXPECT_EQ(answer->exitStatus, c.exitStatus);
    }
}

// --help goes to stdout with status 0 and ends with the front end's notes.
TEST(FrontEndSharedTest, HelpEndsWithTheFrontEndsNotes) {
    const std::optional<app::ProgramAnswer> answer =
        app::answerWithoutWindow(app::parseCommandLine({"--help"}), "Only in this front end.\n");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->text.rfind("Usage: quillmar [OPTION]... [DATABASE]\n", 0), 0u);
    EXPECT_TRUE(answer->text.ends_with("\n\nOnly in this front end.\n")) << answer->text;
    EXPECT_FALSE(answer->error);
    EXPECT_EQ(answer->exitStatus, 0);
}

// Without its driver the program does not start: status 1, the reason on stderr.
TEST(FrontEndSharedTest, MissingDriverNamesTheReason) {
    const app::ProgramAnswer answer =
        app::missingDriverAnswer("cannot load libtamrix32.so: no such file");
    EXPECT_EQ(answer.text, "quillmar: cannot load libtamrix32.so: no such file\n");
    EXPECT_TRUE(answer.error);
    EXPECT_EQ(answer.exitStatus, 1);
}

}  // namespace
}  // namespace quillmar::testing
