// find and diff as scripts see them: what they print, their exit status and
// their usage errors, run as a separate process on small fixtures.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_support.h"
#include "temp_dir.h"

namespace quillmar::testing {
namespace {

using Lines = std::vector<std::string>;
using Json = nlohmann::ordered_json;

// The paths reach the tool exactly as held here and come back in its JSON under "file" and
// "files", so the tests compare with these same strings.
const std::string kFindCards = dataPath("find_cards.ini");
const std::string kDiffA = dataPath("diff_a.ini");
const std::string kDiffB = dataPath("diff_b.ini");

// Ends every line with a newline, the last one too, as the tool prints them. An empty list gives
// an empty string, which is just what a search without a match must print.
std::string joinLines(const Lines& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// Puts the conditions after the fixture's path, one process argument each and without a shell, so
// blanks and "<" or ">" inside a condition arrive unchanged. The list may carry options as well:
// the JSON test passes "--json" in it.
RunResult find(const Lines& conditions, RunOptions options = {}) {
    Lines arguments = {"find", "--db", kFindCards};
    arguments.insert(arguments.end(), conditions.begin(), conditions.end());
    return runCli(arguments, std::move(options));
}

// --- find -------------------------------------------------------------------

// Each row: the conditions and the cards of find_cards.ini that meet them all,
// in list order. The fixture's comments say what each card holds.
TEST(CliFind, PrintsTheCardsMeetingEveryCondition) {
    // An empty `cards` list also stands for exit status 1, so a row needs no status of its own.
    // The equality rows pin unit conversion: 999900kHz, 999900000Hz, 0.9999GHz and 9.999e-1GHz
    // must all come out equal to the 999.9MHz of 40-100-002, so a rounding slip in one unit loses
    // the card. A number without a unit counts as MHz for bandwidth and as milliseconds for
    // settling time: "bandwidth>=1000" finds the same cards as "bandwidth>=1GHz".
    const struct {
        const char* name;
        Lines conditions;
        Lines cards;
    } cases[] = {
        // Units: the same limit written in each unit bandwidth and settling time take.
        {"gigahertz_limit_is_met_exactly",
         {"bandwidth>=1GHz"},
         {"40-100-001", "41-200-001", "52-300-001"}},
        {"megahertz_without_unit", {"bandwidth>=1000"}, {"40-100-001", "41-200-001", "52-300-001"}},
        {"unit_letter_case_ignored", {"bandwidth<1ghz"}, {"40-100-002"}},
        {"kilohertz_equal", {"bandwidth=999900kHz"}, {"40-100-002"}},
        {"hertz_equal", {"bandwidth=999900000Hz"}, {"40-100-002"}},
        {"fraction_of_gigahertz_equal", {"bandwidth=0.9999GHz"}, {"40-100-002"}},
        {"exponent_and_unit", {"bandwidth=9.999e-1GHz"}, {"40-100-002"}},
        {"megahertz_equal", {"bandwidth=999.9MHz"}, {"40-100-002"}},
        {"microseconds", {"settling_time<=500us"}, {"40-100-001", "40-100-002"}},
        {"milliseconds_equal", {"settling_time=0.5ms"}, {"40-100-001", "40-100-002"}},
        {"seconds", {"settling_time>=0.003s"}, {"41-200-001", "52-300-001"}},
        {"bare_milliseconds", {"settling_time>1"}, {"41-200-001", "52-300-001"}},
        // Several conditions: all must hold.
        {"two_amperes_at_100_volts_and_1_gigahertz",
         {"max_switching_dc_current>=2", "max_dc_voltage>=100", "bandwidth>=1GHz"},
         {"40-100-001", "52-300-001"}},
        {"no_card_meets_all", {"max_dc_voltage>=200", "changeover=1"}, {}},
        // Unset numbers meet nothing, not even "!=".
        {"unset_never_differs", {"bandwidth!=2500"}, {"40-100-001", "40-100-002"}},
        {"unset_is_not_below",
         {"settling_time<100"},
         {"40-100-001", "40-100-002", "41-200-001", "52-300-001"}},
        {"negative_is_unset", {"settling_time<0"}, {}},
        {"unset_rating_is_not_minus_one", {"bandwidth=-1"}, {}},
        {"zero_is_a_value", {"max_switching_dc_current<=0"}, {"60-400-001"}},
        // States as the record holds them; -1 asks for an unset one.
        {"state_set", {"changeover=1"}, {"40-100-001", "40-100-002"}},
        {"state_unset_zero_included",
         {"changeover=-1"},
         {"41-200-001", "52-300-001", "60-400-001", "60-400-002"}},
        {"state_set_at_all", {"changeover!=-1"}, {"40-100-001", "40-100-002"}},
        {"state_unset_meets_no_comparison", {"changeover<=-1"}, {}},
        {"state_range", {"configurable>=2"}, {"40-100-001", "40-100-002"}},
        {"state_taken_over", {"disable_check=1"}, {"41-200-001", "52-300-001"}},
        {"blanks_around_field_and_number", {" wire_mode > 1 "}, {"40-100-001", "40-100-002"}},
        {"plus_sign_and_exponent",
         {"max_dc_voltage>=+1e2"},
         {"40-100-001", "40-100-002", "52-300-001", "60-400-001"}},
        // Same-as values one level deep: 60-400-001 never gets 41-200-001's.
        {"same_as_one_level", {"max_dc_voltage>=250"}, {"52-300-001", "60-400-001"}},
        // Texts: "=" exact, "~" contains with letter case ignored.
        {"text_equal_with_a_blank", {"config=MUX 1x32"}, {"40-100-001"}},
        {"text_equal_is_case_sensitive", {"config=mux 1x32"}, {}},
        {"text_contains_ignoring_case", {"config~mUx"}, {"40-100-001", "40-100-002"}},
        {"text_taken_over", {"config~matrix"}, {"41-200-001", "52-300-001"}},
        {"text_empty", {"config="}, {"60-400-001", "60-400-002"}},
        {"text_not_equal", {"same_as!="}, {"40-100-002", "52-300-001", "60-400-001"}},
        {"same_as_equal", {"same_as=41-200-001"}, {"52-300-001"}},
        {"name_contains", {"card~400"}, {"60-400-001", "60-400-002"}},
        {"name_equal", {"card=41-200-001"}, {"41-200-001"}},
        {"name_not_equal_and_contains", {"card!=60-400-001", "card~60-"}, {"60-400-002"}},
        {"text_value_may_hold_operators", {"config~x3", "config!=<none>"}, {"40-100-001"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult result = find(c.conditions);
        // As with grep, finding nothing has a status of its own, 1, apart from the 2 used for
        // errors. It is no error, so standard error must stay empty for these rows too.
        EXPECT_EQ(result.exitCode, c.cards.empty() ? 1 : 0) << ::testing::PrintToString(result);
        // Comparing the whole output also checks the order of the cards and that nothing else is
        // printed.
        EXPECT_EQ(result.out, joinLines(c.cards));
        EXPECT_EQ(result.err, "");
    }
}

// Numbers never follow the user's locale: under a German one, adopted by the
// tool (a library preloaded into it does that), "999.9" must not read as
// 9999 or stop at the point, and "999,9" is no number.
TEST(CliFind, NumbersIgnoreTheLocale) {
    // The build passes the library's path as a string literal. An empty one means there is no
    // library to preload, and without it the tool would stay in the C locale and the test would
    // prove nothing.
    if (*QUILLMAR_ADOPT_LOCALE_LIBRARY == '\0') {
        GTEST_SKIP() << "a Windows program starts in the C locale, and nothing can be preloaded";
    }
    RunOptions german;
    // LC_ALL alone changes nothing: a C or C++ program runs in the "C" locale until it calls
    // setlocale. The preloaded library makes the tool adopt the one named here.
    german.environment = {{"LC_ALL", "de_DE.UTF-8"}, {"LD_PRELOAD", QUILLMAR_ADOPT_LOCALE_LIBRARY}};
    // Only the right reading finds the card. Taken as 9999 the condition would match nothing,
    // since no card of the fixture lies above 9GHz, and 999 would miss the 999.9 of 40-100-002.
    const RunResult point = find({"bandwidth=999.9MHz"}, german);
    EXPECT_EQ(point.exitCode, 0) << ::testing::PrintToString(point);
    EXPECT_EQ(point.out, "40-100-002\n");
    EXPECT_EQ(point.err, "");

    // The comma must spoil the whole value. Were reading to stop at it, the tool would search for
    // 999 or complain about a unit ",9MHz" instead of naming "999,9MHz" as no number.
    const RunResult comma = find({"bandwidth=999,9MHz"}, german);
    EXPECT_EQ(comma.exitCode, 2) << ::testing::PrintToString(comma);
    EXPECT_EQ(comma.out, "");
    EXPECT_EQ(comma.err,
              "quillmar-cli: find: bad condition \"bandwidth=999,9MHz\": \"999,9MHz\" is not a "
              "number; try 'quillmar-cli find --help'\n");
}

// --json prints each matching card as show --json prints it, and as list
// --fields all prints it, in the document list and show print.
TEST(CliFind, JsonHoldsTheRecordsAsShowAndListPrintThem) {
    const RunResult result = find({"bandwidth>=1GHz", "--json"});
    EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
    // Json::parse throws on malformed text. Checking with accept first ends the test with the
    // output in the message instead of an exception.
    ASSERT_TRUE(Json::accept(result.out)) << result.out;
    // ordered_json keeps the keys in the order read and compares objects in that order, so the
    // equality checks below also fail when two commands print the same fields in a different
    // order.
    const Json document = Json::parse(result.out);
    EXPECT_EQ(document.at("file"), kFindCards);
    const Json& records = document.at("cards");
    // Has to be an ASSERT: records[2] is read further down, and the loop would pass without
    // checking anything on an empty list.
    ASSERT_EQ(records.size(), 3u) << result.out;

    // Listed once, outside the loop, since the output holds every card of the fixture; each found
    // record is then looked up in it.
    const RunResult listed = runCli({"list", "--db", kFindCards, "--fields", "all", "--json"});
    ASSERT_TRUE(Json::accept(listed.out)) << listed.out;
    const Json listedRecords = Json::parse(listed.out).at("cards");
    for (const Json& record : records) {
        const std::string card = record.at("card").get<std::string>();
        SCOPED_TRACE(card);
        const RunResult shown = runCli({"show", card, "--db", kFindCards, "--json"});
        ASSERT_TRUE(Json::accept(shown.out)) << shown.out;
        // The record is wrapped in an array because show prints a "cards" list too. This also
        // checks that show prints that one card and no other.
        EXPECT_EQ(Json::parse(shown.out).at("cards"), Json::array({record}));
        // Needs the std:: prefix, as the helper above is called find as well. Only presence is
        // checked here, not the position in the list.
        EXPECT_NE(std::find(listedRecords.begin(), listedRecords.end(), record),
                  listedRecords.end());
    }
    // Index 2 relies on list order: 40-100-001, 41-200-001, 52-300-001. The last one has no
    // bandwidth of its own, and "from" must say that the value was taken over through same_as.
    EXPECT_EQ(records[2].at("from").at("bandwidth"), "same_as");  // 52-300-001

    // No match: no records and exit status 1.
    const RunResult none = find({"bandwidth>9GHz", "--json"});
    EXPECT_EQ(none.exitCode, 1) << ::testing::PrintToString(none);
    // Compared as raw text, which pins the key order, the compact form and the final newline. The
    // path goes through dump() so that it is quoted and escaped as JSON, which matters for
    // backslashes in a Windows path.
    EXPECT_EQ(none.out,
              "{\"schema_version\":2,\"file\":" + Json(kFindCards).dump() + ",\"cards\":[]}\n");
}

// A missing database is trouble, not "no match": a typo must not pass a gate.
TEST(CliFind, MissingDatabaseIsTrouble) {
    TempDir dir;
    // The condition is a valid one, so the file that was never written is the only thing left to
    // complain about.
    const RunResult result = runCli({"find", "--db", dir.file("none.ini"), "card~4"});
    EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(result);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "quillmar-cli: " + dir.file("none.ini") + ": No such file or directory\n");
}

// A bad condition is a usage error naming it, whatever else is given.
TEST(CliFind, BadConditionsAreUsageErrors) {
    // `reason` is only the middle of the message; the loop adds the rest. Some rows fix where the
    // parts of a condition end: "=>" is refused as a whole, not read as "=" with the value ">1";
    // "0x10" and "1.5.0" are no numbers, rather than a number followed by an odd unit; in
    // "2.5e-3THz" the exponent belongs to the number, so the unit named is just "THz".
    const struct {
        const char* condition;
        const char* reason;
    } cases[] = {
        {"bandwith>=1", "unknown field \"bandwith\" (did you mean 'bandwidth'?)"},
        {"same-as=40-1", "unknown field \"same-as\" (did you mean 'same_as'?)"},
        {"Bandwidth>=1", "unknown field \"Bandwidth\" (did you mean 'bandwidth'?)"},
        {"voltage>=1", "unknown field \"voltage\""},
        {"=1", "unknown field \"\""},
        {"bandwidth", "no operator (<, <=, >, >=, =, !=, ~, ^=)"},
        {"bandwidth=>1", "unknown operator \"=>\""},
        {"bandwidth==1", "unknown operator \"==\""},
        {"config!mux", "unknown operator \"!\""},
        {"config<5", "operator \"<\" does not apply to \"config\" (a text: use =, !=, ~ or ^=)"},
        {"card>=4", "operator \">=\" does not apply to \"card\" (a text: use =, !=, ~ or ^=)"},
        {"bandwidth^=1",
         "operator \"^=\" does not apply to \"bandwidth\" (a number: use <, <=, >, >=, = or !=)"},
        {"bandwidth~1",
         "operator \"~\" does not apply to \"bandwidth\" (a number: use <, <=, >, >=, = or !=)"},
        {"bandwidth>=", "no value after \">=\""},
        {"bandwidth>= ", "no value after \">=\""},
        {"bandwidth>=fast", "\"fast\" is not a number"},
        {"bandwidth>=1.5.0", "\"1.5.0\" is not a number"},
        {"bandwidth>=0x10", "\"0x10\" is not a number"},
        {"bandwidth>=1,5", "\"1,5\" is not a number"},
        {"bandwidth>=nan", "\"nan\" is not a number"},
        {"bandwidth>=inf", "\"inf\" is not a number"},
        {"bandwidth>=GHz", "\"GHz\" is not a number"},
        {"max_dc_voltage>=1e999", "\"1e999\" is out of range"},
        {"max_dc_voltage>=100V", "unit \"V\" does not fit \"max_dc_voltage\" (no unit)"},
        {"bandwidth>=1ms", "unit \"ms\" does not fit \"bandwidth\" (Hz, kHz, MHz or GHz)"},
        {"bandwidth=2.5e-3THz", "unit \"THz\" does not fit \"bandwidth\" (Hz, kHz, MHz or GHz)"},
        {"settling_time<=1GHz", "unit \"GHz\" does not fit \"settling_time\" (us, ms or s)"},
        {"changeover=1s", "unit \"s\" does not fit \"changeover\" (no unit)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        // The bad condition stands between two valid ones, so the tool must check beyond the first
        // and must not print matches for the valid ones before it stops.
        const RunResult result = find({"card~4", c.condition, "changeover=1"});
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(result);
        EXPECT_EQ(result.out, "");
        // The condition is quoted as it was given: for "bandwidth>= " the trailing blank has to
        // show up in the message.
        EXPECT_EQ(result.err, std::string("quillmar-cli: find: bad condition \"") + c.condition +
                                  "\": " + c.reason + "; try 'quillmar-cli find --help'\n");
    }
}

// --- diff -------------------------------------------------------------------

// diff_a.ini and diff_b.ini differ in every way diff reports; their comments
// say how.
const Lines kDiffAB = {
    "~ 40-1 bandwidth: 1000.0 -> 2000.0",  // its own value
    "~ 40-1 changeover: null -> 1",
    "~ 40-2 bandwidth: 1000.0 -> 2000.0",  // taken over from 40-1
    "~ 40-2 changeover: null -> 1",
    "- 40-3",
    "+ 40-4",
    "! 40-5 listed 2 times in A",
    "! 40-5 listed 2 times in B",
    "~ 40-7 same_as: null -> \"40-8\"",
    "~ 40-CASE card: \"40-CASE\" -> \"40-case\"",
    "+ 40-CASE-NOT",
    "! 40-six listed 2 times in A",
};

// Compares the lines in order, and they go card by card, not grouped by kind as in the JSON.
// Swapping the files swaps "-" with "+", the old value with the new and A with B, and a card whose
// name changed only in letter case is headed by A's spelling. The status is 1 when the files
// differ and 0 when they do not; cards listed twice do not count as a difference, so a file
// against itself gives 0 in spite of its four "!" lines.
TEST(CliDiff, ReportsRemovedAddedChangedAndListedTwice) {
    const struct {
        const char* name;
        std::string a, b;
        int exitCode;
        Lines lines;
    } cases[] = {
        {"older_to_newer", kDiffA, kDiffB, 1, kDiffAB},
        // Cards listed twice alike are noted, but the two show the same.
        {"same_file",
         kDiffA,
         kDiffA,
         0,
         {"! 40-5 listed 2 times in A", "! 40-5 listed 2 times in B",
          "! 40-six listed 2 times in A", "! 40-six listed 2 times in B"}},
        {"newer_to_older",
         kDiffB,
         kDiffA,
         1,
         {"~ 40-1 bandwidth: 2000.0 -> 1000.0", "~ 40-1 changeover: 1 -> null",
          "~ 40-2 bandwidth: 2000.0 -> 1000.0", "~ 40-2 changeover: 1 -> null", "+ 40-3", "- 40-4",
          "! 40-5 listed 2 times in A", "! 40-5 listed 2 times in B",
          "~ 40-7 same_as: \"40-8\" -> null", "~ 40-case card: \"40-case\" -> \"40-CASE\"",
          "- 40-CASE-NOT", "! 40-six listed 2 times in B"}},
        {"no_cards_against_some",
         dataPath("diff_no_cards.ini"),
         kFindCards,
         1,
         {"+ 40-100-001", "+ 40-100-002", "+ 41-200-001", "+ 52-300-001", "+ 60-400-001",
          "+ 60-400-002"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult result = runCli({"diff", c.a, c.b});
        EXPECT_EQ(result.exitCode, c.exitCode) << ::testing::PrintToString(result);
        EXPECT_EQ(RunResult::lines(result.out), c.lines);
        EXPECT_EQ(result.err, "");
    }
}

TEST(CliDiff, JsonGroupsTheDifferences) {
    const RunResult result = runCli({"diff", kDiffA, kDiffB, "--json"});
    EXPECT_EQ(result.exitCode, 1) << ::testing::PrintToString(result);
    EXPECT_EQ(result.err, "");
    ASSERT_TRUE(Json::accept(result.out)) << result.out;
    // The "files" entry is a placeholder, since the real paths depend on where the fixtures lie.
    // It is written out all the same to hold its place: assigning to an existing key keeps the
    // position, and the comparison minds key order.
    Json expected = Json::parse(R"json({
        "schema_version": 2,
        "files": ["A", "B"],
        "removed": ["40-3"],
        "added": ["40-4", "40-CASE-NOT"],
        "changed": [
            {"card": "40-1", "field": "bandwidth", "old": 1000.0, "new": 2000.0},
            {"card": "40-1", "field": "changeover", "old": null, "new": 1},
            {"card": "40-2", "field": "bandwidth", "old": 1000.0, "new": 2000.0},
            {"card": "40-2", "field": "changeover", "old": null, "new": 1},
            {"card": "40-7", "field": "same_as", "old": null, "new": "40-8"},
            {"card": "40-CASE", "field": "card", "old": "40-CASE", "new": "40-case"}],
        "duplicates": [
            {"card": "40-5", "in": "A", "times": 2},
            {"card": "40-5", "in": "B", "times": 2},
            {"card": "40-six", "in": "A", "times": 2}]})json");
    expected["files"] = Json::array({kDiffA, kDiffB});
    EXPECT_EQ(Json::parse(result.out), expected);

    // Unlike diff_a.ini, this fixture lists no card twice, so even "duplicates" is empty. All the
    // groups must still be there as empty arrays, so that a script can read them without checking
    // first.
    const RunResult same = runCli({"diff", kFindCards, kFindCards, "--json"});
    EXPECT_EQ(same.exitCode, 0) << ::testing::PrintToString(same);
    ASSERT_TRUE(Json::accept(same.out)) << same.out;
    Json sameExpected = Json::parse(R"({"schema_version": 2, "files": [], "removed": [],
                                        "added": [], "changed": [], "duplicates": []})");
    sameExpected["files"] = Json::array({kFindCards, kFindCards});
    EXPECT_EQ(Json::parse(same.out), sameExpected);
}

// A file that cannot be read is trouble, not an empty list: a typo must not
// read as "every card removed".
// Names print as text, as list prints them: UTF-8 as it is, other bytes as
// code page 1252 ("\xE9" is e acute).
TEST(CliFindDiff, NamesPrintAsText) {
    TempDir dir;
    // The name stands as the raw byte E9 in both the index and the section heading. When editing
    // these literals, mind that a \x escape swallows every hex digit after it: "\xE9" followed
    // directly by "a" would be a different, overlong escape.
    const std::string a = dir.write("a.ini", "[MODULE_INDEX]\n1=40-\xE9\n[40-\xE9]\nwire_mode=2\n");
    // This card has an index entry but no section, and diff must still report it as added.
    const std::string b = dir.write("b.ini", "[MODULE_INDEX]\n1=41-\xE9\n");
    EXPECT_EQ(runCli({"find", "--db", a, "wire_mode=2"}).out, "40-\u00e9\n");
    EXPECT_EQ(runCli({"diff", a, b}).out, "- 40-\u00e9\n+ 41-\u00e9\n");
    // The parser accepts only valid UTF-8, so a raw E9 byte in the output would make this throw
    // before the names are compared.
    const Json json = Json::parse(runCli({"diff", a, b, "--json"}).out);
    EXPECT_EQ(json["removed"], Json::array({"40-\u00e9"}));
    EXPECT_EQ(json["added"], Json::array({"41-\u00e9"}));
}

TEST(CliDiff, UnreadableFileIsTrouble) {
    TempDir dir;
    // Trouble is tried on either side, so that neither A nor B goes unchecked. bad_empty.ini is
    // refused as no database at all, while diff_no_cards.ini in the test above is accepted as a
    // list without cards.
    const struct {
        const char* name;
        std::string a, b;
        std::string err;
    } cases[] = {
        {"a_missing", dir.file("none.ini"), kDiffB,
         "quillmar-cli: " + dir.file("none.ini") + ": No such file or directory\n"},
        {"b_missing", kDiffA, dir.file("none.ini"),
         "quillmar-cli: " + dir.file("none.ini") + ": No such file or directory\n"},
        {"b_a_directory", kDiffA, dir.path().string(),
         "quillmar-cli: " + dir.path().string() + ": Is a directory\n"},
        {"a_not_a_database", dataPath("bad_empty.ini"), kDiffB,
         "quillmar-cli: " + dataPath("bad_empty.ini") +
             ": not a card database (no MODULE_INDEX section and no card section)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With --json the error stays the same plain line on standard error and standard output
        // stays empty, so a script never gets half a document or one that looks like "no
        // differences".
        for (const bool json : {false, true}) {
            Lines arguments = {"diff", c.a, c.b};
            if (json) arguments.push_back("--json");
            const RunResult result = runCli(arguments);
            EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(result);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, c.err);
        }
    }
}

// --- usage ------------------------------------------------------------------

TEST(CliFindDiffUsage, MissingArgumentsExit2AndHelpShowsExamples) {
    // None of these names needs to exist: the arguments are checked before a file is opened, so
    // "diff a.ini" complains about the missing B and not about a.ini. Two "-" are refused because
    // standard input can be read only once.
    const struct {
        Lines arguments;
        const char* err;
    } bad[] = {
        {{"find"}, "quillmar-cli: find: missing CONDITION; try 'quillmar-cli find --help'\n"},
        {{"find", "--db"},
         "quillmar-cli: find: --db needs a value (FILE); try 'quillmar-cli find --help'\n"},
        {{"diff", "a.ini"}, "quillmar-cli: diff: missing B; try 'quillmar-cli diff --help'\n"},
        {{"diff", "a.ini", "b.ini", "c.ini"},
         "quillmar-cli: diff: unexpected argument 'c.ini'; try 'quillmar-cli diff --help'\n"},
        {{"diff", "-", "-"},
         "quillmar-cli: diff: standard input (\"-\") can be only one of A and B; try "
         "'quillmar-cli diff --help'\n"},
    };
    for (const auto& c : bad) {
        // The rows have no name, so the argument list itself marks the failing one.
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const RunResult result = runCli(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(result);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
    }
    const struct {
        const char* command;
        const char* example;
    } help[] = {
        {"find", "quillmar-cli find 'settling_time<=500us' changeover=1 --json\n"},
        {"diff", "quillmar-cli diff old/tamrix.ini new/tamrix.ini\n"},
    };
    for (const auto& c : help) {
        SCOPED_TRACE(c.command);
        const RunResult result = runCli({c.command, "--help"});
        EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
        // Looks only for the example line, newline included, so the rest of the help can change
        // freely. Help that was asked for goes to standard output with status 0, unlike the usage
        // errors above.
        EXPECT_NE(result.out.find(c.example), std::string::npos) << result.out;
        EXPECT_EQ(result.err, "");
    }
}

}  // namespace
}  // namespace quillmar::testing
