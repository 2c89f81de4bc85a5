// quillmar-cli as scripts see it: stdout, stderr and the exit status of each
// command, run as a separate process on fixtures and on the bundled sample.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_support.h"
#include "platform/paths.h"
#include "platform/program_arguments.h"
#include "platform/registry.h"
#include "platform/text_encoding.h"
#include "quillmar/version.h"
#include "system_support.h"
#include "temp_dir.h"

namespace quillmar::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using Json = nlohmann::ordered_json;

const std::string kCards = dataPath("cli_cards.ini");

std::string joinLines(const Lines& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// --- list -------------------------------------------------------------------

struct OrderCase {
    const char* name;
    Lines index;   // MODULE_INDEX entries 1, 2, ... ("" for an empty entry)
    Lines listed;  // what list prints
};

// The list box's "word" order, its placing of equal names, and the index
// load's stop at the first missing or empty entry.
TEST(CliList, PrintsTheIndexInListOrder) {
    const OrderCase cases[] = {
        {"digits_punctuation_letters",
         {"60-100", "4a", "40-110-21", "401-10", "41", "40-1", "5", "40-110-021", "40_1"},
         {"40_1", "40-1", "401-10", "40-110-021", "40-110-21", "41", "4a", "5", "60-100"}},
        {"hyphens_and_apostrophes_break_ties",
         {"-401", "40--1", "401", "4-01", "40-1", "40'1"},
         {"401", "40'1", "40-1", "40--1", "4-01", "-401"}},
        {"equal_names_land_before_the_listed_ones", {"4a", "4A", "4a"}, {"4a", "4A", "4a"}},
        {"a_gap_ends_the_index", {"41", "40", "", "42"}, {"40", "41"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string bytes = "[MODULE_INDEX]\r\n";
        for (std::size_t i = 0; i < c.index.size(); ++i) {
            if (!c.index[i].empty()) bytes += std::to_string(i + 1) + " = " + c.index[i] + "\r\n";
        }
        const RunResult result = runCli({"list", "--db", dir.write("cards.ini", bytes)});
        EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
        EXPECT_EQ(result.out, joinLines(c.listed));
        EXPECT_EQ(result.err, std::to_string(c.listed.size()) + " cards loaded\n");
    }
}

// A missing database is trouble, unlike in the dialog, which shows an empty
// list: a script must not take a typo for a database without cards. A
// located one names the path searched and how to point elsewhere.
TEST(CliList, MissingDatabaseIsTrouble) {
    TempDir dir;
    const std::string fix = "; set " + std::string(kIviRootSetting.name) + " or pass --db FILE";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        RunOptions options;
        std::string err;
    } cases[] = {
        {"db_option_names_no_file",
         {"list", "--db", dir.file("none.ini")},
         {},
         dir.file("none.ini") + ": No such file or directory"},
        {"root_without_a_database",
         {"list"},
         withRoot(dir.path().string()),
         dir.file("Drivers/tamrix/tamrix.ini") + ": No such file or directory" + fix},
        {"root_variable_empty",
         {"list"},
         withRoot(""),
         toNativePath("\\Drivers\\tamrix\\tamrix.ini") + ": No such file or directory" + fix},
        {"root_variable_unset",
         {"list"},
         {},
         toNativePath("C:\\Drivers\\tamrix\\tamrix.ini") + ": No such file or directory" + fix},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult result = runCli(c.arguments, c.options);
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(result);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "quillmar-cli: " + c.err + "\n");
    }
    EXPECT_EQ(listing(dir.path()), Lines{});
}

// A database whose index lists no card is still a database.
TEST(CliList, EmptyIndexListsNothing) {
    TempDir dir;
    const RunResult result =
        runCli({"list", "--db", dir.write("cards.ini", "[MODULE_INDEX]\r\n[40-1]\r\n")});
    EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "0 cards loaded\n");
}

// The IVI root names the sample, which becomes the default database.
TEST(CliList, ReadsTheDatabaseBelowTheIviRoot) {
    const RunResult located = runCli({"list"}, withRoot(kSampleRoot));
    const RunResult named = runCli({"list", "--db", kSampleDatabase});
    ASSERT_EQ(located.exitCode, 0) << ::testing::PrintToString(located);
    EXPECT_EQ(located.out, named.out);
    // Every index entry of the sample, 1 to 43.
    EXPECT_EQ(RunResult::lines(located.out).size(), 43u);
    EXPECT_EQ(located.err, "43 cards loaded\n");
}

// --- show -------------------------------------------------------------------

// The twenty lines of show for 40-110-021, every field set.
const std::string kFullCard =
    "Card Number\t40-110-021\n"
    "Same_As\t\n"
    "Bandwidth\t2.5 GHz\n"
    "DC Voltage\t  220\n"
    "AC Voltage\t  250\n"
    "DC Carry I\t 1.50\n"
    "AC Carry I\t 2.00\n"
    "DC Switch I\t 0.50\n"
    "AC Switch I\t 1.00\n"
    "DC Carry W\t30.00\n"
    "AC Carry W\t60.00\n"
    "DC Switch W\t12.50\n"
    "AC Switch W\t62.50\n"
    "Impedance\t   50\n"
    "Settling time\t0.5 ms\n"
    "Wiremode\t2\n"
    "Configuration\t4x8\n"
    "Changeover\tYES\n"
    "Configurable\tType 3\n"
    "Override Check\tYES\n";

// Every field of the details view, label, TAB, the text with its padding.
// Numbers never follow the user's locale: under a German one, adopted by the
// tool (a library preloaded into it does that, as for find), "2.5e9" must
// still read as 2.5 GHz and nothing may print as "2,5".
TEST(CliShow, PrintsEveryFieldOfTheDetailsView) {
    RunOptions german;
    german.environment = {{"LC_ALL", "de_DE.UTF-8"},
                          {"LANG", "de_DE.UTF-8"},
                          {"LD_PRELOAD", QUILLMAR_ADOPT_LOCALE_LIBRARY}};
    struct Case {
        const char* name;
        RunOptions options;
    };
    std::vector<Case> cases{{"c_locale", {}}};
    // A Windows program starts in the C locale, and nothing can be preloaded.
    if (*QUILLMAR_ADOPT_LOCALE_LIBRARY != '\0') cases.push_back({"comma_decimal_locale", german});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult result = runCli({"show", "40-110-021", "--db", kCards}, c.options);
        EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, kFullCard);
    }
}

// The merge as the details view reads it: own values first, the same-as
// card's where the card says nothing, one level only.
TEST(CliShow, MergesAsTheDetailsViewReads) {
    const struct {
        const char* card;
        Lines lines;  // among the card's twenty lines
    } cases[] = {
        {"40-110-022",
         {"Same_As\t40-110-021",
          "AC Voltage\t  125",   // its own
          "DC Voltage\t  220",   // taken over
          "Bandwidth\t2.5 GHz",  // taken over
          "Wiremode\t4",         // its own over 2
          "Changeover\tYES"}},   // taken over
        {"52-611-003",
         {"Bandwidth\t",        // two steps away: never read
          "DC Voltage\t   30",  // one step away
          "Configuration\t2x(1x16)"}},
        {"52-611-001",
         {"Bandwidth\t10.0 MHz", "Settling time\t10.0 ms",
          "Changeover\t2",  // neither 0 nor 1: the number
          "Override Check\t7"}},
        {"60-300-100", {"Card Number\t60-300-100", "Configurable\t"}},  // listed, no section
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        const RunResult result = runCli({"show", c.card, "--db", kCards});
        EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
        const Lines lines = RunResult::lines(result.out);
        EXPECT_EQ(lines.size(), 20u);
        for (const std::string& line : c.lines) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
                << "no line \"" << line << "\" in\n"
                << result.out;
        }
    }
}

// A card the database does not know is "not found" (status 1), named with
// the file and the nearest listed card: for show one neither listed nor with
// a section, for channels with --db one that is not listed.
TEST(CliCards, UnknownCardIsNotFound) {
    const struct {
        const char* command;
        const char* card;
        const char* hint;
    } cases[] = {
        {"show", "99-999-999", ""},
        {"show", "40-110-21", " (did you mean '40-110-021'?)"},
        {"channels", "40-000-000", ""},
        {"channels", "40-11O-021", " (did you mean '40-110-021'?)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.card);
        const RunResult result = runCli({c.command, c.card, "--db", kCards});
        EXPECT_EQ(result.exitCode, 1) << ::testing::PrintToString(result);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "quillmar-cli: " + kCards + ": no card " + c.card + c.hint + "\n");
    }
}

// JSON in the record's units (MHz, ms), null for what is not set, and where
// each value came from.
TEST(CliShow, JsonHoldsTheRecordAndWhereEachValueCameFrom) {
    const struct {
        const char* card;
        const char* expected;
    } cases[] = {
        {"40-110-022", R"json({"card": "40-110-022", "same_as": "40-110-021", "bandwidth": 2500.0,
            "characteristic_impedance": 50.0, "max_ac_voltage": 125.0, "max_dc_voltage": 220.0,
            "max_carry_ac_current": 2.0, "max_carry_dc_current": 1.5,
            "max_switching_ac_current": 1.0, "max_switching_dc_current": 0.5,
            "max_carry_ac_power": 60.0, "max_carry_dc_power": 30.0,
            "max_switching_ac_power": 62.5, "max_switching_dc_power": 12.5,
            "settling_time": 0.5, "changeover": 1, "wire_mode": 4, "config": "8x4",
            "configurable": 3, "disable_check": 1,
            "from": {"same_as": "own", "bandwidth": "same_as",
                "characteristic_impedance": "same_as", "max_ac_voltage": "own",
                "max_dc_voltage": "same_as", "max_carry_ac_current": "same_as",
                "max_carry_dc_current": "same_as", "max_switching_ac_current": "same_as",
                "max_switching_dc_current": "same_as", "max_carry_ac_power": "same_as",
                "max_carry_dc_power": "same_as", "max_switching_ac_power": "same_as",
                "max_switching_dc_power": "same_as", "settling_time": "same_as",
                "changeover": "same_as", "wire_mode": "own", "config": "own",
                "configurable": "same_as", "disable_check": "same_as"}})json"},
        {"52-611-003", R"json({"card": "52-611-003", "same_as": "52-611-002", "bandwidth": null,
            "characteristic_impedance": null, "max_ac_voltage": null, "max_dc_voltage": 30.0,
            "max_carry_ac_current": null, "max_carry_dc_current": null,
            "max_switching_ac_current": null, "max_switching_dc_current": null,
            "max_carry_ac_power": null, "max_carry_dc_power": null,
            "max_switching_ac_power": null, "max_switching_dc_power": null,
            "settling_time": null, "changeover": null, "wire_mode": 1, "config": "2x(1x16)",
            "configurable": null, "disable_check": null,
            "from": {"same_as": "own", "bandwidth": null, "characteristic_impedance": null,
                "max_ac_voltage": null, "max_dc_voltage": "same_as",
                "max_carry_ac_current": null, "max_carry_dc_current": null,
                "max_switching_ac_current": null, "max_switching_dc_current": null,
                "max_carry_ac_power": null, "max_carry_dc_power": null,
                "max_switching_ac_power": null, "max_switching_dc_power": null,
                "settling_time": null, "changeover": null, "wire_mode": "same_as",
                "config": "own", "configurable": null, "disable_check": null}})json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        const RunResult result = runCli({"show", c.card, "--db", kCards, "--json"});
        EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
        EXPECT_EQ(result.err, "");
        ASSERT_TRUE(Json::accept(result.out)) << result.out;
        // ordered_json compares the keys in order, too.
        EXPECT_EQ(Json::parse(result.out),
                  Json({{"schema_version", 2},
                        {"file", kCards},
                        {"cards", Json::array({Json::parse(c.expected)})}}));
        EXPECT_EQ(result.out.back(), '\n');
    }
}

// --- text encoding ----------------------------------------------------------

// A database from Windows in code page 1252 prints as UTF-8 text in list,
// show and its JSON, and in the driver's lines; UTF-8 values print as they
// are. A name typed the way list printed it finds the card.
TEST(CliText, CodePage1252DatabasesPrintAsUtf8) {
    TempDir dir;
    const std::string db =
        dir.write("cards.ini",
                  "[MODULE_INDEX]\r\n1=Z\xFCrich-1\r\n2=40-100-001\r\n"
                  "[Z\xFCrich-1]\r\nsame_as=B\xE4rn\r\nconfig=\xB5s Z\xFCrich\r\n"
                  "[B\xE4rn]\r\nwire_mode=2\r\n"
                  "[40-100-001]\r\nconfig=1 x 16 \xC2\xB5s\r\n");
    const RunResult list = runCli({"list", "--db", db});
    EXPECT_EQ(list.exitCode, 0) << ::testing::PrintToString(list);
    EXPECT_EQ(list.out, "40-100-001\nZ\xC3\xBCrich-1\n");

    for (const char* typed : {"Z\xFCrich-1", "Z\xC3\xBCrich-1"}) {
        SCOPED_TRACE(typed);
        if (!isValidUtf8(typed) && !systemPassesArgumentBytes()) continue;
        const RunResult plain = runCli({"show", typed, "--db", db});
        EXPECT_EQ(plain.exitCode, 0) << ::testing::PrintToString(plain);
        const Lines lines = RunResult::lines(plain.out);
        for (const char* line : {"Card Number\tZ\xC3\xBCrich-1", "Same_As\tB\xC3\xA4rn",
                                 "Configuration\t\xC2\xB5s Z\xC3\xBCrich", "Wiremode\t2"}) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
                << line << " not in\n"
                << plain.out;
        }
        const RunResult json = runCli({"show", typed, "--db", db, "--json"});
        ASSERT_TRUE(Json::accept(json.out)) << ::testing::PrintToString(json);
        const Json record = Json::parse(json.out).at("cards").at(0);
        EXPECT_EQ(record.at("card"), "Z\xC3\xBCrich-1");
        EXPECT_EQ(record.at("same_as"), "B\xC3\xA4rn");
        EXPECT_EQ(record.at("config"), "\xC2\xB5s Z\xC3\xBCrich");
    }
    const RunResult utf8 = runCli({"show", "40-100-001", "--db", db, "--json"});
    EXPECT_EQ(Json::parse(utf8.out).at("cards").at(0).at("config"), "1 x 16 \xC2\xB5s");

    // The driver is asked for the model as the file spells it, and its
    // refusal, which names that model, prints as text.
    const RunResult channels = runCli({"channels", "Z\xC3\xBCrich-1", "--db", db});
    EXPECT_EQ(channels.exitCode, 1) << ::testing::PrintToString(channels);
    EXPECT_EQ(channels.out, "");
    EXPECT_EQ(channels.err,
              "quillmar-cli: Z\xC3\xBCrich-1: Status bffa4002 - tamrix: unknown model "
              "Z\xC3\xBCrich-1\n");
}

// The details view's card number is the list entry's text, whatever letter
// case the user typed; a card that is not listed keeps the typed name.
TEST(CliShow, NamesTheCardAsTheIndexSpellsIt) {
    TempDir dir;
    const std::string db =
        dir.write("cards.ini",
                  "[MODULE_INDEX]\r\n1 = 52-611-002-LF\r\n[52-611-002-LF]\r\nwire_mode = 2\r\n"
                  "[40-Unlisted]\r\nwire_mode = 3\r\n");
    const struct {
        const char* typed;
        const char* shown;
        const char* wireMode;
    } cases[] = {
        {"52-611-002-lf", "52-611-002-LF", "2"},
        {"52-611-002-LF", "52-611-002-LF", "2"},
        {"40-UNLISTED", "40-UNLISTED", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const RunResult plain = runCli({"show", c.typed, "--db", db});
        EXPECT_EQ(plain.exitCode, 0) << ::testing::PrintToString(plain);
        const Lines lines = RunResult::lines(plain.out);
        ASSERT_EQ(lines.size(), 20u) << plain.out;
        EXPECT_EQ(lines[0], std::string("Card Number\t") + c.shown);
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("Wiremode\t") + c.wireMode),
                  lines.end())
            << plain.out;

        const RunResult json = runCli({"show", c.typed, "--db", db, "--json"});
        EXPECT_EQ(json.exitCode, 0) << ::testing::PrintToString(json);
        ASSERT_TRUE(Json::accept(json.out)) << json.out;
        EXPECT_EQ(Json::parse(json.out).at("cards").at(0).at("card"), c.shown);
    }
}

// --- usage ------------------------------------------------------------------

TEST(CliUsage, BadUsageExits2AndHelpExits0) {
    // Bad usage: one line on stderr naming the mistake, with the nearest
    // name where there is one and where to find help; exit status 2.
    {
        const struct {
            Lines arguments;
            const char* err;
        } cases[] = {
            {{}, "missing command; try 'quillmar-cli --help'"},
            {{"bogus"}, "unknown command 'bogus'; try 'quillmar-cli --help'"},
            {{"shwo", "40-1"},
             "unknown command 'shwo' (did you mean 'show'?); try 'quillmar-cli --help'"},
            {{"lsit"}, "unknown command 'lsit' (did you mean 'list'?); try 'quillmar-cli --help'"},
            {{"--bogus"}, "unknown option '--bogus'; try 'quillmar-cli --help'"},
            {{"list", "--bogus"}, "list: unknown option '--bogus'; try 'quillmar-cli list --help'"},
            {{"list", "--jsno"},
             "list: unknown option '--jsno' (did you mean '--json'?); try 'quillmar-cli list "
             "--help'"},
            {{"list", "--db"}, "list: --db needs a value (FILE); try 'quillmar-cli list --help'"},
            {{"list", "--format", "tvs"},
             "list: unknown format 'tvs' (did you mean 'tsv'?); try 'quillmar-cli list --help'"},
            {{"list", "--fields", "card,bandwith"},
             "list: unknown field 'bandwith' (did you mean 'bandwidth'?); try 'quillmar-cli list "
             "--help'"},
            {{"show", "40-1", "--json", "--format", "csv"},
             "show: --json and --format csv contradict each other; try 'quillmar-cli show --help'"},
            {{"locate", "x"}, "locate: unexpected argument 'x'; try 'quillmar-cli locate --help'"},
            {{"locate", "x", "y"},
             "locate: unexpected argument 'x'; try 'quillmar-cli locate --help'"},
            {{"list", "--bogus=1"},
             "list: unknown option '--bogus'; try 'quillmar-cli list --help'"},
            {{"show"}, "show: missing CARD; try 'quillmar-cli show --help'"},
            {{"convert", "a.ini"}, "convert: missing OUT; try 'quillmar-cli convert --help'"},
            {{"convert", "a.txt", "b.csv"},
             "convert: IN: must end in .ini or .csv; try 'quillmar-cli convert --help'"},
            {{"channels"}, "channels: missing CARD; try 'quillmar-cli channels --help'"},
            {{"export", "40-110-021"}, "export: missing OUT; try 'quillmar-cli export --help'"},
            {{"check", "--db", "a.ini", "--db", "b.ini"},
             "check: --db given more than once; try 'quillmar-cli check --help'"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::PrintToString(c.arguments));
            const RunResult result = runCli(c.arguments);
            EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(result);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, std::string("quillmar-cli: ") + c.err + "\n");
        }
    }
    // --version: the project's version and the driver library bound (the one
    // built beside the tool), on stdout, exit status 0.
    {
        const RunResult result = runCli({"--version"});
        EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
        const std::vector<std::string> lines = RunResult::lines(result.out);
        ASSERT_EQ(lines.size(), 3u) << result.out;
        EXPECT_EQ(lines[0], std::string("quillmar-cli ") + QUILLMAR_VERSION);
        const std::string prefix = "driver library: ";
        ASSERT_TRUE(lines[1].starts_with(prefix)) << lines[1];
        EXPECT_TRUE(
            std::filesystem::equivalent(lines[1].substr(prefix.size()), QUILLMAR_DRIVER_PATH))
            << lines[1];
        EXPECT_EQ(lines[2], "build: " + std::to_string(sizeof(void*) * 8) + "-bit " + kSystemName);
        EXPECT_EQ(result.err, "");
    }
    // --help-all: every subcommand's options at once (the manual page's text).
    {
        const RunResult result = runCli({"--help-all"});
        EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
        for (const char* text : {"Usage: quillmar-cli [OPTIONS] SUBCOMMAND", kIviRootSetting.name,
                                 "Card name (the driver's model)",
                                 "Exit status:", "Usage: quillmar-cli find [OPTIONS] CONDITION...",
                                 "A CONDITION is FIELD", "Examples:\n  quillmar-cli diff "}) {
            EXPECT_NE(result.out.find(text), std::string::npos) << text;
        }
    }
    // --help on every command: usage on stdout, exit status 0.
    {
        const struct {
            Lines arguments;
            const char* usage;
        } cases[] = {
            {{"--help"}, "Usage: quillmar-cli [OPTIONS] SUBCOMMAND"},
            {{"locate", "--help"}, "Usage: quillmar-cli locate"},
            {{"list", "--help"}, "Usage: quillmar-cli list [OPTIONS]"},
            {{"show", "--help"}, "Usage: quillmar-cli show [OPTIONS] CARD"},
            {{"convert", "-h"}, "Usage: quillmar-cli convert"},
            {{"channels", "--help"}, "Usage: quillmar-cli channels [OPTIONS] CARD"},
            {{"export", "--help"}, "Usage: quillmar-cli export [OPTIONS] CARD OUT"},
            {{"check", "--help"}, "Usage: quillmar-cli check [OPTIONS]"},
            {{"find", "--help"}, "Usage: quillmar-cli find [OPTIONS] CONDITION..."},
            {{"diff", "--help"}, "Usage: quillmar-cli diff [OPTIONS] A B"},
            {{"fit", "--help"}, "Usage: quillmar-cli fit [OPTIONS]"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::PrintToString(c.arguments));
            const RunResult result = runCli(c.arguments);
            EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
            EXPECT_NE(result.out.find(c.usage), std::string::npos) << result.out;
            EXPECT_EQ(result.err, "");
            // Each help tells its exit status and environment; a command's
            // gives examples of itself.
            std::vector<std::string> sections{"Exit status: ", kIviRootSetting.name};
            if (c.arguments.size() == 2) {
                sections.push_back("Examples:\n  quillmar-cli " + c.arguments.front());
            }
            for (const std::string& section : sections) {
                EXPECT_NE(result.out.find(section), std::string::npos) << section;
            }
        }
    }
}

// --- locate -----------------------------------------------------------------

TEST(CliLocate, PrintsTheWindowsFormThenTheNativePathWhereItDiffers) {
    const struct {
        const char* name;
        std::optional<std::string> root;
        const char* windows;
        const char* native;
    } cases[] = {
        {"unset_falls_back_to_c", std::nullopt, "C:\\Drivers\\tamrix\\tamrix.ini",
         "/Drivers/tamrix/tamrix.ini"},
        {"empty", "", "\\Drivers\\tamrix\\tamrix.ini", "/Drivers/tamrix/tamrix.ini"},
        {"windows_root", "D:\\IVI", "D:\\IVI\\Drivers\\tamrix\\tamrix.ini",
         "/IVI/Drivers/tamrix/tamrix.ini"},
        {"windows_root_with_backslash", "D:\\IVI\\", "D:\\IVI\\Drivers\\tamrix\\tamrix.ini",
         "/IVI/Drivers/tamrix/tamrix.ini"},
        {"native_root", "/opt/ivi", "/opt/ivi\\Drivers\\tamrix\\tamrix.ini",
         "/opt/ivi/Drivers/tamrix/tamrix.ini"},
        {"native_root_with_slash", "/opt/ivi/", "/opt/ivi/Drivers\\tamrix\\tamrix.ini",
         "/opt/ivi/Drivers/tamrix/tamrix.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        options.environment.push_back({"IVI_STANDARD_ROOT_DIR", c.root});
        const RunResult result = runCli({"locate"}, options);
        EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
        // Windows opens the Windows form as it is: one path, printed once.
        const std::string native = systemUsesWindowsPaths() ? "" : std::string(c.native) + "\n";
        EXPECT_EQ(result.out, std::string(c.windows) + "\n" + native);
        EXPECT_EQ(result.err, "");
    }
}

// --- convert ----------------------------------------------------------------

TEST(CliConvert, DatabaseToTableToDatabaseRoundTrip) {
    // Database -> table -> database keeps every card, value and same-as link.
    {
        TempDir dir;
        const RunResult toTable = runCli({"convert", kCards, dir.file("cards.csv")});
        EXPECT_EQ(toTable.exitCode, 0) << ::testing::PrintToString(toTable);
        // A table has no identification section.
        EXPECT_EQ(toTable.err, "quillmar-cli: warning: " + kCards +
                                   ": not carried: identification values (a card table has "
                                   "none): [IDENTIFICATION] mfg_id=KORVANDEL,40, mfg_no=10B5, "
                                   "date=2000-01-01, file_format_version=1.1\n6 cards written\n");
        EXPECT_EQ(readBytes(dir.file("cards.csv")), readBytes(dataPath("cli_cards.csv")));

        const RunResult toDatabase =
            runCli({"convert", dir.file("cards.csv"), dir.file("back.ini")});
        EXPECT_EQ(toDatabase.exitCode, 0) << ::testing::PrintToString(toDatabase);
        EXPECT_EQ(toDatabase.err, "6 cards written\n");
        EXPECT_EQ(readBytes(dir.file("back.ini")), readBytes(kCards));
        // Beside the target only the intermediate file the writer keeps.
        EXPECT_EQ(listing(dir.path()), (Lines{"back.ini", "back.inix", "cards.csv"}));
    }
    // The form is chosen by the extension in any letter case.
    {
        TempDir dir;
        const std::string in = dir.write("CARDS.INI", readBytes(kCards));
        const RunResult result = runCli({"convert", in, dir.file("out.Csv")});
        EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
        EXPECT_EQ(readBytes(dir.file("out.Csv")), readBytes(dataPath("cli_cards.csv")));
        EXPECT_EQ(listing(dir.path()), (Lines{"CARDS.INI", "out.Csv"}));
    }
}

// A database written is dated by SOURCE_DATE_EPOCH, the day in UTC whatever
// the local zone (here 14 hours ahead), so a build gets the same bytes on
// every run; a value that is no count of seconds is trouble and writes nothing.
TEST(CliConvert, DatesTheDatabaseBySourceDateEpoch) {
    const std::string fixtureDate = "\r\ndate = 2000-01-01\r\n";
    const std::string fixture = readBytes(kCards);
    ASSERT_NE(fixture.find(fixtureDate), std::string::npos);
    const struct {
        const char* epoch;
        const char* date;  // nullptr: refused
    } cases[] = {
        {"0", "1970-01-01"},
        {"951868799", "2000-02-29"},  // its last second
        {"253402300799", "9999-12-31"},
        {"1e9", nullptr},
        {"-1", nullptr},
        {"946684800s", nullptr},
        {"253402300800", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.epoch);
        TempDir dir;
        RunOptions options;
        options.environment = {{"SOURCE_DATE_EPOCH", c.epoch}, {"TZ", "UTC-14"}};
        const RunResult result =
            runCli({"convert", dataPath("cli_cards.csv"), dir.file("out.ini")}, options);
        if (c.date) {
            EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
            std::string expected = fixture;
            expected.replace(expected.find(fixtureDate), fixtureDate.size(),
                             "\r\ndate = " + std::string(c.date) + "\r\n");
            EXPECT_EQ(readBytes(dir.file("out.ini")), expected);
        } else {
            EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(result);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, "quillmar-cli: SOURCE_DATE_EPOCH: '" + std::string(c.epoch) +
                                      "' is not a count of seconds since 1970 (up to the year "
                                      "9999)\n");
            EXPECT_EQ(listing(dir.path()), Lines{});
        }
    }
}

// What the target cannot carry is warned about, one line per card, and the
// file is still written.
TEST(CliConvert, WarnsAboutWhatTheTargetCannotCarry) {
    const struct {
        const char* name;
        const char* in;
        std::string bytes;
        const char* out;
        Lines err;
    } cases[] = {
        {"table_splits_texts_and_skips_names",
         "in.ini",
         "[MODULE_INDEX]\r\n1=70-1\r\n2=40-1\r\n[40-1]\r\nconfig=a b\r\nsame_as=x,y\r\n"
         "[70-1]\r\nwire_mode=2\r\n",
         "out.csv",
         {"quillmar-cli: warning: card \"40-1\": SameAs holds a comma or blank, which splits it "
          "on reading; config holds a comma or blank, which splits it on reading",
          "quillmar-cli: warning: card \"70-1\": the name does not begin with 4, 5 or 6, so the "
          "row is not read back",
          "2 cards written"}},
        {"database_cuts_long_names_and_drops_short_same_as",
         "in.csv",
         "40-2,B,1\r\n4" + std::string(119, 'n') + ",-,2\r\n",
         "out.ini",
         {"quillmar-cli: warning: card \"40-2\": a one-character same_as is not written",
          "quillmar-cli: warning: card \"4" + std::string(119, 'n') +
              "\": the name is cut to 99 characters on reading, so none of its values are read",
          "2 cards written"}},
        // 1e999 is written as "inf", which both readers take as 0.
        {"table_reads_infinity_back_as_zero",
         "in.ini",
         "[MODULE_INDEX]\r\n1=40-1\r\n[40-1]\r\nmax_ac_voltage=1e999\r\n",
         "out.csv",
         {"quillmar-cli: warning: card \"40-1\": Vac inf reads back as 0", "1 cards written"}},
        {"database_reads_infinity_back_as_zero",
         "in.ini",
         "[MODULE_INDEX]\r\n1=40-1\r\n[40-1]\r\nmax_ac_voltage=1e999\r\n",
         "out.ini",
         {"quillmar-cli: warning: card \"40-1\": max_ac_voltage inf reads back as 0",
          "1 cards written"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const RunResult result = runCli({"convert", dir.write(c.in, c.bytes), dir.file(c.out)});
        EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
        EXPECT_EQ(RunResult::lines(result.err), c.err);
        EXPECT_TRUE(fs::is_regular_file(dir.file(c.out)));
    }
}

// A 0 the database cannot carry reads back as the same-as card's value: the
// warning names each such field with what show then shows.
TEST(CliConvert, WarningsNameWhatShowThenShows) {
    TempDir dir;
    const std::string in =
        dir.write("cards.csv",
                  "40-1,40-2,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,0,0,',0,0\r\n"
                  "40-2,-,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,1,4,',3,1\r\n");
    const RunResult convert = runCli({"convert", in, dir.file("cards.ini")});
    EXPECT_EQ(convert.exitCode, 0) << ::testing::PrintToString(convert);
    EXPECT_EQ(RunResult::lines(convert.err),
              (Lines{"quillmar-cli: warning: card \"40-1\": changeover 0 is ignored on reading, so "
                     "it reads back as 1 (from 40-2); wire_mode 0 is not written, so it reads "
                     "back as 4 (from 40-2); configurable 0 is not written, so it reads back as 3 "
                     "(from 40-2); disable_check 0 is not written, so it reads back as 1 (from "
                     "40-2)",
                     "2 cards written"}));

    const RunResult show = runCli({"show", "40-1", "--db", dir.file("cards.ini")});
    EXPECT_EQ(show.exitCode, 0) << ::testing::PrintToString(show);
    const Lines lines = RunResult::lines(show.out);
    for (const std::string line :
         {"Changeover\tYES", "Wiremode\t4", "Configurable\tType 3", "Override Check\tYES"}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
            << "no line \"" << line << "\" in\n"
            << show.out;
    }
}

TEST(CliConvert, FailuresNameTheFileAndTheReason) {
    // Nothing to read, nowhere to write.
    {
        TempDir dir;
        const std::string csv = dir.write("cards.csv", "40-1,-,1\r\n");
        const struct {
            const char* name;
            Lines arguments;
            std::string err;
        } cases[] = {
            {"missing_input",
             {"convert", dir.file("none.ini"), dir.file("out.csv")},
             "quillmar-cli: " + dir.file("none.ini") + ": No such file or directory\n"},
            {"table_into_a_missing_directory",
             {"convert", csv, dir.file("no/out.csv")},
             "quillmar-cli: " + dir.file("no/out.csv") +
                 ": write error: No such file or directory\n"},
            // The message names the file asked for, not the intermediate one.
            {"database_into_a_missing_directory",
             {"convert", csv, dir.file("no/out.ini")},
             "quillmar-cli: " + dir.file("no/out.ini") +
                 ": write error: No such file or directory\n"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const RunResult result = runCli(c.arguments);
            EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(result);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, c.err);
            EXPECT_EQ(listing(dir.path()), Lines{"cards.csv"});
        }
    }
    // A database save of no cards writes no file: saying "0 cards written" would
    // leave OUT holding the cards it held before (here the whole sample).
    {
        TempDir dir;
        const std::string previous = readBytes(kSampleDatabase);
        const std::string out = dir.write("out.ini", previous);
        const std::string in = dir.write("empty.csv", "CardNum,SameAs\r\n");
        const RunResult result = runCli({"convert", in, out});
        EXPECT_EQ(result.exitCode, 1) << ::testing::PrintToString(result);
        EXPECT_EQ(result.err,
                  "quillmar-cli: " + in + ": holds no cards; " + out + " is not written\n");
        EXPECT_EQ(readBytes(out), previous);
        EXPECT_EQ(listing(dir.path()), (Lines{"empty.csv", "out.ini"}));
    }
}

// --- check ------------------------------------------------------------------

// The sample's deliberate faults, and nothing else.
TEST(CliCheck, FindsTheSamplesDeliberateFaults) {
    const RunResult plain = runCli({"check"}, withRoot(kSampleRoot));
    EXPECT_EQ(plain.exitCode, 1) << ::testing::PrintToString(plain);
    EXPECT_EQ(plain.err, "");
    const Lines lines = RunResult::lines(plain.out);
    ASSERT_EQ(lines.size(), 4u) << plain.out;
    // The path the registry's root makes, in the platform's form.
    const std::string located = toNativePath(kSampleRoot + "\\Drivers\\tamrix\\tamrix.ini");
    // The card without a section at its index entry, the others at their same_as.
    EXPECT_EQ(lines[0].rfind(located + ":51: warning: 65-210-001: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind(located + ":201: error: 41-120-105: ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind(located + ":337: warning: 60-550-022: ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "1 error, 2 warnings in " + located);

    const RunResult json = runCli({"check", "--db", kSampleDatabase, "--json"});
    EXPECT_EQ(json.exitCode, 1) << ::testing::PrintToString(json);
    ASSERT_TRUE(Json::accept(json.out)) << json.out;
    const Json report = Json::parse(json.out);
    EXPECT_EQ(report.at("schema_version"), 2);
    EXPECT_EQ(report.at("file"), kSampleDatabase);
    EXPECT_EQ(report.at("errors"), 1);
    EXPECT_EQ(report.at("warnings"), 2);
    Lines found;
    for (const auto& finding : report.at("findings")) {
        found.push_back(finding.at("subject").get<std::string>() + " " +
                        finding.at("severity").get<std::string>() + " " +
                        finding.at("code").get<std::string>());
        EXPECT_FALSE(finding.at("message").get<std::string>().empty());
    }
    EXPECT_EQ(found, (Lines{"65-210-001 warning no-section", "41-120-105 error same-as-missing",
                            "60-550-022 warning same-as-chain"}));
}

TEST(CliCheck, ExitStatusFollowsTheErrors) {
    // Exit status 1 only for errors; plain and JSON agree.
    {
        TempDir dir;
        const struct {
            const char* name;
            std::string bytes;
            int exitCode;
            std::string summary;
            const char* json;
        } cases[] = {
            {"clean", "[MODULE_INDEX]\r\n1 = 40-1\r\n[40-1]\r\nwire_mode = 2\r\n", 0,
             "0 errors, 0 warnings in ", "[]"},
            {"warnings_only", "[MODULE_INDEX]\r\n1 = 40-1\r\n[40-1]\r\nbandwith = 2\r\n", 0,
             "0 errors, 1 warning in ",
             R"([{"subject": "40-1", "severity": "warning", "code": "unknown-key",
                 "message": "unknown key \"bandwith\" is never read", "line": 4,
                 "section": "40-1"}])"},
            // A listed card without a section reads as an empty card.
            {"listed_without_section", "[MODULE_INDEX]\r\n1 = 40-1\r\n", 0,
             "0 errors, 1 warning in ",
             R"([{"subject": "40-1", "severity": "warning", "code": "no-section",
                 "message": "listed in the index (entry 1) but has no section, so the card shows no values",
                 "line": 2, "section": "MODULE_INDEX"}])"},
            {"an_error", "[MODULE_INDEX]\r\n1 = 40-1\r\n[40-1]\r\nsame_as = 40-9\r\n", 1,
             "1 error, 0 warnings in ",
             R"([{"subject": "40-1", "severity": "error", "code": "same-as-missing",
                 "message": "same_as 40-9 names no section", "line": 4, "section": "40-1"}])"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string db = dir.write(std::string(c.name) + ".ini", c.bytes);
            const RunResult plain = runCli({"check", "--db", db});
            EXPECT_EQ(plain.exitCode, c.exitCode) << ::testing::PrintToString(plain);
            EXPECT_EQ(RunResult::lastLine(plain.out), c.summary + db);
            const RunResult json = runCli({"check", "--db", db, "--json"});
            EXPECT_EQ(json.exitCode, c.exitCode) << ::testing::PrintToString(json);
            ASSERT_TRUE(Json::accept(json.out)) << json.out;
            const Json report = Json::parse(json.out);
            EXPECT_EQ(report.at("file"), db);
            EXPECT_EQ(report.at("errors"), c.exitCode);
            EXPECT_EQ(report.at("findings"), Json::parse(c.json));
            EXPECT_EQ(report.at("warnings"), report.at("findings").size() - c.exitCode);
        }
    }
    // A database that cannot be read is trouble, not a finding.
    {
        TempDir dir;
        const RunResult result = runCli({"check", "--db", dir.file("none.ini")});
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(result);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err,
                  "quillmar-cli: " + dir.file("none.ini") + ": No such file or directory\n");
    }
}

// Each finding names the file and the line it is about, as compilers do
// (FILE:LINE: error|warning: CARD: MESSAGE), whichever line ends and text
// encoding the file has: a value at its entry, a section at its header, a
// card listed without a section at the index entry that names it.
TEST(CliCheck, FindingsNameTheirLine) {
    const std::string lf = readBytes(dataPath("check_lines.ini"));
    const Lines expected = {
        "FILE:23: warning: 40-good: the section appears again further down; only the first one "
        "is read",
        "FILE:10: warning: 40-ZERO: index key \"01\" is never read: the reader asks for the keys "
        "1, 2, 3, ... only",
        "FILE:11: error: MODULE_INDEX: entry 5 is missing or empty, so the entry after it (6) is "
        "never listed",
        "FILE:8: warning: 40-NOSECTION: listed in the index (entry 3) but has no section, so the "
        "card shows no values",
        "FILE:9: error: 40-GOOD: listed twice in the index (entries 1 and 4)",
        "FILE:11: warning: 40-AFTER: listed in the index (entry 6) but has no section, so the card "
        "shows no values",
        "FILE:18: error: 40-BAD: bandwidth = abc is not a number (read as 0)",
        "FILE:19: warning: 40-BAD: unknown key \"bandwith\" is never read",
        "FILE:20: error: 40-BAD: same_as 40-NOWHERE names no section",
        "FILE:21: warning: 40-UNLISTED: no index entry lists this section",
        "4 errors, 6 warnings in FILE",
    };
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        for (std::size_t at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
        return text;
    };
    const auto utf16 = [](const std::string& text, bool bigEndian) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char c : text) {
            bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        }
        return bytes;
    };
    const std::string crlf = replaced(lf, "\n", "\r\n");
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"lf", lf},
        {"crlf", crlf},
        {"lone_cr", replaced(lf, "\n", "\r")},
        {"utf8_bom", "\xEF\xBB\xBF" + crlf},
        {"utf16le", utf16(crlf, false)},
        {"utf16be", utf16(lf, true)},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string db = dir.write(std::string(c.name) + ".ini", c.bytes);
        const RunResult result = runCli({"check", "--db", db});
        EXPECT_EQ(result.exitCode, 1) << ::testing::PrintToString(result);
        EXPECT_EQ(result.err, "");
        Lines want;
        for (const std::string& line : expected) want.push_back(replaced(line, "FILE", db));
        EXPECT_EQ(RunResult::lines(result.out), want);

        const RunResult json = runCli({"check", "--db", db, "--json"});
        ASSERT_TRUE(Json::accept(json.out)) << json.out;
        const Json findings = Json::parse(json.out).at("findings");
        ASSERT_EQ(findings.size(), 10u);
        EXPECT_EQ(findings[0].at("line"), 23);
        EXPECT_EQ(findings[0].at("section"), "40-good");
        EXPECT_EQ(findings[3].at("section"), "MODULE_INDEX");  // 40-NOSECTION's entry
        EXPECT_EQ(findings[9].at("line"), 21);
    }
}

// A large database is read a window at a time: the lines still count from
// the file's first, up to a fault near its end.
TEST(CliCheck, FindingsNameTheirLineInALargeDatabase) {
    constexpr int kCards = 50000;
    std::string bytes = "[MODULE_INDEX]\r\n";
    for (int i = 1; i <= kCards; ++i)
        bytes += std::to_string(i) + "=40-" + std::to_string(i) + "\r\n";
    for (int i = 1; i <= kCards; ++i) {
        bytes += "[40-" + std::to_string(i) +
                 "]\r\nbandwidth=1e9\r\nwire_mode=" + (i == kCards - 1 ? "x" : "2") + "\r\n";
    }
    ASSERT_GT(bytes.size(), std::size_t{2} << 20);
    TempDir dir;
    const std::string db = dir.write("large.ini", bytes);
    const RunResult result = runCli({"check", "--db", db});
    EXPECT_EQ(result.exitCode, 1) << ::testing::PrintToString(result);
    // The index's lines, then three lines a card: the wire_mode of the last but one.
    const std::uint64_t line = 1 + kCards + 3 * std::uint64_t{kCards - 2} + 3;
    EXPECT_EQ(RunResult::lines(result.out),
              (Lines{db + ":" + std::to_string(line) + ": error: 40-" + std::to_string(kCards - 1) +
                         ": wire_mode = x is not a whole number",
                     "1 error, 0 warnings in " + db}));
}

// --- channels and export ----------------------------------------------------

// One card of each channel scheme.
TEST(CliChannels, ListsTheChannelsOfEachScheme) {
    const struct {
        const char* card;
        std::size_t count;
        const char* first;
        const char* last;
    } cases[] = {
        {"40-110-021", 32, "ch1", "ch32"},   // switches
        {"43-002-005", 36, "r1c1", "r4c9"},  // matrix
        {"55-001-002", 18, "x1y1", "x6y3"},  // cross points
        {"66-200-104", 51, "com1", "no17"},  // changeover contacts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        const RunResult result = runCli({"channels", c.card});
        EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
        EXPECT_EQ(result.err, "");
        const Lines lines = RunResult::lines(result.out);
        EXPECT_EQ(lines.size(), c.count) << result.out;
        if (lines.empty()) continue;
        EXPECT_EQ(lines.front(), c.first);
        EXPECT_EQ(lines.back(), c.last);
    }
}

// A model the driver refuses: stdout stays empty (a script saving the list
// must not save the error), the error dialog's text goes to stderr naming the
// card, the exit status is 1.
TEST(CliChannels, RefusedModelPrintsTheDriversErrorOnStderr) {
    for (const char* card : {"49-100-001", "59-200-010", "69-300-100"}) {
        SCOPED_TRACE(card);
        for (const bool json : {false, true}) {
            Lines arguments{"channels", card, "--db", kSampleDatabase};
            if (json) arguments.push_back("--json");
            const RunResult result = runCli(arguments);
            EXPECT_EQ(result.exitCode, 1) << ::testing::PrintToString(result);
            EXPECT_EQ(result.out,
                      json ? "{\"schema_version\":2,\"file\":" + Json(kSampleDatabase).dump() +
                                 ",\"card\":\"" + std::string(card) + "\",\"channels\":[]}\n"
                           : "");
            EXPECT_EQ(result.err, "quillmar-cli: " + std::string(card) +
                                      ": Status bffa4002 - tamrix: unknown model " + card + "\n");
        }
    }
}

// An older file is replaced whole; nothing else is written.
TEST(CliExport, ReplacesAnOlderFileWhole) {
    TempDir dir;
    const std::string out = dir.write("out.csv", std::string(4000, 'o'));
    const RunResult result = runCli({"export", "40-000-000", out});
    EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(readBytes(out),
              "40-000-000\r\nch1\r\nch2\r\nch3\r\nch4\r\nch5\r\nch6\r\nch7\r\nch8\r\n");
    EXPECT_EQ(listing(dir.path()), Lines{"out.csv"});
}

// The file holds the dialog's channel list, with CR LF, after the card name:
// what channels prints, and for a refused card the dialog's error lines. The
// exit status and stderr are those of channels.
TEST(CliExport, WritesTheDialogsList) {
    const struct {
        const char* card;
        const char* dialogLines;  // what the dialog lists beyond channels' names
    } cases[] = {
        {"43-002-005", ""},
        {"49-100-001", "Err bffa4002\r\ntamrix: unknown model 49-100-001\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        TempDir dir;
        const RunResult shown = runCli({"channels", c.card});
        const RunResult exported = runCli({"export", c.card, dir.file("list.csv")});
        EXPECT_EQ(exported.exitCode, shown.exitCode) << ::testing::PrintToString(exported);
        EXPECT_EQ(exported.err, shown.err);
        EXPECT_EQ(exported.out, "");
        std::string expected = std::string(c.card) + "\r\n";
        for (const auto& line : RunResult::lines(shown.out)) expected += line + "\r\n";
        EXPECT_EQ(readBytes(dir.file("list.csv")), expected + c.dialogLines);
        EXPECT_EQ(listing(dir.path()), Lines{"list.csv"});
    }
}

TEST(CliExport, UnwritableTargetIsAnError) {
    TempDir dir;
    const std::string out = dir.file("no/out.csv");
    const RunResult result = runCli({"export", "40-000-000", out});
    EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(result);
    EXPECT_EQ(result.err, "quillmar-cli: " + out + ": write error: No such file or directory\n");
    EXPECT_EQ(listing(dir.path()), Lines{});
}

// --- write faults -----------------------------------------------------------

// A write that fails halfway (the file size limit stands in for a full disk)
// leaves the previous file byte for byte and names the file and the reason.
TEST(CliWriteFault, FailedWriteKeepsThePreviousFile) {
    if (!testing::systemLimitsFileSize()) GTEST_SKIP() << testing::kNoFileSizeLimit;
    TempDir sizes;
    ASSERT_EQ(runCli({"convert", kCards, sizes.file("out.ini")}).exitCode, 0);
    const auto intermediateSize = fs::file_size(sizes.file("out.inix"));
    ASSERT_LT(intermediateSize, fs::file_size(sizes.file("out.ini")));

    const std::string previous = "previous\r\n";
    const struct {
        const char* name;
        Lines arguments;  // OUT is the last argument, relative to the directory
        std::uint64_t limit;
        Lines after;  // the directory afterwards
    } cases[] = {
        {"export", {"export", "40-110-021", "out.csv"}, 64, {"out.csv"}},
        {"table", {"convert", kCards, "out.csv"}, 64, {"out.csv"}},
        // The message names the target asked for, whichever file failed.
        {"database_intermediate", {"convert", kCards, "out.ini"}, 64, {"out.ini"}},
        // The intermediate fits, the reformatted target does not: the
        // intermediate goes with the failed save.
        {"database_target",
         {"convert", kCards, "out.ini"},
         static_cast<std::uint64_t>(intermediateSize),
         {"out.ini"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write(c.arguments.back(), previous);
        RunOptions options;
        options.workingDirectory = dir.path().string();
        options.fileSizeLimit = c.limit;
        const RunResult result = runCli(c.arguments, options);
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(result);
        EXPECT_EQ(result.err, "quillmar-cli: " + c.arguments.back() +
                                  ": write error: " + std::strerror(EFBIG) + "\n");
        EXPECT_EQ(readBytes(dir.file(c.arguments.back())), previous);
        EXPECT_EQ(listing(dir.path()), c.after);
    }
}

// --- paths -------------------------------------------------------------------

// Every command takes and writes files in folders with names beyond ASCII,
// as it does in plain ones: the same answers, the same bytes.
TEST(CliPaths, FoldersWithNonAsciiNamesWorkForEveryCommand) {
    TempDir dir;
    const std::string database = readBytes(kCards);
    const struct {
        const char* folder;
    } folders[] = {{"plain"},
                   {"Pr\xC3\xBC"
                    "fung \xCE\xA9 \xE6\x95\xB0\xE6\x8D\xAE"}};
    std::vector<std::vector<std::string>> answers;
    for (const auto& f : folders) {
        SCOPED_TRACE(f.folder);
        const std::string db = dir.write(std::string(f.folder) + "/cards.ini", database);
        const std::string out = dir.file(f.folder);
        const RunResult results[] = {
            runCli({"list", "--db", db}),
            runCli({"show", "40-110-021", "--db", db}),
            runCli({"channels", "40-110-021", "--db", db}),
            runCli({"convert", db, out + "/copy.ini"}),
            runCli({"convert", db, out + "/copy.csv"}),
            runCli({"export", "40-110-021", out + "/channels.csv"}),
        };
        std::vector<std::string> seen;
        for (const RunResult& result : results) {
            EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
            seen.push_back(result.out);
        }
        for (const char* written : {"copy.ini", "copy.csv", "channels.csv"}) {
            seen.push_back(readBytes(out + "/" + written));
            EXPECT_FALSE(seen.back().empty()) << written;
        }
        answers.push_back(seen);
    }
    EXPECT_EQ(answers[1], answers[0]);
}

}  // namespace
}  // namespace quillmar::testing
