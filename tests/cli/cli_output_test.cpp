// The outputs for scripts and spreadsheets, byte for byte: JSON documents
// with their schema version, JSON Lines, chosen fields as text, TSV and CSV,
// infinity apart from unset, standard input as the database, the prefix
// match of find, and convert's warnings in bulk.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_support.h"
#include "platform/paths.h"
#include "system_support.h"
#include "temp_dir.h"

namespace quillmar::testing {
namespace {

using Lines = std::vector<std::string>;
using Json = nlohmann::ordered_json;

// The expected outputs below are worked from this fixture's six cards, so a change to it means
// redoing them. It covers a chain too: 52-611-003 names 52-611-002, which names 52-611-001, and
// the CSV case expects no bandwidth for 52-611-003 although 52-611-002 prints 10.0.
const std::string kCards = dataPath("cli_cards.ini");

// Values a table cell must escape, an infinite one and unset ones.
const std::string kAwkward =
    "[MODULE_INDEX]\r\n1=40-1\r\n2=52-640-010\r\n"
    "[40-1]\r\nbandwidth=1e999\r\nconfig=MUX, \"2\"\tx 8\r\nwire_mode=2\r\n"
    "[52-640-010]\r\nsettling_time=0.002\r\n";

// One run of the tool and the exact stdout it must give. The loop expects exit code 0 for each
// case, so a call that ends in another status does not belong in this table.
struct GoldenCase {
    const char* name;
    Lines arguments;  // "DB" stands for the database file
    // The bytes written to a fresh cards.ini. When empty, no file is written, and the arguments
    // must name a fixture themselves or, like channels, need none.
    std::string database;
    // A quoted "DB" in here is swapped for the real path before comparing; the rest must match
    // byte for byte.
    std::string out;
};

TEST(CliOutput, GoldenOutputs) {
    // The kAwkward cases rest on conversions worth knowing. 1e999 overflows a double and prints as
    // inf, which JSON has no number for, so there it becomes the string "inf", while an unset
    // value is null. A settling_time of 0.002 in the file prints as 2.0. CSV doubles inner quotes
    // and keeps the tab inside the quoted cell; TSV turns the tab into a blank. 52-640-010 holds
    // "40-" in its middle, so card~40- finds it and card^=40- does not.
    const GoldenCase cases[] = {
        {"list_json",
         {"list", "--db", "DB", "--json"},
         "[MODULE_INDEX]\r\n1=40-2\r\n2=40-1\r\n[40-1]\r\n",
         "{\"schema_version\":2,\"file\":\"DB\",\"cards\":[\n{\"card\":\"40-1\"},\n"
         "{\"card\":\"40-2\"}\n]}\n"},
        {"list_json_of_no_cards",
         {"list", "--db", "DB", "--json"},
         "[MODULE_INDEX]\r\n",
         "{\"schema_version\":2,\"file\":\"DB\",\"cards\":[]}\n"},
        {"list_fields_csv_with_merged_values",
         {"list", "--db", kCards, "--fields", "card,bandwidth,config,same_as", "--format", "csv"},
         "",
         "card,bandwidth,config,same_as\n40-110-021,2500.0,4x8,\n40-110-022,2500.0,8x4,40-110-021\n"
         "52-611-001,10.0,1x16,\n52-611-002,10.0,1x16,52-611-001\n52-611-003,,2x(1x16),52-611-002\n"
         "60-300-100,,,\n"},
        {"list_jsonl_names",
         {"list", "--db", kCards, "--format", "jsonl"},
         "",
         "{\"card\":\"40-110-021\"}\n{\"card\":\"40-110-022\"}\n{\"card\":\"52-611-001\"}\n"
         "{\"card\":\"52-611-002\"}\n{\"card\":\"52-611-003\"}\n{\"card\":\"60-300-100\"}\n"},
        {"csv_quotes_and_infinity",
         {"list", "--db", "DB", "--fields", "card,bandwidth,config,settling_time", "--format",
          "csv"},
         kAwkward,
         "card,bandwidth,config,settling_time\n40-1,inf,\"MUX, \"\"2\"\"\tx 8\",\n"
         "52-640-010,,,2.0\n"},
        {"tsv_blanks_out_tabs",
         {"list", "--db", "DB", "--fields", "card,config,wire_mode", "--format", "tsv"},
         kAwkward,
         "card\tconfig\twire_mode\n40-1\tMUX, \"2\" x 8\t2\n52-640-010\t\t\n"},
        {"show_fields_as_text",
         {"show", "40-110-022", "--db", kCards, "--fields", "card,bandwidth,wire_mode"},
         "",
         "card\t40-110-022\nbandwidth\t2500.0\nwire_mode\t4\n"},
        {"show_one_field_prints_the_value_alone",
         {"show", "40-110-022", "--db", kCards, "--fields", "same_as"},
         "",
         "40-110-021\n"},
        {"show_fields_json",
         {"show", "40-1", "--db", "DB", "--fields", "bandwidth,changeover", "--json"},
         kAwkward,
         "{\"schema_version\":2,\"file\":\"DB\",\"cards\":[\n{\"bandwidth\":\"inf\","
         "\"changeover\":null,\"from\":{\"bandwidth\":\"own\",\"changeover\":null}}\n]}\n"},
        {"find_prefix_is_not_contains", {"find", "--db", "DB", "card^=40-"}, kAwkward, "40-1\n"},
        {"find_contains_matches_inside",
         {"find", "--db", "DB", "card~40-"},
         kAwkward,
         "40-1\n52-640-010\n"},
        {"find_prefix_ignores_letter_case",
         {"find", "--db", "DB", "config^=mux,"},
         kAwkward,
         "40-1\n"},
        {"find_jsonl_fields",
         {"find", "--db", kCards, "card^=40-", "--format", "jsonl", "--fields",
          "card,settling_time"},
         "",
         "{\"card\":\"40-110-021\",\"settling_time\":0.5,\"from\":{\"settling_time\":\"own\"}}\n"
         "{\"card\":\"40-110-022\",\"settling_time\":0.5,\"from\":{\"settling_time\":\"same_"
         "as\"}}\n"},
        {"find_tsv",
         {"find", "--db", kCards, "wire_mode>=2", "--format", "tsv", "--fields", "card,wire_mode"},
         "",
         "card\twire_mode\n40-110-021\t2\n40-110-022\t4\n"},
        {"check_json",
         {"check", "--db", "DB", "--json"},
         "[MODULE_INDEX]\r\n1=40-1\r\n[40-1]\r\nbandwith=2\r\n",
         "{\"schema_version\":2,\"file\":\"DB\",\"errors\":0,\"warnings\":1,\"findings\":[\n"
         "{\"subject\":\"40-1\",\"severity\":\"warning\",\"code\":\"unknown-key\","
         "\"message\":\"unknown key \\\"bandwith\\\" is never read\",\"line\":4,"
         "\"section\":\"40-1\"}\n]}\n"},
        {"channels_json",
         {"channels", "40-000-000", "--json"},
         "",
         "{\"schema_version\":2,\"file\":null,\"card\":\"40-000-000\",\"channels\":[\n\"ch1\","
         "\n\"ch2\",\n"
         "\"ch3\",\n\"ch4\",\n\"ch5\",\n\"ch6\",\n\"ch7\",\n\"ch8\"\n]}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A directory for each case, so a cards.ini from one case is never read by the next.
        TempDir dir;
        const std::string db = c.database.empty() ? "" : dir.write("cards.ini", c.database);
        Lines arguments;
        for (const std::string& argument : c.arguments) {
            // Only an argument that is exactly DB is replaced; options such as --db pass through
            // unchanged.
            arguments.push_back(argument == "DB" ? db : argument);
        }
        // The path as a JSON string: Windows' backslashes come escaped.
        std::string expected = c.out;
        // The search includes the quotes, so a DB that is part of a longer string stays. It starts
        // from the front again after each replacement, and ends because the quoted path put in
        // does not itself read "DB".
        for (std::size_t at = expected.find("\"DB\""); at != std::string::npos;
             at = expected.find("\"DB\"")) {
            // 4 is the length of "DB" with its two quotes. dump() brings its own quotes, so
            // {"file":"DB"} becomes {"file":"/some/dir/cards.ini"}.
            expected.replace(at, 4, Json(db).dump());
        }
        const RunResult result = runCli(arguments);
        EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
        EXPECT_EQ(result.out, expected);
        // JSON Lines output also starts with a brace, but several objects in a row are not one
        // JSON document and would be rejected below.
        const bool jsonLines =
            std::find(c.arguments.begin(), c.arguments.end(), "jsonl") != c.arguments.end();
        // The empty check must come first, since front() on an empty string is undefined. Text,
        // TSV and CSV outputs in the table do not start with a brace and skip the parse.
        if (!result.out.empty() && result.out.front() == '{' && !jsonLines) {
            EXPECT_TRUE(Json::accept(result.out)) << result.out;
        }
    }
}

TEST(CliOutput, LocateJson) {
    const RunResult result = runCli({"locate", "--json"}, withRoot("D:\\IVI"));
    EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
    const std::string windows = "D:\\IVI\\Drivers\\tamrix\\tamrix.ini";
    // "windows" keeps the backslash form on each system, while "file" and "native" both hold the
    // path in the system's own form. Building the text through dump() gets the backslashes
    // escaped.
    EXPECT_EQ(result.out, "{\"schema_version\":2,\"file\":" + Json(toNativePath(windows)).dump() +
                              ",\"windows\":" + Json(windows).dump() +
                              ",\"native\":" + Json(toNativePath(windows)).dump() + "}\n");
}

// The commands whose --help offers --json, read from the tool's own help.
Lines commandsWithJson() {
    // Reads the top-level help line by line to collect command names, then asks each command for
    // its own help. A new subcommand is thus picked up without touching this function.
    const RunResult help = runCli({"--help"});
    Lines commands;
    bool inCommands = false;
    for (const std::string& line : RunResult::lines(help.out)) {
        // rfind with position 0 can match only at the start of the line, so this tests for a
        // prefix.
        if (line.rfind("Subcommands:", 0) == 0) {
            inCommands = true;
        } else if (inCommands && line.rfind("  ", 0) == 0) {
            // The name runs from the first non-blank to the next blank. If nothing follows the
            // name, find gives npos and substr simply stops at the end of the line.
            const std::size_t begin = line.find_first_not_of(' ');
            const std::string name = line.substr(begin, line.find(' ', begin) - begin);
            if (runCli({name, "--help"}).out.find("--json") != std::string::npos)
                commands.push_back(name);
        } else if (inCommands && !line.empty()) {
            // The first unindented line with text closes the list, which keeps indented lines of
            // later help sections from being run as commands. Blank lines leave the state as it
            // is.
            inCommands = false;
        }
    }
    return commands;
}

// Every JSON document of every command, success or not, is one object whose
// first key is schema_version (2) and which names the file it read: "file",
// or "files" for diff's two (null for channels without --db, which reads
// none). A command that learns --json must join the table.
TEST(CliOutput, EveryJsonDocumentHasTheEnvelope) {
    // Lives for the whole test because the convert row writes its out.ini here and expects that
    // path back as "file".
    TempDir dir;
    const std::string csv = dataPath("cli_cards.csv");
    const struct {
        Lines arguments;
        // A document is due on status 1 as well: a find without matches, a check with errors and a
        // diff with differences each still print one.
        int exitCode;
        const char* fileKey;
        // Held as Json so that one column can carry a path, diff's array of two paths, or null.
        Json file;
    } cases[] = {
        {{"locate", "--json"}, 0, "file", toNativePath("D:\\IVI\\Drivers\\tamrix\\tamrix.ini")},
        {{"list", "--db", kCards, "--json"}, 0, "file", kCards},
        {{"list", "--db", kCards, "--fields", "all", "--format", "json"}, 0, "file", kCards},
        {{"show", "40-110-022", "--db", kCards, "--json"}, 0, "file", kCards},
        {{"show", "40-110-022", "--db", kCards, "--fields", "config", "--json"}, 0, "file", kCards},
        {{"find", "--db", kCards, "wire_mode>=2", "--json"}, 0, "file", kCards},
        {{"find", "--db", kCards, "wire_mode>=99", "--json"}, 1, "file", kCards},
        {{"check", "--db", kCards, "--json"}, 0, "file", kCards},
        {{"check", "--db", kSampleDatabase, "--json"}, 1, "file", kSampleDatabase},
        {{"diff", kCards, kSampleDatabase, "--json"},
         1,
         "files",
         Json::array({kCards, kSampleDatabase})},
        {{"channels", "40-110-021", "--json"}, 0, "file", nullptr},
        {{"channels", "40-110-021", "--db", kCards, "--json"}, 0, "file", kCards},
        {{"convert", csv, dir.file("out.ini"), "--json"}, 0, "file", dir.file("out.ini")},
        {{"fit", "--voltage", "5V", "--current", "10mA", "--db", kSampleDatabase, "--json"},
         0,
         "file",
         kSampleDatabase},
    };
    std::vector<std::string> covered;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        covered.push_back(c.arguments.front());
        // Each run gets the same root, which locate needs for its expected path. The channels row
        // without --db must report null even with that root set.
        const RunResult result = runCli(c.arguments, withRoot("D:\\IVI"));
        EXPECT_EQ(result.exitCode, c.exitCode) << ::testing::PrintToString(result);
        // Parsing bad text would throw, so this stops the test first, with the output in the
        // message. Stopping also skips the remaining rows and the coverage check at the end.
        ASSERT_TRUE(Json::accept(result.out)) << result.out;
        const Json document = Json::parse(result.out);
        ASSERT_TRUE(document.is_object()) << result.out;
        ASSERT_FALSE(document.empty());
        // Json is ordered_json in these tests, so begin() is the first key as printed. Plain
        // nlohmann::json sorts its keys and would put "cards" ahead of "schema_version".
        EXPECT_EQ(document.begin().key(), "schema_version");
        EXPECT_EQ(document.begin().value(), 2);
        // An absent key yields "missing" instead of throwing, and so cannot pass for the null that
        // channels expects.
        EXPECT_EQ(document.value(c.fileKey, Json("missing")), c.file) << result.out;
        // One record shape: list, show and find print theirs in "cards".
        const std::string& command = c.arguments.front();
        if (command == "list" || command == "show" || command == "find") {
            EXPECT_TRUE(document.at("cards").is_array()) << result.out;
        }
    }
    // The table covers exactly the commands that offer --json.
    std::sort(covered.begin(), covered.end());
    // unique drops only neighbouring duplicates, hence the sort before it. Commands with several
    // rows, such as list, shrink to one entry.
    covered.erase(std::unique(covered.begin(), covered.end()), covered.end());
    Lines offered = commandsWithJson();
    std::sort(offered.begin(), offered.end());
    // Fails in both directions: for a command whose help offers --json but has no row, and for a
    // row whose command does not offer it.
    EXPECT_EQ(offered, covered);
}

// Every JSON Lines line is a record of its own, the same as the element
// of the JSON array for that card.
TEST(CliOutput, JsonLinesHoldTheRecordsOfTheArray) {
    // The pattern matches each card with a hyphen in its number. Both runs must use the same
    // query, or the records could not be compared one to one.
    const RunResult array = runCli({"find", "--db", kSampleDatabase, "card~-", "--json"});
    const RunResult lines =
        runCli({"find", "--db", kSampleDatabase, "card~-", "--format", "jsonl"});
    ASSERT_EQ(array.exitCode, 0) << ::testing::PrintToString(array);
    ASSERT_EQ(lines.exitCode, 0) << ::testing::PrintToString(lines);
    const Json records = Json::parse(array.out).at("cards");
    std::vector<Json> expected(records.begin(), records.end());
    std::vector<Json> streamed;
    for (const std::string& line : RunResult::lines(lines.out))
        streamed.push_back(Json::parse(line));
    // JSON Lines come in the order of the sections in the file.
    const auto byName = [](const Json& a, const Json& b) { return a.at("card") < b.at("card"); };
    // Both sides are sorted by card, so the comparison is about the records and not about the
    // differing orders of the two formats.
    std::sort(expected.begin(), expected.end(), byName);
    std::sort(streamed.begin(), streamed.end(), byName);
    // Two empty lists would compare equal, so a lower bound makes sure that a good number of
    // records was really compared.
    EXPECT_GE(streamed.size(), 40u);
    EXPECT_EQ(streamed, expected);
}

// "--db -" reads the database from standard input, for every command that
// reads one; diff takes it on either side.
TEST(CliOutput, DatabaseFromStandardInput) {
    if (systemUsesWindowsPaths()) {
        // Windows hands standard input over as text, which would change a
        // database's bytes: each command refuses it and says what to do.
        for (const Lines& arguments : {Lines{"list", "--db", "-"}, Lines{"diff", kCards, "-"}}) {
            SCOPED_TRACE(::testing::PrintToString(arguments));
            const RunResult result = runCli(arguments);
            EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(result);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err,
                      "quillmar-cli: -: reading a database from standard input is not supported on "
                      "Windows; pass --db FILE\n");
        }
        // The rest needs /bin/sh and a redirected input, so the Windows branch ends the test here.
        return;
    }
    // The script counts on the tool arriving as $0 and its arguments as $@. exec puts the tool in
    // the shell's place, so the exit status is the tool's own, and the quotes around the path keep
    // one with blanks as a single word.
    const std::string script = R"(exec "$0" "$@" < ")" + kCards + "\"";
    // Each pair is the same command, once reading from the redirected kCards and once from the
    // file by name. Both runs must therefore concern kCards, including diff's right side.
    const struct {
        Lines fromInput;
        Lines fromFile;
    } cases[] = {
        {{"list", "--db", "-"}, {"list", "--db", kCards}},
        {{"show", "40-110-022", "--db", "-", "--json"},
         {"show", "40-110-022", "--db", kCards, "--json"}},
        {{"find", "--db", "-", "wire_mode>1"}, {"find", "--db", kCards, "wire_mode>1"}},
        {{"diff", kSampleDatabase, "-"}, {"diff", kSampleDatabase, kCards}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.fromInput));
        const RunResult fromInput = runCliInShell("/bin/sh", script, c.fromInput);
        const RunResult fromFile = runCli(c.fromFile);
        EXPECT_EQ(fromInput.exitCode, fromFile.exitCode) << ::testing::PrintToString(fromInput);
        // Without this, two runs that both printed nothing would count as equal.
        EXPECT_FALSE(fromInput.out.empty());
        // A JSON document names the file as typed.
        std::string expected = fromFile.out;
        if (const auto at = expected.find(Json(kCards).dump()); at != std::string::npos) {
            // The length is that of the dumped string, which is longer than the path by its quotes
            // and any escapes.
            expected.replace(at, Json(kCards).dump().size(), "\"-\"");
        }
        EXPECT_EQ(fromInput.out, expected);
    }
    // A check names the file as typed.
    const RunResult check = runCliInShell("/bin/sh", script, {"check", "--db", "-"});
    const RunResult checkFile = runCli({"check", "--db", kCards});
    EXPECT_EQ(check.exitCode, checkFile.exitCode) << ::testing::PrintToString(check);
    std::string summary = RunResult::lastLine(checkFile.out);
    // Cuts the path off the end and puts "-" there. This relies on the summary line ending in the
    // file name; with a line shorter than the path the position would wrap around and replace
    // would throw.
    summary.replace(summary.size() - kCards.size(), kCards.size(), "-");
    EXPECT_EQ(RunResult::lastLine(check.out), summary);
}

// Many cards with the same warning: one line per kind with its count and the
// first cards; every card's line with --verbose and in --json. The file
// written and the exit status are the same each way.
TEST(CliOutput, ConvertWarningsInBulk) {
    TempDir dir;
    std::string bytes = "[MODULE_INDEX]\r\n";
    // Cards 40-11 to 40-34. Starting at 11 keeps two digits throughout, so sorting as text and as
    // numbers gives the same order.
    constexpr int kCount = 24;
    for (int i = 1; i <= kCount; ++i)
        bytes += std::to_string(i) + "=40-" + std::to_string(10 + i) + "\r\n";
    for (int i = 1; i <= kCount; ++i) {
        // Odd i gets blanks in config: 12 cards, from 40-11 to 40-33. Each sixth i gets a comma in
        // same_as: 40-16, 40-22, 40-28 and 40-34. Those are all even, so no card has both problems
        // and 12 + 4 = 16 cards warn.
        bytes += "[40-" + std::to_string(10 + i) + "]\r\nconfig=" + (i % 2 ? "2 x 8" : "2x8") +
                 "\r\n" + (i % 6 == 0 ? "same_as=a,b\r\n" : "");
    }
    const std::string in = dir.write("in.ini", bytes);
    const std::string blank = "config holds a comma or blank, which splits it on reading";
    const std::string comma = "SameAs holds a comma or blank, which splits it on reading";

    const RunResult summary = runCli({"convert", in, dir.file("summary.csv")});
    EXPECT_EQ(summary.exitCode, 0) << ::testing::PrintToString(summary);
    // Converting to a file leaves stdout empty; warnings and the count go to stderr.
    EXPECT_EQ(summary.out, "");
    EXPECT_EQ(
        RunResult::lines(summary.err),
        (Lines{"quillmar-cli: warning: 12 cards: " + blank + " (40-11, 40-13, 40-15 and 9 more)",
               "quillmar-cli: warning: 4 cards: " + comma + " (40-16, 40-22, 40-28 and 1 more)",
               "quillmar-cli: 16 cards have warnings; --verbose prints each", "24 cards written"}));

    const RunResult verbose = runCli({"convert", in, dir.file("verbose.csv"), "--verbose"});
    EXPECT_EQ(verbose.exitCode, 0) << ::testing::PrintToString(verbose);
    const Lines lines = RunResult::lines(verbose.err);
    // 16 warnings and the closing count. The line that points to --verbose must be gone.
    ASSERT_EQ(lines.size(), 17u) << verbose.err;
    EXPECT_EQ(lines.front(), "quillmar-cli: warning: card \"40-11\": " + blank);
    // Index 3 shows that warnings come in card order, not grouped by kind: 40-11, 40-13 and 40-15
    // for config, then 40-16 for same_as. Grouped, this line would be 40-17.
    EXPECT_EQ(lines[3], "quillmar-cli: warning: card \"40-16\": " + comma);
    EXPECT_EQ(lines.back(), "24 cards written");

    const RunResult json = runCli({"convert", in, dir.file("json.csv"), "--json"});
    EXPECT_EQ(json.exitCode, 0) << ::testing::PrintToString(json);
    // With --json the warnings move into the document on stdout, and stderr keeps just the count.
    EXPECT_EQ(json.err, "24 cards written\n");
    ASSERT_TRUE(Json::accept(json.out)) << json.out;
    const Json report = Json::parse(json.out);
    EXPECT_EQ(report.at("schema_version"), 2);
    EXPECT_EQ(report.at("cards_written"), kCount);
    EXPECT_EQ(report.at("warnings").size(), 16u);
    EXPECT_EQ(report.at("warnings").at(0), (Json{{"card", "40-11"}, {"problem", blank}}));

    // The summary run's file serves as the reference for the other two; an empty byteDifference
    // means equal bytes.
    const std::string written = readBytes(dir.file("summary.csv"));
    EXPECT_EQ(byteDifference(readBytes(dir.file("verbose.csv")), written), "");
    EXPECT_EQ(byteDifference(readBytes(dir.file("json.csv")), written), "");
}

// The tool prints as its system's console programs do: each line ends in
// CR LF on Windows and in LF elsewhere, on stdout and on stderr alike.
TEST(CliOutput, LinesEndAsTheSystemsConsoleProgramsEndThem) {
    RunOptions asPrinted;
    // Turned off so that the captured text keeps the line ends the tool wrote; the other tests
    // here compare against a bare LF.
    asPrinted.plainLineEnds = false;
    // A std::string, so that the literals below can be joined to it with +.
    const std::string end = kConsoleLineEnd;
    const RunResult list = runCli({"list", "--db", kCards}, asPrinted);
    EXPECT_EQ(list.exitCode, 0) << ::testing::PrintToString(list);
    EXPECT_EQ(list.out, "40-110-021" + end + "40-110-022" + end + "52-611-001" + end +
                            "52-611-002" + end + "52-611-003" + end + "60-300-100" + end);
    // The count goes to stderr, so a script reading stdout gets card names and nothing else.
    EXPECT_EQ(list.err, "6 cards loaded" + end);

    const RunResult missing = runCli({"show", "no-such-card", "--db", kCards}, asPrinted);
    EXPECT_EQ(missing.exitCode, 1) << ::testing::PrintToString(missing);
    EXPECT_EQ(missing.out, "");
    // The message begins with the path of the database, which differs between machines, so the
    // check covers its end.
    EXPECT_TRUE(missing.err.ends_with(": no card no-such-card" + end)) << missing.err;
    // One LF in all means the error is the sole line, with no count of loaded cards beside it.
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1);
}

}  // namespace
}  // namespace quillmar::testing
