/*
 * Checks that a card list survives the trip to a CSV table and back, and what happens where it
 * can't. SaveCardTable first looks for cards whose texts would break a row, then puts "-" into
 * empty same-as fields of the list itself, and writes one row per entry that has a record.
 * LoadCardTable reads rows into an owner's list, which keeps them sorted, and sets its status
 * text. The row rules are tested through parseCardTable without a file, and cardTableLimits is
 * tested for the warnings about rows that would not read back as written.
 */
#include "cards/card_table.h"
#include "card_fixtures.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/file_io.h"

namespace quillmar {
namespace {

namespace fs = std::filesystem;

using quillmar::testing::fixtureBytes;
using quillmar::testing::readBytes;
using quillmar::testing::writeBytes;

// A directory of its own per test, removed afterwards.
class CardTableTest : public ::testing::Test {
protected:
    // The write fault is global and outlives a test, so it is cleared here even if a failed ASSERT
    // left the test early. Otherwise later saves would fail too.
    void TearDown() override { setWriteFaultForTesting(nullptr); }
    std::string path(const std::string& name) const { return m_dir.file(name); }

    testing::TempDir m_dir;
};

using quillmar::testing::fullRecord;
using quillmar::testing::unsetRecord;

// The cards of table_small.csv, added the way the dialog's list gets them.
CardList smallList() {
    // The entries are added out of order and the list sorts them, so 10-100-001, added last, comes
    // first in the table.
    CardList list;
    list.add("40-110-021", fullRecord());

    auto sameAs = unsetRecord();
    sameAs->sameAs = "40-110-021";
    sameAs->maxAcVoltage = 1.5;
    sameAs->changeover = 0;
    list.add("40-110-022", std::move(sameAs));

    list.add("50-200-001");  // no record: not written

    auto wide = unsetRecord();
    // One digit more than the table keeps: it is written as 1.234568e+003.
    wide->bandwidth = 1234.5678;
    wide->characteristicImpedance = 100;  // wider than the five-character field
    // Lies exactly halfway between 12.2 and 12.3, and the field has one decimal.
    wide->settlingTime = 12.25;
    wide->config = "2x(1x16)";
    wide->configurable = 3;
    list.add("60-300-100", std::move(wide));

    // Written, though a reader skips its row.
    auto skipped = unsetRecord();
    skipped->bandwidth = 0.15;
    list.add("10-100-001", std::move(skipped));
    return list;
}

TEST_F(CardTableTest, WritesTheGoldenBytes) {
    CardList list = smallList();
    const FileResult result = SaveCardTable(list, path("cards.csv"));
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(readBytes(path("cards.csv")), fixtureBytes("table_small.csv"));
}

// Saving is not a read-only step: the caller's records are changed. A same-as that is already set
// stays, and an entry without a record does not gain one.
TEST_F(CardTableTest, EmptySameAsBecomesDashInTheRecordItself) {
    CardList list = smallList();
    ASSERT_TRUE(SaveCardTable(list, path("cards.csv")).ok);
    EXPECT_EQ(list.at(list.find("40-110-021")).record->sameAs, "-");
    EXPECT_EQ(list.at(list.find("40-110-022")).record->sameAs, "40-110-021");
    EXPECT_EQ(list.at(list.find("50-200-001")).record, nullptr);
}

// A long list is formatted, and its table read, in two halves at once:
// every row still comes once, in list order, with the placeholder for an
// empty same-as, and reads back as it was.
TEST_F(CardTableTest, LongListKeepsItsOrder) {
    CardList list;
    // The numbers all have six digits, so the sorted order is the order of i.
    for (int i = 0; i < 20000; ++i) {
        const std::string name = "40-" + std::to_string(100000 + i);
        if (i % 7 == 0) {
            list.add(name);  // no record: not written
            continue;
        }
        auto record = fullRecord();
        // Gives each row its own content, so a swapped, lost or doubled row changes the bytes.
        record->bandwidth = i;
        record->disableCheck = i % 5;
        if (i % 3 == 0) record->sameAs = "40-100000";
        list.add(name, std::move(record));
    }
    ASSERT_TRUE(SaveCardTable(list, path("cards.csv")).ok);

    // Built after the save, when the records already hold the placeholder that the file shows.
    std::string expected = std::string(kCardTableHeader) + "\r\n";
    for (const CardEntry& entry : list) {
        if (!entry.record) continue;
        EXPECT_FALSE(entry.record->sameAs.empty()) << entry.name;
        expected += formatCardTableRow(entry.name, *entry.record) + "\r\n";
    }
    EXPECT_EQ(readBytes(path("cards.csv")), expected);

    CardListOwner owner;
    LoadCardTable(owner, path("cards.csv"));
    // Keeps the sample long: the table must exceed 1 << 20 = 1048576 bytes, or the test would no
    // longer cover the reading of a big file.
    ASSERT_GT(expected.size(), std::size_t{1} << 20);
    // Multiples of 7 below 20000 run from 0 to 19999, which is 20000 / 7 + 1 = 2858 entries
    // without a record, leaving 17142 rows.
    ASSERT_EQ(owner.cardList.size(), 20000 - 20000 / 7 - 1);
    for (const CardEntry& entry : owner.cardList) {
        const CardEntry& written = list.at(list.find(entry.name));
        ASSERT_NE(written.record, nullptr) << entry.name;
        // Rows are compared instead of records because the table rounds: a maxSwitchingDcPower of
        // 30.125 comes back as 30.13, yet both print the same cell.
        EXPECT_EQ(formatCardTableRow(entry.name, *entry.record),
                  formatCardTableRow(written.name, *written.record));
    }
}

// A long list is checked in two halves at once: the warnings come in list
// order, and the unwritable card named is the first in list order.
TEST_F(CardTableTest, LongListIsCheckedInListOrder) {
    constexpr int kCards = 20000;
    const auto name = [](int i) { return "40-" + std::to_string(100000 + i); };
    CardList list;
    std::vector<std::string> expected;
    for (int i = 0; i < kCards; ++i) {
        auto record = fullRecord();
        // Marks 21 cards, from 0 to 19940, so that both halves of the list have warnings to give.
        if (i % 997 == 0) {
            record->bandwidth = std::numeric_limits<double>::infinity();
            expected.push_back(name(i));
        }
        list.add(name(i), std::move(record));
    }
    std::vector<std::string> warned;
    for (const CardWarning& warning : cardTableLimits(list)) warned.push_back(warning.card);
    EXPECT_EQ(warned, expected);

    // An empty string means that nothing stops the save. Infinite ratings are worth a warning but
    // do not make a card unwritable.
    EXPECT_EQ(findUnwritableCard(list), "");
    // Names were added in ascending order, so index 15000 is also card 15000, in the second half.
    list.at(15000).record->config = "a\rb";
    EXPECT_EQ(findUnwritableCard(list),
              "card \"" + name(15000) + "\" holds a line break in its config");
    // Now both halves hold a bad card, and the one in the first half must be named whichever half
    // is done first.
    list.at(3000).record->sameAs = "a\nb";
    EXPECT_EQ(findUnwritableCard(list),
              "card \"" + name(3000) + "\" holds a line break in its same_as");
}

TEST_F(CardTableTest, EmptyListWritesTheHeaderOnly) {
    CardList list;
    list.add("40-1");  // entries from a database index carry no record
    ASSERT_TRUE(SaveCardTable(list, path("cards.csv")).ok);
    EXPECT_EQ(readBytes(path("cards.csv")), std::string(kCardTableHeader) + "\r\n");
}

// Reading the golden table and writing it again gives the same bytes, apart
// from the row whose name begins with 1, which is never read back.
TEST_F(CardTableTest, TableListTableKeepsTheBytes) {
    CardListOwner owner;
    LoadCardTable(owner, std::string(QUILLMAR_TEST_DATA_DIR) + "/table_small.csv");
    // The golden table has four rows, and the one beginning with 1 is skipped.
    ASSERT_EQ(owner.cardList.size(), 3);
    EXPECT_EQ(owner.statusText, "3 cards loaded");
    ASSERT_TRUE(SaveCardTable(owner.cardList, path("again.csv")).ok);

    std::string expected = fixtureBytes("table_small.csv");
    const auto skipped = expected.find("10-100-001");
    // Cuts the row together with its line end: the count runs from the name to the next "\r\n",
    // plus 2 for those two characters.
    expected.erase(skipped, expected.find("\r\n", skipped) + 2 - skipped);
    EXPECT_EQ(readBytes(path("again.csv")), expected);
}

// The rows stand in the file in reverse order and a listed entry falls between them, so a record
// attached by row number instead of by entry would show up in the wrong place.
TEST_F(CardTableTest, LoadAttachesEachRecordToItsSortedEntry) {
    writeBytes(path("cards.csv"), std::string(kCardTableHeader) +
                                      "\r\n60-1,-,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,'six\r\n"
                                      "40-1,-,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,'four\r\n");
    CardListOwner owner;
    owner.cardList.add("50-1");  // the loader adds to what is listed
    LoadCardTable(owner, path("cards.csv"));
    ASSERT_EQ(owner.cardList.size(), 3);
    // The status counts the whole list: two rows read and one entry that was there before.
    EXPECT_EQ(owner.statusText, "3 cards loaded");
    EXPECT_EQ(owner.cardList.at(0).name, "40-1");
    EXPECT_EQ(owner.cardList.at(0).record->config, "four");
    EXPECT_EQ(owner.cardList.at(1).record, nullptr);
    EXPECT_EQ(owner.cardList.at(2).name, "60-1");
    EXPECT_EQ(owner.cardList.at(2).record->config, "six");
}

// A file that can't be read counts as an empty one. The status text is still set anew, so the old
// count does not linger.
TEST_F(CardTableTest, MissingFileLoadsNothing) {
    CardListOwner owner;
    owner.statusText = "7 cards loaded";
    LoadCardTable(owner, path("missing.csv"));
    EXPECT_TRUE(owner.cardList.empty());
    EXPECT_EQ(owner.statusText, "0 cards loaded");
}

// Every field set to a value the table holds exactly comes back equal.
TEST_F(CardTableTest, RoundTripKeepsEveryField) {
    CardList list;
    auto record = unsetRecord();
    record->sameAs = "40-2";
    double value = 1.25;
    record->bandwidth = 2500;
    for (double* rating :
         {&record->characteristicImpedance, &record->maxAcVoltage, &record->maxDcVoltage,
          &record->maxCarryAcCurrent, &record->maxCarryDcCurrent, &record->maxSwitchingAcCurrent,
          &record->maxSwitchingDcCurrent, &record->maxCarryAcPower, &record->maxCarryDcPower,
          &record->maxSwitchingAcPower, &record->maxSwitchingDcPower}) {
        *rating = value;
        // The eleven ratings get 1.25, 2.5 and so on up to 13.75. Two decimals hold each exactly,
        // and as no two are alike, swapped columns can't go unnoticed.
        value += 1.25;
    }
    record->settlingTime = 0.5;
    record->changeover = 1;
    record->wireMode = 4;
    record->config = "2x(1x8)";
    record->configurable = 7;
    record->disableCheck = 1;
    // Copied before the record moves into the list, as the pointer is empty afterwards. Its
    // same-as is set, so saving leaves it equal to this copy.
    const CCardRecord expected = *record;
    list.add("5-1", std::move(record));
    list.add("6-1", unsetRecord());

    ASSERT_TRUE(SaveCardTable(list, path("cards.csv")).ok);
    CardListOwner owner;
    LoadCardTable(owner, path("cards.csv"));
    ASSERT_EQ(owner.cardList.size(), 2);
    EXPECT_EQ(owner.cardList.at(0).name, "5-1");
    EXPECT_EQ(*owner.cardList.at(0).record, expected);
    // An unset number is written as -1 and read as -1, so no special mark for it is needed in the
    // table.
    CCardRecord unset;
    ResetRecord(unset);
    unset.sameAs = "-";  // an empty same-as comes back as the placeholder
    EXPECT_EQ(*owner.cardList.at(1).record, unset);
}

// One rating on its way through the table. The member pointer lets a single loop set and read back
// whichever field a case names.
struct RoundingCase {
    const char* name;
    double CCardRecord::*field;
    double written;
    const char* cell;  // as the row holds it
    double readBack;
};

// Values come back rounded to the written precision, halves away from zero.
TEST_F(CardTableTest, RoundTripRoundsToTheWrittenPrecision) {
    // Bandwidth keeps seven significant digits with a three-digit exponent, ratings keep two
    // decimals, and settling time keeps one. Ratings and settling time are padded with blanks to
    // five characters, so 0.5 becomes " 0.50" or "  0.5".
    const RoundingCase cases[] = {
        {"bandwidth_seven_digits", &CCardRecord::bandwidth, 1234.56789, "1.234568e+003", 1234.568},
        {"bandwidth_small", &CCardRecord::bandwidth, 0.000123456789, "1.234568e-004", 0.0001234568},
        {"bandwidth_large", &CCardRecord::bandwidth, 2.5e120, "2.500000e+120", 2.5e120},
        {"rating_half_up", &CCardRecord::maxAcVoltage, 0.125, " 0.13", 0.13},
        {"rating_below_half", &CCardRecord::maxAcVoltage, 2.675, " 2.67", 2.67},  // 2.67499..
        {"rating_padded", &CCardRecord::maxDcVoltage, 0.5, " 0.50", 0.5},
        {"rating_negative", &CCardRecord::maxCarryAcPower, -0.5, "-0.50", -0.5},
        {"settling_one_decimal", &CCardRecord::settlingTime, 0.05, "  0.1", 0.1},
        {"settling_padded", &CCardRecord::settlingTime, 0.5, "  0.5", 0.5},
        {"settling_unset", &CCardRecord::settlingTime, -1.0, " -1.0", -1.0},
    };
    for (const RoundingCase& c : cases) {
        SCOPED_TRACE(c.name);
        CardList list;
        auto record = unsetRecord();
        (*record).*c.field = c.written;
        list.add("4-1", std::move(record));
        ASSERT_TRUE(SaveCardTable(list, path("cards.csv")).ok);
        // The commas on both sides pin the cell's full width, padding included. The card's other
        // numbers are all unset, so they can't supply the match.
        EXPECT_NE(readBytes(path("cards.csv")).find(std::string(",") + c.cell + ","),
                  std::string::npos);
        CardListOwner owner;
        LoadCardTable(owner, path("cards.csv"));
        ASSERT_EQ(owner.cardList.size(), 1);
        // Allows for a few units in the last place, since the value read back comes from decimal
        // text.
        EXPECT_DOUBLE_EQ((*owner.cardList.at(0).record).*c.field, c.readBack);
    }
}

// The reader's rules, one row per case: the table text and what the list holds.
struct ReadCase {
    const char* name;
    std::string text;
    // Gets the parsed rows. A failed ASSERT leaves only this function, which is enough because the
    // loop does nothing more with the case.
    std::function<void(const std::vector<CardEntry>&)> check;
};

// Holds the 18 fields up to config and no line end, so a case can append configurable,
// disableCheck and the line end it wants.
const std::string kRow = "40-1,-,2.5e3,50, 0.50,1,1,1,1,1,1,1,1,1,  0.5,1,2,'4x8";

// Commas and blanks both separate fields, and a run of them counts as one separator. That explains
// several cases below: padding disappears, empty fields close up, and a blank inside a text moves
// what follows by one field.
std::vector<ReadCase> readCases() {
    return {
        {"header_and_other_first_characters_skipped",
         std::string(kCardTableHeader) + "\r\n10-1,-,1\r\n 40-2,-,1\r\n\r\n" + kRow + "\r\n",
         [](const auto& rows) {
             // Only a line whose first character is 4, 5 or 6 is a row. The header, the "10-1"
             // line, the one starting with a blank and the empty one all fail that.
             ASSERT_EQ(rows.size(), 1u);
             EXPECT_EQ(rows[0].name, "40-1");
         }},
        {"crlf_and_lf_read_alike", kRow + "\n" + kRow + "\r\n",
         [](const auto& rows) {
             ASSERT_EQ(rows.size(), 2u);
             EXPECT_EQ(*rows[0].record, *rows[1].record);
             // The row stops at config, so this field was never reached and keeps its reset value.
             EXPECT_EQ(rows[1].record->configurable, -1);
             EXPECT_EQ(rows[1].record->config, "4x8");
         }},
        {"last_row_without_line_end", kRow,
         [](const auto& rows) {
             ASSERT_EQ(rows.size(), 1u);
             EXPECT_EQ(rows[0].record->config, "4x8");
         }},
        {"values_and_padding", kRow + ",5,1\r\n",
         [](const auto& rows) {
             ASSERT_EQ(rows.size(), 1u);
             const CCardRecord& r = *rows[0].record;
             EXPECT_EQ(r.sameAs, "-");  // the placeholder is read as a text
             EXPECT_EQ(r.bandwidth, 2500);
             EXPECT_EQ(r.characteristicImpedance, 50);
             EXPECT_EQ(r.maxAcVoltage, 0.5);
             EXPECT_EQ(r.settlingTime, 0.5);
             EXPECT_EQ(r.changeover, 1);
             EXPECT_EQ(r.wireMode, 2);
             EXPECT_EQ(r.configurable, 5);
             EXPECT_EQ(r.disableCheck, 1);
         }},
        {"row_ends_after_configurable", kRow + ",5\r\n",
         [](const auto& rows) {
             ASSERT_EQ(rows.size(), 1u);
             EXPECT_EQ(rows[0].record->configurable, 5);
             EXPECT_EQ(rows[0].record->disableCheck, -1);
         }},
        {"config_without_apostrophe_loses_first_character",
         "40-1,-,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,4x8\r\n",
         [](const auto& rows) { EXPECT_EQ(rows.at(0).record->config, "x8"); }},
        {"config_with_blank_splits", "40-1,-,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,'two words,3\r\n",
         [](const auto& rows) {
             // The blank ends config, and the 3 that stood next to it in the table moves on from
             // configurable to disableCheck.
             EXPECT_EQ(rows.at(0).record->config, "two");
             EXPECT_EQ(rows.at(0).record->configurable, 0);  // "words" reads as 0
             EXPECT_EQ(rows.at(0).record->disableCheck, 3);
         }},
        {"empty_fields_vanish", "40-1,,,7\r\n",
         [](const auto& rows) {
             // The three commas act as one, so 7 is the second field and nothing is left for
             // bandwidth.
             EXPECT_EQ(rows.at(0).record->sameAs, "7");
             EXPECT_EQ(rows.at(0).record->bandwidth, -1);
         }},
        {"tab_stays_in_its_field", "40-1\t,-\tx,3\r\n",
         [](const auto& rows) {
             EXPECT_EQ(rows.at(0).name, "40-1\t");
             EXPECT_EQ(rows.at(0).record->sameAs, "-\tx");
             EXPECT_EQ(rows.at(0).record->bandwidth, 3);
         }},
        {"short_row_leaves_the_rest_unset", "40-1,B2,100\r\n",
         [](const auto& rows) {
             CCardRecord expected;
             ResetRecord(expected);
             expected.sameAs = "B2";
             expected.bandwidth = 100;
             EXPECT_EQ(*rows.at(0).record, expected);
         }},
        {"name_only", "4\r\n",
         [](const auto& rows) {
             EXPECT_EQ(rows.at(0).name, "4");
             EXPECT_EQ(rows.at(0).record->sameAs, "");
         }},
        {"integers_truncate_toward_zero",
         "40-1,-,1,1,1,1,1,1,1,1,1,1,1,1,1,1.9,-1.9,'c,1e999,-1e999\r\n",
         [](const auto& rows) {
             // 1e999 is beyond the range of a double as well as of an int, and the result stops at
             // the nearest int limit. A plain cast of such a value to int would be undefined.
             EXPECT_EQ(rows.at(0).record->changeover, 1);
             EXPECT_EQ(rows.at(0).record->wireMode, -1);
             EXPECT_EQ(rows.at(0).record->configurable, INT_MAX);
             EXPECT_EQ(rows.at(0).record->disableCheck, INT_MIN);
         }},
        {"numbers_read_like_atof", "40-1,-,12abc,0x10,abc,1e,-0\r\n",
         [](const auto& rows) {
             // Reading stops at the first character that can't continue the number, and a field
             // without a number gives 0. Hexadecimal is not read, so 0x10 ends after its 0, and
             // "1e" gives 1 because no exponent digits follow.
             const CCardRecord& r = *rows.at(0).record;
             EXPECT_EQ(r.bandwidth, 12);
             EXPECT_EQ(r.characteristicImpedance, 0);
             EXPECT_EQ(r.maxAcVoltage, 0);
             EXPECT_EQ(r.maxDcVoltage, 1);
             EXPECT_EQ(r.maxCarryAcCurrent, 0);
         }},
        {"duplicate_names_keep_their_own_records", "40-1,-,1\r\n40-1,-,2\r\n",
         [](const auto& rows) {
             // Repeated names are neither merged nor dropped.
             ASSERT_EQ(rows.size(), 2u);
             EXPECT_EQ(rows[0].record->bandwidth, 1);
             EXPECT_EQ(rows[1].record->bandwidth, 2);
         }},
        // The original stops at a line of 1000 characters and drops every later row.
        {"rows_of_any_length",
         "40-1,-,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,'" + std::string(5000, 'x') + "\r\n40-2,-,2\r\n",
         [](const auto& rows) {
             ASSERT_EQ(rows.size(), 2u);
             EXPECT_EQ(rows[0].record->config, std::string(5000, 'x'));
             EXPECT_EQ(rows[1].name, "40-2");
         }},
        {"cr_only_line_ends_make_one_line", std::string(kCardTableHeader) + "\r" + kRow + "\r",
         [](const auto& rows) { EXPECT_TRUE(rows.empty()); }},
        {"nul_ends_the_line_as_a_c_string", std::string("40-1,B2\0,junk\r\n", 15) + "40-2\r\n",
         [](const auto& rows) {
             // The NUL hides the rest of its own line only, and the next row starts as usual after
             // the line end. The text is built with its length, 15, because a plain literal would
             // end at the NUL.
             ASSERT_EQ(rows.size(), 2u);
             EXPECT_EQ(rows[0].record->sameAs, "B2");
             EXPECT_EQ(rows[0].record->bandwidth, -1);
         }},
        {"empty_text", "", [](const auto& rows) { EXPECT_TRUE(rows.empty()); }},
    };
}

TEST(CardTableReader, ReadsRowsByTheTableRules) {
    for (const ReadCase& c : readCases()) {
        SCOPED_TRACE(c.name);
        c.check(parseCardTable(c.text));
    }
}

// A line break in a name or text would start a row of its own in the file.
TEST_F(CardTableTest, LineBreakInANameOrTextFailsAndWritesNothing) {
    struct Case {
        const char* name;
        std::string card;
        std::string sameAs;
        std::string config;
        const char* expected;
    };
    // The message shows the break as the visible characters \n, so it stays on one line itself.
    // The NUL name is given its length of 6, or it would be cut to "40-1".
    const Case cases[] = {
        {"lf_in_name", "40-1\n50-2", "", "", "card \"40-1\\n50-2\" holds a line break in its name"},
        {"crlf_in_same_as", "40-1", "B\r\n50-2", "",
         "card \"40-1\" holds a line break in its same_as"},
        {"cr_in_config", "40-1", "B2", "a\rb", "card \"40-1\" holds a line break in its config"},
        {"nul_in_name", std::string("40-1\0x", 6), "", "",
         "card \"40-1\\0x\" holds a NUL character in its name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path("cards.csv"), "previous");
        CardList list;
        // A good card that sorts before the bad one. It shows below that the whole list is checked
        // before any record is changed.
        list.add("40-0", unsetRecord());
        auto record = unsetRecord();
        record->sameAs = c.sameAs;
        record->config = c.config;
        list.add(c.card, std::move(record));
        const FileResult result = SaveCardTable(list, path("cards.csv"));
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, "cannot write " + path("cards.csv") + ": " + c.expected);
        EXPECT_EQ(readBytes(path("cards.csv")), "previous");
        EXPECT_EQ(list.at(0).record->sameAs, "");  // not even the placeholder was set
    }
}

// An entry without a record is not written, so its name cannot break a row.
TEST_F(CardTableTest, LineBreakInAnEntryWithoutRecordIsNotWritten) {
    // The same kind of name as in the test above, but here the save must succeed.
    CardList list;
    list.add("40-1\r\nx");
    list.add("40-2", unsetRecord());
    const FileResult result = SaveCardTable(list, path("cards.csv"));
    ASSERT_TRUE(result.ok) << result.error;
    // Shows how an unset card looks: "-" for same-as, -1 in each number's own format, and a lone
    // apostrophe for the empty config.
    EXPECT_EQ(readBytes(path("cards.csv")),
              std::string(kCardTableHeader) +
                  "\r\n40-2,-,-1.000000e+000,-1.00,-1.00,-1.00,-1.00,-1.00,-1.00,-1.00,-1.00,"
                  "-1.00,-1.00,-1.00, -1.0,-1,-1,',-1,-1\r\n");
}

TEST_F(CardTableTest, FailedWriteLeavesThePreviousTableAndSaysWhy) {
    writeBytes(path("cards.csv"), "previous\r\n");
    // The hook returns the error number that the write is to fail with. It is set only once the
    // previous table is in place.
    setWriteFaultForTesting([](const std::string&) { return ENOSPC; });
    CardList list = smallList();
    const FileResult result = SaveCardTable(list, path("cards.csv"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "cannot write " + path("cards.csv") + ": " + std::strerror(ENOSPC));
    // A save that fails partway must not cost the user the table already there.
    EXPECT_EQ(readBytes(path("cards.csv")), "previous\r\n");
}

TEST_F(CardTableTest, UnwritablePlaceIsReported) {
    CardList list = smallList();
    const FileResult result = SaveCardTable(list, path("no-such-dir/cards.csv"));
    EXPECT_FALSE(result.ok);
    // Only the path is looked for, as the wording of the reason comes from the system.
    EXPECT_NE(result.error.find(path("no-such-dir/cards.csv")), std::string::npos);
}

// Warnings come in list order, not in the order of adding: 40-2, "7 1", then A-1. The entry "1 x"
// would break two rules, but it has no record and so no row.
TEST(CardTableLimits, NamesWhatATableCannotCarry) {
    CardList list;
    list.add("40-1", unsetRecord());  // nothing to say
    auto texts = unsetRecord();
    texts->sameAs = "B,2";
    texts->config = "two words";
    list.add("40-2", std::move(texts));
    list.add("A-1", unsetRecord());
    list.add("1 x");  // no record: not written
    list.add("7 1", unsetRecord());

    const std::vector<CardWarning> warnings = cardTableLimits(list);
    // The checks below index the vector, so a wrong count must stop the test here.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[0].card, "40-2");
    // One card gives one warning, with its problems joined by "; ". A comma and a blank are
    // reported alike because the reader splits at both.
    EXPECT_EQ(warnings[0].problem,
              "SameAs holds a comma or blank, which splits it on reading; "
              "config holds a comma or blank, which splits it on reading");
    EXPECT_EQ(warnings[1].card, "7 1");
    EXPECT_EQ(warnings[1].problem,
              "the name does not begin with 4, 5 or 6, so the row is not read back; "
              "the name holds a comma or blank, which splits it on reading");
    EXPECT_EQ(warnings[2].card, "A-1");
    EXPECT_EQ(warnings[2].problem,
              "the name does not begin with 4, 5 or 6, so the row is not read back");
}

}  // namespace
}  // namespace quillmar
