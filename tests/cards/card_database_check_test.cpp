/*
 * Runs the card database check over fixture files, small databases built in memory and the bundled
 * sample, and compares its findings exactly. A path goes through checkWith, which returns the
 * findings; describe reduces them to one-line strings, and the message texts are compared
 * separately. Comparisons are of whole lists, so the order and number of findings count as well as
 * their content. The table of cases ties each finding to what the reader makes of the same bytes:
 * which entries it lists, how far it follows same_as and how it reads numbers.
 */
#include "cards/card_database_check.h"

#include "platform/profile_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "temp_dir.h"

namespace quillmar {
namespace {

// Each call makes its own store, so nothing cached from an earlier file can affect the result. The
// store is gone by the time a caller looks at the findings, so they must not refer to memory it
// owns.
std::vector<CheckFinding> checkWith(const std::string& file) {
    ProfileStore profile;
    return checkCardDatabase(profile, file);
}

using Severity = CheckFinding::Severity;

// Gives one string per finding in the order received, such as "40-1 E out-of-range", and keeps
// repeats. Any severity other than Error prints as W. The message is left out, so tests that care
// about the wording compare it themselves.
std::vector<std::string> describe(const std::vector<CheckFinding>& findings) {
    std::vector<std::string> out;
    for (const auto& f : findings) {
        out.push_back(f.subject + " " + (f.severity == Severity::Error ? "E " : "W ") + f.code);
    }
    return out;
}

// Each finding the check knows, from one fixture; the clean card yields none.
TEST(CheckCardDatabase, FindsEveryKindOfFault) {
    // The path is joined by literal concatenation, so the macro has to expand to a string literal.
    const auto findings = describe(checkWith(QUILLMAR_TEST_DATA_DIR "/check_cards.ini"));
    const std::vector<std::string> expected = {
        "40-CLEAN W duplicate-section",   "MODULE_INDEX E index-gap",
        "40-clean E listed-twice",        "40-NOSECTION W no-section",
        "40-NUMBERS E not-a-number",   // abc
        "40-NUMBERS E not-a-number",   // 12abc
        "40-NUMBERS E not-a-number",   // 1e
        "40-NUMBERS E out-of-range",   // 1e999
        "40-NUMBERS E not-a-number",   // two
        "40-NUMBERS W ignored-value",  // changeover 0
        "40-NUMBERS W ignored-value",  // configurable -1
        "40-NUMBERS W unknown-key",    // bandwith
        "40-NUMBERS W long-value",        "40-SELF W same-as-self",
        "40-CHAIN W same-as-chain",
        "40-MIDDLE W same-as-chain",  // 40-END names a card of its own
        "40-END W unlisted-section",      "40-END E same-as-missing",
        "40-UNLISTED W unlisted-section",
    };
    // Equal strings stand for separate findings: four bad numbers of 40-NUMBERS give the same
    // text, and losing one of them, or moving the out-of-range finding from between them, fails
    // here.
    EXPECT_EQ(findings, expected);
}

TEST(CheckCardDatabase, MessagesNameWhatTheReaderDoes) {
    const auto findings = checkWith(QUILLMAR_TEST_DATA_DIR "/check_cards.ini");
    // The message of the first finding with `code`; a text saying there is
    // none otherwise, so a missing finding fails the comparison.
    const auto message = [&](std::string_view code) {
        // Several codes occur more than once in the fixture, so the order of the findings decides
        // which message is returned: for not-a-number it is the one about abc, for same-as-chain
        // the one about 40-CHAIN and not 40-MIDDLE.
        const auto found = std::find_if(findings.begin(), findings.end(),
                                        [&](const auto& f) { return f.code == code; });
        return found == findings.end() ? "(no " + std::string(code) + " finding)" : found->message;
    };
    // The reader asks for 1, 2, 3 and so on and stops at the first gap, so entry 9 is lost
    // although it is present in the file.
    EXPECT_EQ(message("index-gap"),
              "entry 8 is missing or empty, so the entry after it (9) is never listed");
    EXPECT_EQ(message("not-a-number"), "bandwidth = abc is not a number (read as 0)");
    // 40-CHAIN takes values from 40-MIDDLE, one step, and stops before 40-END.
    EXPECT_EQ(message("same-as-chain"),
              "same_as chain 40-CHAIN -> 40-MIDDLE -> 40-END: only one step is followed, so the "
              "values of 40-END are never taken over");
}

// One database and everything the check must say about it. The two lists run in parallel: entry i
// of each describes the same finding, and both are empty where none is expected.
struct CheckCase {
    // Also the stem of the file the case is written to, so it must be valid in a file name and
    // should be unique in the table.
    const char* name;
    std::string bytes;
    std::vector<std::string> findings;  // "<subject> <E|W> <code>"
    std::vector<std::string> messages;  // the findings' messages, in order
};

// Integer cases follow from wrapping at 4294967296: 4294967298 leaves 2, 4294967296 leaves 0 and
// -4294967295 becomes 1. In the overlong one the 29 characters read are all zeros, so the final 7
// is lost and the value is 0. A value that wraps or is cut to an ignored 0 still gives a single
// finding, with the ignoring told in its message.
std::vector<CheckCase> checkCases() {
    // 120 characters, past the 99 that are read of an index entry; the cut name is the 4 and 98 of
    // the n's. Whether a section has the cut or the full name decides if the card shows values.
    const std::string name120 = "4" + std::string(119, 'n');
    const std::string name99 = name120.substr(0, 99);
    return {
        // What the writer makes of a card without values: it reads as an empty card.
        {"listed_card_without_section",
         "[MODULE_INDEX]\n1=40-1\n2=40-2\n[40-2]\nsame_as=40-1\n",
         {"40-1 W no-section"},
         {"listed in the index (entry 1) but has no section, so the card shows no values"}},
        {"same_as_naming_itself_is_no_chain",
         "[MODULE_INDEX]\n1=40-2\n2=40-3\n[40-2]\nsame_as=40-3\n[40-3]\nsame_as=40-3\n",
         {"40-3 W same-as-self"},
         {"same_as names the card itself"}},
        {"two_cards_naming_each_other_lose_nothing",
         "[MODULE_INDEX]\n1=40-1\n2=40-2\n[40-1]\nsame_as=40-2\n[40-2]\nsame_as=40-1\n",
         {},
         {}},
        {"chain_read_as_the_reader_reads_it",
         "[MODULE_INDEX]\n1=40-1\n2=40-2\n3=40-3\n[40-1]\nsame_as=\"40-2\"\n"
         "[40-2]\nsame_as='40-3'\n[40-3]\nwire_mode=2\n",
         {"40-1 W same-as-chain"},
         {"same_as chain 40-1 -> 40-2 -> 40-3: only one step is followed, so the values of "
          "40-3 are never taken over"}},
        // The index entry is read cut to 99 characters, which names the section.
        {"long_index_entry_read_as_its_section",
         "[MODULE_INDEX]\n1=" + name120 + "\n[" + name99 + "]\nwire_mode=2\n",
         {name99 + " W long-value"},
         {"index entry 1 is longer than 99 characters and is read as " + name99}},
        {"long_index_entry_read_as_no_section",
         "[MODULE_INDEX]\n1=" + name120 + "\n[" + name120 + "]\nwire_mode=2\n",
         {name99 + " W long-value"},
         {"index entry 1 is longer than 99 characters and is read as " + name99 +
          ", which has no section, so the card shows no values"}},
        {"index_keys_the_reader_never_asks_for",
         "[MODULE_INDEX]\n1=40-1\n01=40-2\n+1=40-3\n0=40-4\n1=40-5\ncount=40-6\n2=\"40-7\"\n"
         "[40-1]\n[40-2]\n[40-3]\n[40-4]\n[40-5]\n[40-6]\n[40-7]\n",
         {"40-2 W unread-index-entry", "40-3 W unread-index-entry", "40-4 W unread-index-entry",
          "40-5 W unread-index-entry", "40-6 W unread-index-entry"},
         {"index key \"01\" is never read: the reader asks for the keys 1, 2, 3, ... only",
          "index key \"+1\" is never read: the reader asks for the keys 1, 2, 3, ... only",
          "index key \"0\" is never read: the reader asks for the keys 1, 2, 3, ... only",
          "index key \"1\" is never read: the key appears again, and only its first entry is "
          "read",
          "index key \"count\" is never read: the reader asks for the keys 1, 2, 3, ... only"}},
        // Integers read modulo 2^32 and from their first 29 characters.
        {"integers_as_the_reader_reads_them",
         "[MODULE_INDEX]\n1=40-1\n[40-1]\nwire_mode=4294967298\nconfigurable=4294967296\n"
         "disable_check=-4294967295\nchangeover=\"0\"\n"
         "wire_mode_2=2\n",
         {"40-1 E out-of-range", "40-1 E out-of-range", "40-1 E out-of-range",
          "40-1 W ignored-value", "40-1 W unknown-key"},
         {"wire_mode = 4294967298 is beyond the range of a whole number (read as 2)",
          "configurable = 4294967296 is beyond the range of a whole number (read as 0, which is "
          "ignored)",
          "disable_check = -4294967295 is beyond the range of a whole number (read as 1)",
          "changeover = 0 is ignored: only values from 1 up are read",
          "unknown key \"wire_mode_2\" is never read"}},
        {"integer_longer_than_the_reader_reads",
         "[MODULE_INDEX]\n1=40-1\n[40-1]\nwire_mode=" + std::string(29, '0') + "7\n",
         {"40-1 E out-of-range"},
         {"wire_mode = " + std::string(29, '0') +
          "7 is not read in full (read as 0, which is ignored)"}},
        // What the writer writes for an infinite rating; printf's NaN alike.
        {"infinity_and_nan_read_as_zero",
         "[MODULE_INDEX]\n1=40-1\n[40-1]\nbandwidth=inf\nmax_ac_voltage=-NaN\n"
         "max_dc_voltage=\"2.5\"\nsettling_time=infinite\n",
         {"40-1 W non-finite-value", "40-1 W non-finite-value", "40-1 E not-a-number"},
         {"bandwidth = inf is read as 0: the reader takes no infinity or NaN",
          "max_ac_voltage = -NaN is read as 0: the reader takes no infinity or NaN",
          "settling_time = infinite is not a number (read as 0)"}},
    };
}

// Each finding as the reader sees the file: what it lists, follows and reads.
TEST(CheckCardDatabase, AgreesWithTheReader) {
    // Shared by all cases; each writes a file of its own name into it.
    testing::TempDir dir;
    for (const CheckCase& c : checkCases()) {
        SCOPED_TRACE(c.name);
        const auto findings = checkWith(dir.write(std::string(c.name) + ".ini", c.bytes));
        // EXPECT rather than ASSERT, so a mismatch here still lets the messages be compared and
        // the remaining cases run.
        EXPECT_EQ(describe(findings), c.findings);
        std::vector<std::string> messages;
        for (const auto& f : findings) messages.push_back(f.message);
        EXPECT_EQ(messages, c.messages);
    }
}

// The bundled sample holds three deliberate faults, and nothing else.
TEST(CheckCardDatabase, FindsTheSamplesDeliberateFaultsOnly) {
    const auto findings = describe(checkWith(QUILLMAR_SAMPLE_DIR "/Drivers/tamrix/tamrix.ini"));
    const std::vector<std::string> expected = {
        "65-210-001 W no-section",
        "41-120-105 E same-as-missing",
        "60-550-022 W same-as-chain",
    };
    // Sample and list must change together: an edit of the sample that adds, removes or reorders a
    // finding fails here.
    EXPECT_EQ(findings, expected);
}

TEST(CheckCardDatabase, MissingFileHasNoFindings) {
    // A missing file gives an empty list, not an error, so an empty result alone does not show
    // that a database was there to check.
    EXPECT_TRUE(checkWith("/no/such/database.ini").empty());
}

}  // namespace
}  // namespace quillmar
