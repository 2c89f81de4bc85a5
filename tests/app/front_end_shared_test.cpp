// What the Qt and the Windows front ends take from app/ and resources/ rather
// than each working it out: the answers of a program that opens no window,
// the menu's popups, where the minimised icon stands and the card list's
// entries.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/dialog_view.h"
#include "quillmar/version.h"
#include "resources/templates.h"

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

std::vector<std::string> popupTitles(std::span<const res::MenuItemSpec> items) {
    std::vector<std::string> titles;
    for (const res::MenuPopupSpec& popup : res::menuPopups(items)) {
        std::string title(popup.title);
        for (const res::MenuItemSpec& item : popup.items)
            title += " " + std::to_string(item.command);
        titles.push_back(title);
    }
    return titles;
}

// A popup is a run of items with one title: a title that comes back after
// another opens a popup of its own, as both menu builders have it.
TEST(FrontEndSharedTest, MenuPopupsAreRunsOfOneTitle) {
    const res::MenuItemSpec items[] = {
        {"A", "a1", 1, 0}, {"A", "a2", 2, 0}, {"B", "b1", 3, 0}, {"A", "a3", 4, 0}};
    EXPECT_EQ(popupTitles(items), (std::vector<std::string>{"A 1 2", "B 3", "A 4"}));
    EXPECT_EQ(popupTitles({}), std::vector<std::string>{});
    EXPECT_EQ(popupTitles(res::kMainMenuItems),
              (std::vector<std::string>{"&File 32783 32784 32785 32786 32775", "&Edit 32789"}));
}

struct IconCase {
    int width, height, iconSize;
    app::IconOrigin origin;
};

// The icon stands in the middle; an odd pixel left over goes before it.
TEST(FrontEndSharedTest, MinimisedIconStandsCentred) {
    const IconCase cases[] = {
        {32, 32, 32, {0, 0}},
        {100, 64, 32, {34, 16}},
        {101, 65, 32, {35, 17}},
        {160, 28, 16, {72, 6}},
    };
    for (const IconCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const app::IconOrigin origin = app::centredIcon(c.width, c.height, c.iconSize, c.iconSize);
        EXPECT_EQ(origin.x, c.origin.x);
        EXPECT_EQ(origin.y, c.origin.y);
    }
}

// The card list shows names written in code page 1252 as the letters they are.
TEST(FrontEndSharedTest, CardListShowsDisplayableNames) {
    EXPECT_EQ(app::cardListText(CardEntry{"Z\xFCrich-1", nullptr}), "Z\xC3\xBCrich-1");
    EXPECT_EQ(app::cardListText(CardEntry{"40-100-001", nullptr}), "40-100-001");
}

}  // namespace
}  // namespace quillmar::testing
