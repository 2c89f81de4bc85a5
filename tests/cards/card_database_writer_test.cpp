/*
 * Saves card lists as databases in a temporary directory and checks the bytes, the error texts and
 * what the reader gets back. A save writes an intermediate file, named like the target with an x
 * appended, and reformats it into the target; the owner's data file then names the intermediate
 * one. Further tests drive the reformatting alone, and the check that reads saved cards back and
 * warns about values that come back changed. Random lists hold those warnings against the real
 * reader. Failures are provoked through a write hook that outlives a single save, so it has to be
 * cleared again.
 */
#include "cards/card_database_writer.h"
#include "card_fixtures.h"
#include "cards/card_database_limits.h"
#include "fixed_clock.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "cards/card_database_reader.h"
#include "cards/card_fields.h"
#include "cards/card_table.h"
#include "cards/detail_texts.h"
#include "platform/file_io.h"
#include "platform/profile_store.h"

namespace quillmar {
namespace {

namespace fs = std::filesystem;

using quillmar::testing::FixedClock;
using quillmar::testing::fixtureBytes;
using quillmar::testing::readBytes;
using quillmar::testing::writeBytes;

using quillmar::testing::fullRecord;
using quillmar::testing::unsetRecord;

// The leading colons are needed: inside quillmar, plain testing names quillmar::testing and not
// the GoogleTest namespace.
class DatabaseWriterTest : public ::testing::Test {
protected:
    // The hook is set through a free function and is not part of the fixture object. Clearing it
    // here also covers tests that an ASSERT leaves early.
    void TearDown() override { setWriteFaultForTesting(nullptr); }
    std::string path(const std::string& name) const { return m_dir.file(name); }

    // The section of `card` in the written target, from its header line to the
    // empty line before the next header.
    std::string sectionText(const std::string& target, const std::string& card) const {
        const std::string bytes = readBytes(target);
        // Searching for the line break before the header keeps a card name inside some value from
        // being taken for its section.
        const auto start = bytes.find("\r\n[" + card + "]\r\n");
        if (start == std::string::npos) return {};
        // The start skips the line break before the header. The end keeps the first of the two
        // line breaks that close the section, so the last entry still ends in one and can be found
        // by a search for a whole line.
        return bytes.substr(start + 2, bytes.find("\r\n\r\n", start + 2) + 2 - (start + 2));
    }

    // GoogleTest builds a new fixture object for each test, so no test sees the files of another.
    testing::TempDir m_dir;
};

// The cards of writer_small.ini.
void fillSmallList(CardList& list) {
    auto full = fullRecord();
    full->sameAs = "-";  // as the table writer leaves it: never written
    list.add("40-110-021", std::move(full));

    // Zeros beside a same-as card: the changeover 0 is written, while the zeros of the other three
    // integers are left out.
    auto sameAs = unsetRecord();
    sameAs->sameAs = "40-110-021";
    sameAs->maxAcVoltage = 1.5;
    sameAs->changeover = 0;
    sameAs->configurable = 0;
    sameAs->wireMode = 0;
    sameAs->disableCheck = 0;
    list.add("40-110-022", std::move(sameAs));

    list.add("50-200-001");  // from a database index: no record, skipped

    // A card with few values, in the record's units: the bandwidth of 0.15 MHz is written as
    // 150000 Hz, and the settling time of 3 ms as 0.0030 s.
    auto other = unsetRecord();
    other->bandwidth = 0.15;
    other->settlingTime = 3;
    other->config = "2x(1x16)";
    other->configurable = 3;
    list.add("60-300-100", std::move(other));
}

// The date every save of these tests writes, the fixtures' one.
const FixedClock kFixtureDay({2000, 1, 1});

TEST_F(DatabaseWriterTest, WritesTheGoldenBytes) {
    CardListOwner owner;
    fillSmallList(owner.cardList);
    // The null pointer asks for no warnings. The clock is passed because the identification
    // section holds the date of the save, which would otherwise differ from the golden file's.
    const FileResult result = SaveCardDatabase(owner, path("cards.ini"), nullptr, kFixtureDay);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(readBytes(path("cards.ini")), fixtureBytes("writer_small.ini"));
    // The owner now points at the intermediate file, not at the target the caller named.
    EXPECT_EQ(owner.m_strDataFile, path("cards.inix"));
}

// The intermediate file stays: the details view reads from it after the save.
TEST_F(DatabaseWriterTest, IntermediateFileStaysAndReadsLikeTheTarget) {
    CardListOwner owner;
    fillSmallList(owner.cardList);
    ASSERT_TRUE(SaveCardDatabase(owner, path("cards.ini")).ok);
    ASSERT_TRUE(fs::exists(path("cards.inix")));
    const std::string intermediate = readBytes(path("cards.inix"));
    // Entries in the intermediate file have no blanks around the equals sign and sections have no
    // empty line between them. Both are added when the target is made from it.
    EXPECT_NE(intermediate.find("[MODULE_INDEX]\r\n1=40-110-021\r\n"), std::string::npos);
    EXPECT_EQ(intermediate.find("\r\n\r\n"), std::string::npos);  // no empty line

    CCardRecord fromIntermediate;
    CCardRecord fromTarget;
    LoadMergedCard(owner.profile, path("cards.inix"), "40-110-022", fromIntermediate);
    LoadMergedCard(owner.profile, path("cards.ini"), "40-110-022", fromTarget);
    // The reader must not care about the blanks and empty lines by which the two files differ.
    // This card also takes values from its same-as card, so the lookup of a second section is
    // compared too.
    EXPECT_EQ(fromIntermediate, fromTarget);
}

// One value set on an otherwise nearly empty record, with either the line it must produce or the
// key that must be missing. The setters capture nothing, so a plain function pointer can hold
// them.
struct EntryCase {
    const char* name;
    void (*set)(CCardRecord&);
    const char* expectedLine;  // in the card's section; null when nothing is written
    const char* absentKey;     // a key that must not be written
};

// Which values a card's section holds, and how they are written.
TEST_F(DatabaseWriterTest, WritesEntriesByTheirRules) {
    // The numbers show the unit changes and formats. 2500 MHz is 2.5e9 Hz and gets an exponent of
    // three digits; 0.5 ms is 0.0005 s with four decimals; 1.5 is padded to five characters, hence
    // two blanks after the equals sign. Zero is a value for a rating, but for three of the
    // integers it means nothing to write.
    const EntryCase cases[] = {
        {"same_as_dash_not_written", [](CCardRecord& r) { r.sameAs = "-"; }, nullptr, "same_as"},
        {"same_as_one_character_not_written", [](CCardRecord& r) { r.sameAs = "B"; }, nullptr,
         "same_as"},
        {"same_as_written", [](CCardRecord& r) { r.sameAs = "B2"; }, "same_as = B2", nullptr},
        {"changeover_zero_written", [](CCardRecord& r) { r.changeover = 0; }, "changeover = 0",
         nullptr},
        {"configurable_zero_not_written", [](CCardRecord& r) { r.configurable = 0; }, nullptr,
         "configurable"},
        {"disable_check_zero_not_written", [](CCardRecord& r) { r.disableCheck = 0; }, nullptr,
         "disable_check"},
        {"wire_mode_zero_not_written", [](CCardRecord& r) { r.wireMode = 0; }, nullptr,
         "wire_mode"},
        {"wire_mode_written", [](CCardRecord& r) { r.wireMode = 4; }, "wire_mode = 4", nullptr},
        {"bandwidth_in_hz", [](CCardRecord& r) { r.bandwidth = 2500; }, "bandwidth = 2.500000e+009",
         nullptr},
        {"bandwidth_zero_is_present", [](CCardRecord& r) { r.bandwidth = 0; },
         "bandwidth = 0.000000e+000", nullptr},
        {"settling_time_in_seconds", [](CCardRecord& r) { r.settlingTime = 0.5; },
         "settling_time = 0.0005", nullptr},
        {"impedance_padded_to_five", [](CCardRecord& r) { r.characteristicImpedance = 1.5; },
         "characteristic_impedance =  1.50", nullptr},
        {"negative_rating_not_written", [](CCardRecord& r) { r.maxDcVoltage = -0.5; }, nullptr,
         "max_dc_voltage"},
        {"config_written", [](CCardRecord& r) { r.config = "a=b c"; }, "config = a=b c", nullptr},
        {"empty_config_not_written", [](CCardRecord& r) { r.config = ""; }, nullptr, "config"},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        CardListOwner owner;
        auto record = unsetRecord();
        record->maxCarryDcPower = 1;  // a card with no value at all gets no section
        c.set(*record);
        owner.cardList.add("40-1", std::move(record));
        // The same target is saved again for each case, so a value left from the case before would
        // show up as a key that must be absent.
        ASSERT_TRUE(SaveCardDatabase(owner, path("cards.ini")).ok);
        const std::string section = sectionText(path("cards.ini"), "40-1");
        ASSERT_FALSE(section.empty());
        if (c.expectedLine) {
            // The line breaks on both sides make this a match of the whole line: "wire_mode = 4"
            // would not be satisfied by "wire_mode = 40".
            EXPECT_NE(section.find("\r\n" + std::string(c.expectedLine) + "\r\n"),
                      std::string::npos)
                << section;
        }
        if (c.absentKey) {
            // The key is looked for at the start of a line and with its equals sign, so "config"
            // is not found in "configurable".
            EXPECT_EQ(section.find("\r\n" + std::string(c.absentKey) + " = "), std::string::npos)
                << section;
        }
    }
}

TEST_F(DatabaseWriterTest, EmptyListWritesNoFileButSetsTheDataFile) {
    CardListOwner owner;
    owner.m_strDataFile = "before.ini";
    ASSERT_TRUE(SaveCardDatabase(owner, path("cards.ini")).ok);
    // The save succeeds and moves the data file name on, even though no file of that name has been
    // created.
    EXPECT_EQ(owner.m_strDataFile, path("cards.inix"));
    EXPECT_FALSE(fs::exists(path("cards.ini")));
    EXPECT_FALSE(fs::exists(path("cards.inix")));
}

TEST_F(DatabaseWriterTest, ListWithoutRecordsWritesTheIdentificationOnly) {
    CardListOwner owner;
    // Names without records are the state after an index load. They are skipped, so the file has
    // neither an index section nor card sections.
    owner.cardList.add("40-1");
    owner.cardList.add("40-2");
    ASSERT_TRUE(SaveCardDatabase(owner, path("cards.ini"), nullptr, kFixtureDay).ok);
    // Also shows the layout of the target: an empty line before the header and one at the end.
    EXPECT_EQ(readBytes(path("cards.ini")),
              "\r\n[IDENTIFICATION]\r\nmfg_id = KORVANDEL,40\r\nmfg_no = 10B5\r\n"
              "date = 2000-01-01\r\nfile_format_version = 1.1\r\n\r\n");
}

// Table -> list -> database -> reader: the values and their written rounding.
TEST_F(DatabaseWriterTest, TableToDatabaseToReader) {
    // The table gets its own owner and the database is read into another, so nothing checked below
    // can come from the records in memory.
    CardListOwner table;
    LoadCardTable(table, std::string(QUILLMAR_TEST_DATA_DIR) + "/table_small.csv");
    ASSERT_EQ(table.cardList.size(), 3);
    ASSERT_TRUE(SaveCardDatabase(table, path("cards.ini")).ok);

    CardListOwner reader;
    LoadCardIndex(reader, path("cards.ini"));
    ASSERT_EQ(reader.cardList.size(), 3);
    EXPECT_EQ(reader.statusText, "3 cards loaded");

    CCardRecord full;
    LoadMergedCard(reader.profile, path("cards.ini"), "40-110-021", full);
    EXPECT_EQ(full.sameAs, "");  // the table's "-" is not written
    EXPECT_DOUBLE_EQ(full.bandwidth, 2500);
    EXPECT_DOUBLE_EQ(full.maxAcVoltage, 0.5);
    EXPECT_DOUBLE_EQ(full.maxSwitchingDcPower, 30.13);
    EXPECT_DOUBLE_EQ(full.settlingTime, 0.5);
    EXPECT_EQ(full.changeover, 1);
    EXPECT_EQ(full.wireMode, 2);
    EXPECT_EQ(full.config, "4x8");
    EXPECT_EQ(full.configurable, -1);  // 0 is not written
    EXPECT_EQ(full.disableCheck, 1);

    CCardRecord merged;
    LoadMergedCard(reader.profile, path("cards.ini"), "40-110-022", merged);
    EXPECT_EQ(merged.sameAs, "40-110-021");
    EXPECT_DOUBLE_EQ(merged.maxAcVoltage, 1.5);  // its own
    EXPECT_DOUBLE_EQ(merged.bandwidth, 2500);    // taken over
    EXPECT_EQ(merged.changeover, 1);  // its written 0 reads as absent: the same-as card's holds

    CCardRecord wide;
    LoadMergedCard(reader.profile, path("cards.ini"), "60-300-100", wide);
    // Bandwidth is written in Hz with six decimals and an exponent, 1.234568e+009 here, so at this
    // size nothing finer than 0.001 MHz survives.
    EXPECT_DOUBLE_EQ(wide.bandwidth, 1234.568);
    EXPECT_DOUBLE_EQ(wide.characteristicImpedance, 100);
    EXPECT_DOUBLE_EQ(wide.settlingTime, 12.3);  // 0.0123 s
    EXPECT_EQ(wide.config, "2x(1x16)");
    EXPECT_EQ(wide.configurable, 3);
}

// Settling time is written in seconds with four decimals: finer times round.
TEST_F(DatabaseWriterTest, SettlingTimeRoundsToATenthOfAMillisecond) {
    const struct {
        double written;
        double readBack;
    } cases[] = {{0.5, 0.5}, {0.04, 0.0}, {0.06, 0.1}, {12.34, 12.3}, {1500, 1500}};
    // One store saves and reads again: saves of equal size within one clock
    // tick must not be read back stale.
    CardListOwner owner;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        // The list must hold just this round's card, because the name 40-1 is used again every
        // time.
        ClearCardList(owner.cardList);
        auto record = unsetRecord();
        record->settlingTime = c.written;
        owner.cardList.add("40-1", std::move(record));
        ASSERT_TRUE(SaveCardDatabase(owner, path("cards.ini")).ok);
        CCardRecord read;
        LoadMergedCard(owner.profile, path("cards.ini"), "40-1", read);
        // The value goes from milliseconds to seconds and back, so exact equality cannot be relied
        // on.
        EXPECT_NEAR(read.settlingTime, c.readBack, 1e-9);
    }
}

// Deleted cards must not come back from the previous save's intermediate file.
TEST_F(DatabaseWriterTest, IntermediateStartsEmptyAtEverySave) {
    // Entry 4 lies beyond the three cards saved next. A save that only overwrote the numbers it
    // needs would leave it, and the section of 90-9, in place.
    writeBytes(path("cards.inix"),
               "[MODULE_INDEX]\r\n1=90-9\r\n4=90-4\r\n[90-9]\r\nconfig=old\r\n");
    CardListOwner owner;
    owner.cardList.add("40-1", unsetRecord());
    owner.cardList.add("40-2", unsetRecord());
    owner.cardList.add("40-3", unsetRecord());
    ASSERT_TRUE(SaveCardDatabase(owner, path("cards.ini")).ok);

    // The second save has fewer cards than the first, so the index entries 2 and 3 and two
    // sections would remain if the file were merely updated.
    ClearCardList(owner.cardList);
    owner.cardList.add("40-2", unsetRecord());
    ASSERT_TRUE(SaveCardDatabase(owner, path("cards.ini")).ok);

    const std::string bytes = readBytes(path("cards.ini"));
    EXPECT_EQ(bytes.find("40-1"), std::string::npos);
    EXPECT_EQ(bytes.find("40-3"), std::string::npos);
    EXPECT_EQ(bytes.find("90-"), std::string::npos);
    // The byte searches rule out old names; the reader confirms that the index has one entry and
    // ends after it.
    CardListOwner reader;
    LoadCardIndex(reader, path("cards.ini"));
    ASSERT_EQ(reader.cardList.size(), 1);
    EXPECT_EQ(reader.cardList.at(0).name, "40-2");
}

// A gap in the index would end the reader's load before the first card.
TEST_F(DatabaseWriterTest, IndexIsNumberedOverTheCardsWritten) {
    CardListOwner owner;
    // The first and fourth cards have no record and are skipped. Numbering by list position would
    // start the index at 2, and a reader that stops at the first missing number would load
    // nothing.
    owner.cardList.add("40-1");
    owner.cardList.add("40-2", unsetRecord());
    owner.cardList.add("40-3", unsetRecord());
    owner.cardList.add("40-4");
    owner.cardList.add("40-5", unsetRecord());
    ASSERT_TRUE(SaveCardDatabase(owner, path("cards.ini")).ok);
    EXPECT_NE(readBytes(path("cards.ini"))
                  .find("[MODULE_INDEX]\r\n1 = 40-2\r\n2 = 40-3\r\n3 = 40-5\r\n\r\n"),
              std::string::npos);
    CardListOwner reader;
    LoadCardIndex(reader, path("cards.ini"));
    EXPECT_EQ(reader.cardList.size(), 3);
}

// A card name that could upset the format. It is a string rather than a literal pointer because
// the long one is put together at run time.
struct NameCase {
    const char* name;
    std::string card;
};

// Names are written whole and read back to their own section.
TEST_F(DatabaseWriterTest, NamesOfAnyFormReadBack) {
    // The long name has 1 + 98 = 99 characters, the most that reading keeps. The other names hold
    // characters that mean something in profile files, but must neither split a header nor start a
    // comment.
    const NameCase cases[] = {
        {"equals_sign", "40=1"},                    // the header must not get " = "
        {"long_name", "4" + std::string(98, 'x')},  // the reader's longest
        {"brackets", "4[1]"},
        {"semicolon", "4;1"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        CardListOwner owner;
        auto record = unsetRecord();
        record->maxDcVoltage = 12;
        owner.cardList.add(c.card, std::move(record));
        ASSERT_TRUE(SaveCardDatabase(owner, path("cards.ini")).ok);
        // Looking for the empty line and the full header shows that the name was copied unchanged,
        // before the reader gets a chance to alter it.
        EXPECT_NE(readBytes(path("cards.ini")).find("\r\n\r\n[" + c.card + "]\r\n"),
                  std::string::npos);
        CardListOwner reader;
        LoadCardIndex(reader, path("cards.ini"));
        ASSERT_EQ(reader.cardList.size(), 1);
        EXPECT_EQ(reader.cardList.at(0).name, c.card);
        CCardRecord read;
        LoadMergedCard(reader.profile, path("cards.ini"), c.card, read);
        // The value proves that the name taken from the index leads to the section written for it.
        EXPECT_EQ(read.maxDcVoltage, 12);
    }
}

// The original formats a section name into 50 characters and lines into 1000.
TEST_F(DatabaseWriterTest, LongNamesAndValuesAreWrittenWhole) {
    CardListOwner owner;
    auto record = unsetRecord();
    // These lengths are checked in the file's bytes and not through the reader, which cuts names
    // and texts to 99 characters.
    const std::string sameAs = "5" + std::string(1500, 's');
    const std::string config = std::string(3000, 'c');
    record->sameAs = sameAs;
    record->config = config;
    const std::string name = "4" + std::string(2000, 'n');
    owner.cardList.add(name, std::move(record));
    ASSERT_TRUE(SaveCardDatabase(owner, path("cards.ini")).ok);
    const std::string bytes = readBytes(path("cards.ini"));
    EXPECT_NE(bytes.find("\r\n1 = " + name + "\r\n"), std::string::npos);
    // same_as is followed directly by config: the unset fields between them leave no lines.
    EXPECT_NE(bytes.find("\r\n\r\n[" + name + "]\r\nsame_as = " + sameAs +
                         "\r\nconfig = " + config + "\r\n\r\n"),
              std::string::npos);
}

TEST_F(DatabaseWriterTest, LineBreakInANameOrTextFailsAndWritesNothing) {
    // A line break inside a text would start a new line in the file, which reads as an entry or a
    // header of its own. The NUL case gives its length explicitly, as building a string from the
    // literal alone would stop at the NUL.
    const struct {
        const char* name;
        std::string card;
        std::string sameAs;
        std::string config;
        const char* expected;
    } cases[] = {
        {"crlf_in_name", "40-1\r\ninjected=1", "", "",
         "card \"40-1\\r\\ninjected=1\" holds a line break in its name"},
        {"lf_in_same_as", "40-1", "a\ninjected=1", "",
         "card \"40-1\" holds a line break in its same_as"},
        {"cr_in_config", "40-1", "", "a\r[x]", "card \"40-1\" holds a line break in its config"},
        {"nul_in_config", "40-1", "", std::string("a\0b", 3),
         "card \"40-1\" holds a NUL character in its config"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path("cards.ini"), "previous");
        CardListOwner owner;
        owner.m_strDataFile = "before.ini";
        // A valid card ahead of the bad one: the save must check the whole list before it writes,
        // not fail halfway through.
        owner.cardList.add("40-0", unsetRecord());
        auto record = unsetRecord();
        record->sameAs = c.sameAs;
        record->config = c.config;
        owner.cardList.add(c.card, std::move(record));
        const FileResult result = SaveCardDatabase(owner, path("cards.ini"));
        EXPECT_FALSE(result.ok);
        // The message shows the line break of a name as visible escapes, so the error itself stays
        // on one line.
        EXPECT_EQ(result.error, "cannot write " + path("cards.ini") + ": " + c.expected);
        EXPECT_EQ(readBytes(path("cards.ini")), "previous");
        // No intermediate file, an unchanged target and an unchanged data file name: the refusal
        // comes before any step of the save takes effect.
        EXPECT_FALSE(fs::exists(path("cards.inix")));
        EXPECT_EQ(owner.m_strDataFile, "before.ini");
    }
}

TEST_F(DatabaseWriterTest, FailedTargetWriteLeavesThePreviousFileAndSaysWhy) {
    writeBytes(path("cards.ini"), "previous\r\n");
    const std::string target = path("cards.ini");
    // The hook is asked about each file by name. Returning 0 lets the write go on, while an error
    // number makes it fail with that error, so here the intermediate file is still written.
    setWriteFaultForTesting([target](const std::string& file) { return file == target ? EIO : 0; });
    CardListOwner owner;
    fillSmallList(owner.cardList);
    const FileResult result = SaveCardDatabase(owner, target);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "cannot write " + target + ": " + std::strerror(EIO));
    EXPECT_EQ(readBytes(target), "previous\r\n");
    // The intermediate file is complete by the time the target fails, and the failure does not
    // remove it.
    EXPECT_TRUE(fs::exists(path("cards.inix")));
}

TEST_F(DatabaseWriterTest, FailedIntermediateWriteLeavesTheTargetAndSaysWhy) {
    writeBytes(path("cards.ini"), "previous\r\n");
    const std::string intermediate = path("cards.inix");
    // This time the first of the two writes fails, so the save has to stop before it touches the
    // target.
    setWriteFaultForTesting(
        [intermediate](const std::string& file) { return file == intermediate ? ENOSPC : 0; });
    CardListOwner owner;
    fillSmallList(owner.cardList);
    const FileResult result = SaveCardDatabase(owner, path("cards.ini"));
    EXPECT_FALSE(result.ok);
    // The error names the file that could not be written, which here is not the one the caller
    // asked for.
    EXPECT_EQ(result.error, "cannot write " + intermediate + ": " + std::strerror(ENOSPC));
    EXPECT_EQ(readBytes(path("cards.ini")), "previous\r\n");
}

// Source text and the exact text expected from it, line ends included.
struct ReformatCase {
    const char* name;
    std::string source;
    std::string expected;
};

TEST(ReformatProfileText, CopiesLinesByTheReformatRules) {
    // The rules in short: each header gets an empty line before it, the first equals sign of an
    // ordinary line gets a blank on both sides, headers stay as they are, and one empty line
    // closes the text. Existing blanks are not collapsed, so "k = v" turns into "k  =  v". Copying
    // stops at the first empty line, so a text that is already reformatted cannot be run through
    // again.
    const ReformatCase cases[] = {
        {"empty_source_gives_one_empty_line", "", "\r\n"},
        {"entries_get_spaced_equals", "[A]\r\nk=v\r\n", "\r\n[A]\r\nk = v\r\n\r\n"},
        {"lf_reads_like_crlf", "[A]\nk=v\n", "\r\n[A]\r\nk = v\r\n\r\n"},
        {"last_line_without_line_end", "[A]\r\nk=v", "\r\n[A]\r\nk = v\r\n\r\n"},
        {"only_the_first_equals_is_spaced", "k=v=w\r\n", "k = v=w\r\n\r\n"},
        {"blanks_around_equals_are_kept", "k = v\r\n", "k  =  v\r\n\r\n"},
        {"header_with_equals_copied_unchanged", "[40=1]\r\nk=v\r\n", "\r\n[40=1]\r\nk = v\r\n\r\n"},
        {"line_without_equals_copied", "junk\r\n", "junk\r\n\r\n"},
        {"copy_ends_at_the_first_empty_line", "[A]\r\nk=v\r\n\r\n[B]\r\nx=y\r\n",
         "\r\n[A]\r\nk = v\r\n\r\n"},
        {"lone_cr_stays_in_its_line", "a\rb=c\r\n", "a\rb = c\r\n\r\n"},
        {"long_line_not_cut", "k=" + std::string(5000, 'v') + "\r\n[B]\r\n",
         "k = " + std::string(5000, 'v') + "\r\n\r\n[B]\r\n\r\n"},
        {"long_header_not_split", "[" + std::string(3000, 'h') + "]\r\n",
         "\r\n[" + std::string(3000, 'h') + "]\r\n\r\n"},
    };
    for (const ReformatCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reformatProfileText(c.source).view(), c.expected);
    }
}

TEST_F(DatabaseWriterTest, ReformatOfAMissingSourceWritesOneEmptyLine) {
    ProfileStore profile;
    writeBytes(path("target.ini"), "previous");
    // A source that does not exist counts as an empty one: the call succeeds and the old target
    // content is replaced by a single line end.
    ASSERT_TRUE(ReformatProfileFile(profile, path("missing.inix"), path("target.ini")).ok);
    EXPECT_EQ(readBytes(path("target.ini")), "\r\n");
}

// A file the store has read is read afresh after we replace it, even with
// bytes of the same size within one clock tick.
TEST_F(DatabaseWriterTest, ReadsAfterOurOwnWritesSeeTheNewBytes) {
    ProfileStore profile;
    writeBytes(path("db.ini"), "\r\n[c]\r\nk = 1\r\n\r\n");
    writeBytes(path("db.inix"), "[c]\r\nk=2\r\n");
    // Goes through the one store on purpose: a new store per read would hide an outdated copy. The
    // call returns the number of characters, which sets the length of the string.
    const auto read = [&] {
        char value[8];
        const std::string file = path("db.ini");
        const int n =
            profile.GetPrivateProfileStringA("c", "k", "", value, sizeof value, file.c_str());
        return std::string(value, static_cast<std::size_t>(n));
    };
    // This first read gives the store a chance to keep the file's content, which the later reads
    // must not be served from.
    ASSERT_EQ(read(), "1");
    ASSERT_TRUE(ReformatProfileFile(profile, path("db.inix"), path("db.ini")).ok);
    EXPECT_EQ(read(), "2");
    // This write is not given the store at all, yet the next read has to notice it.
    ASSERT_EQ(writeFileAtomic(path("db.ini"), "\r\n[c]\r\nk = 3\r\n\r\n").error, "");
    EXPECT_EQ(read(), "3");
}

TEST_F(DatabaseWriterTest, ReformatReplacesTheTargetWhole) {
    ProfileStore profile;
    writeBytes(path("source.inix"), "[A]\r\nk=v\r\n");
    // The old target is much longer than the new text, so writing over it without replacing it
    // would leave a tail of x characters.
    writeBytes(path("target.ini"), std::string(10000, 'x'));
    ASSERT_TRUE(ReformatProfileFile(profile, path("source.inix"), path("target.ini")).ok);
    EXPECT_EQ(readBytes(path("target.ini")), "\r\n[A]\r\nk = v\r\n\r\n");
}

// The date as the clock tells it, with the zeros of "%Y-%m-%d"; nothing
// when the clock cannot tell.
TEST(FormatLocalDate, FormatsTheClocksDate) {
    // A clock that has no date to tell. The override may be private because the date is asked for
    // through the Clock interface.
    class SilentClock : public Clock {
        std::optional<CalendarDate> today() const override { return std::nullopt; }
    };
    // The year 987 is padded to four digits, which keeps the width of the text the same for all
    // dates here.
    const std::pair<std::optional<CalendarDate>, std::string> cases[] = {
        {CalendarDate{2000, 1, 1}, "2000-01-01"},
        {CalendarDate{2026, 12, 31}, "2026-12-31"},
        {CalendarDate{987, 3, 9}, "0987-03-09"},
        {std::nullopt, ""},
    };
    for (const auto& [date, text] : cases) {
        SCOPED_TRACE(text);
        // The two clocks are different types, so each branch makes its own; the missing date
        // itself selects the silent one.
        if (date) {
            EXPECT_EQ(FormatLocalDate(FixedClock(*date)), text);
        } else {
            EXPECT_EQ(FormatLocalDate(SilentClock()), text);
        }
    }
}

// The warnings for the owner's list, read back from the database a save
// writes from it.
std::vector<CardWarning> limitsOfSaved(CardListOwner& owner) {
    // The directory must last until the cards have been read back, so it is a local of this
    // function.
    const testing::TempDir dir;
    const std::string target = dir.file("cards.ini");
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(SaveCardDatabase(owner, target).ok);
    // The cards are read from the intermediate file, which the save leaves beside the target.
    return cardDatabaseLimits(owner.profile, intermediatePath(target), owner.cardList);
}

// A long list is read back in two halves at once: the warnings are those of
// the cards that have problems, each once, in list order.
TEST(CardDatabaseLimits, LongListKeepsItsWarningsInOrder) {
    CardListOwner owner;
    std::vector<std::string> expected;
    for (int i = 0; i < 20000; ++i) {
        // Starting at 100000 gives all names the same number of digits, so the sorted list order
        // is the order of creation and the expected warnings can be collected along the way.
        const std::string name = "40-" + std::to_string(100000 + i);
        auto record = fullRecord();
        record->configurable = 1;  // 0 is not written
        // Hits i = 999, 1999 and so on up to 19999, which makes 20 warned cards spread over the
        // whole list, including its very last one.
        if (i % 1000 == 999) {
            record->config = " padded";
            expected.push_back(name + ": blanks at either end of config are dropped on reading");
        }
        owner.cardList.add(name, std::move(record));
    }
    std::vector<std::string> seen;
    for (const CardWarning& w : limitsOfSaved(owner)) seen.push_back(w.card + ": " + w.problem);
    EXPECT_EQ(seen, expected);
}

TEST(CardDatabaseLimits, NamesWhatADatabaseCannotCarry) {
    CardListOwner owner;
    CardList& list = owner.cardList;
    list.add("40-1", unsetRecord());  // nothing to say
    // One card with four problems, to show that they are joined into a single warning in field
    // order. The -0.5 and -3 are reported because only -1 stands for unset.
    auto texts = unsetRecord();
    texts->sameAs = "B";
    texts->config = " padded";
    texts->maxAcVoltage = -0.5;
    texts->wireMode = -3;
    list.add("40-2", std::move(texts));
    // The blank at the end is dropped on reading, so this name falls together with 40-1. Of two
    // cards that share a section one is warned about, and its text names the other.
    list.add("40-1 ", unsetRecord());
    list.add("40-A", unsetRecord());
    list.add("40-a", unsetRecord());
    list.add("", unsetRecord());
    // 1 + 99 = 100 characters, one more than reading keeps.
    list.add("4" + std::string(99, 'x'), unsetRecord());
    list.add("40-9");  // no record: not written

    const std::vector<CardWarning> warnings = limitsOfSaved(owner);
    std::vector<std::string> seen;
    for (const CardWarning& w : warnings) seen.push_back(w.card + ": " + w.problem);
    // The order is that of the sorted list and not of the calls above, so the empty name comes
    // first. 40-1, 40-a and 40-9 have no warning of their own.
    const std::vector<std::string> expected = {
        ": an empty name ends the index on reading",
        "40-1 : blanks at either end of the name are dropped on reading; shares its section "
        "with card \"40-1\" (letter case is ignored), so their values mix",
        "40-2: a one-character same_as is not written; max_ac_voltage -0.5 is not written, so it "
        "reads back as unset; wire_mode -3 is not written, so it reads back as unset; blanks at "
        "either end of config are dropped on reading",
        "40-A: shares its section with card \"40-a\" (letter case is ignored), so their values "
        "mix",
        "4" + std::string(99, 'x') + ": the name is cut to 99 characters on reading",
    };
    EXPECT_EQ(seen, expected);
}

// The card 40-1 names as its same-as in the cases below.
std::unique_ptr<CCardRecord> sameAsCard() {
    auto record = unsetRecord();
    record->bandwidth = 2500;
    record->maxDcVoltage = 220;
    record->changeover = 1;
    record->wireMode = 4;
    record->config = "4x8";
    record->configurable = 3;
    record->disableCheck = 1;
    return record;
}

// The setter is a std::function, unlike the one in EntryCase, because some cases capture a NaN or
// an infinity.
struct LimitCase {
    const char* name;
    std::function<void(CCardRecord&)> set;  // 40-1's values, on an unset record
    std::string problem;                    // the warning on 40-1; "" for none
};

// Each value of 40-1 that reads back as something else is named with what it
// reads back as: the value of its same-as card 40-2, or unset.
TEST(CardDatabaseLimits, SaysWhatEachValueReadsBackAs) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const LimitCase cases[] = {
        {"zeros_read_back_as_the_same_as_cards_values",
         [](CCardRecord& r) {
             // All four zeros are lost, but in two ways: the changeover 0 is in the file and
             // ignored by the reader, while the other three are never written. The same-as card
             // fills the gaps either way.
             r.sameAs = "40-2";
             r.changeover = 0;
             r.wireMode = 0;
             r.configurable = 0;
             r.disableCheck = 0;
         },
         "changeover 0 is ignored on reading, so it reads back as 1 (from 40-2); wire_mode 0 is "
         "not written, so it reads back as 4 (from 40-2); configurable 0 is not written, so it "
         "reads back as 3 (from 40-2); disable_check 0 is not written, so it reads back as 1 "
         "(from 40-2)"},
        {"zeros_without_a_same_as_read_back_unset",
         [](CCardRecord& r) {
             // The same loss with no same-as card to fall back on, so the values end up unset.
             r.changeover = 0;
             r.disableCheck = 0;
         },
         "changeover 0 is ignored on reading, so it reads back as unset; disable_check 0 is not "
         "written, so it reads back as unset"},
        {"negatives_are_not_written",
         [](CCardRecord& r) {
             // 40-2 has a max_dc_voltage but no max_ac_voltage, so one lost rating comes back as
             // 220 and the other as unset.
             r.sameAs = "40-2";
             r.maxDcVoltage = -3;
             r.maxAcVoltage = -0.5;
             r.changeover = -2;
             r.wireMode = -1;  // unset: the same-as card's value is meant
         },
         "max_ac_voltage -0.5 is not written, so it reads back as unset; max_dc_voltage -3 is not "
         "written, so it reads back as 220 (from 40-2); changeover -2 is not written, so it reads "
         "back as 1 (from 40-2)"},
        {"nan_is_not_written", [nan](CCardRecord& r) { r.bandwidth = nan; },
         "bandwidth nan is not written, so it reads back as unset"},
        {"values_written_as_zero",
         [](CCardRecord& r) {
             // Two decimals turn 0.004 into 0.00, and 0.04 ms becomes 0.0000 s. A value that turns
             // into zero is reported even when its rounding is small.
             r.maxAcVoltage = 0.004;
             r.maxCarryAcCurrent = 0.004;
             r.settlingTime = 0.04;
         },
         "max_ac_voltage 0.004 reads back as 0; max_carry_ac_current 0.004 reads back as 0; "
         "settling_time 0.04 reads back as 0"},
        {"rounding_the_details_view_does_not_show",
         [](CCardRecord& r) {
             // These values do change in the file, 12.345 for one having only two decimals there,
             // but the change stays below what the details view displays. The impedance of 0 reads
             // back as 0 and is no loss.
             r.bandwidth = 1234.56789;
             r.maxAcVoltage = 12.345;
             r.maxCarryDcCurrent = 1.234;
             r.maxSwitchingDcPower = 30.125;
             r.settlingTime = 0.123;
             r.characteristicImpedance = 0;
         },
         ""},
        {"rounding_the_details_view_shows",
         [](CCardRecord& r) {
             // In Hz with six decimals and an exponent this rounds up to 1.000000e+009, which is
             // 1000 MHz. The voltage 2.4999 is written as 2.50, which tips the whole number shown.
             r.bandwidth = 999.99999999;  // 1000.0 MHz becomes 1.0 GHz
             r.maxAcVoltage = 2.4999;     // 2 becomes 3
         },
         "bandwidth 999.99999999 reads back as 1000; max_ac_voltage 2.4999 reads back as 2.5"},
        {"tiny_and_huge_numbers",
         [](CCardRecord& r) {
             // 1e-9 MHz is 0.001 Hz and survives thanks to the exponent, so it gets no warning;
             // 1e-300 in two fixed decimals does not. The double nearest 1e120 lies just below it
             // and has 120 digits, which with the point and two decimals makes 123 characters. The
             // first 99 of them are digits and read as about 1e99.
             r.bandwidth = 1e-9;
             r.maxCarryDcPower = 1e-300;
             r.maxDcVoltage = 1e120;
         },
         "max_dc_voltage 1e+120 is written as 123 characters and cut to 99 on reading, so it reads "
         "back as 1e+99; max_carry_dc_power 1e-300 reads back as 0"},
        {"infinities",
         [inf](CCardRecord& r) {
             r.maxAcVoltage = inf;
             // Finite in the record, but the change to Hz multiplies by a million: 1e309 is beyond
             // the range of a double. The text "inf" is then read as no number, which gives 0.
             r.bandwidth = 1e303;  // infinite in Hz
         },
         "bandwidth 1e+303 is written as inf, so it reads back as 0; max_ac_voltage inf reads "
         "back as 0"},
        {"texts",
         [](CCardRecord& r) {
             r.sameAs = "40-2";
             // Once the blanks are dropped nothing is left, and an empty value counts as absent,
             // so the same-as card's config takes its place.
             r.config = " \t ";
         },
         "blanks at either end of config are dropped on reading, so config reads back as \"4x8\" "
         "(from 40-2)"},
        {"quoted_and_long_texts",
         [](CCardRecord& r) { r.config = "'8x4" + std::string(100, ' ') + "'"; },
         "the quotes around config are dropped on reading; config is cut to 99 characters on "
         "reading"},
        {"one_character_same_as", [](CCardRecord& r) { r.sameAs = "B"; },
         "a one-character same_as is not written"},
        {"the_tables_placeholder_for_no_same_as", [](CCardRecord& r) { r.sameAs = "-"; }, ""},
        {"a_card_that_round_trips",
         [](CCardRecord& r) {
             // The whole record is copied first and two fields changed afterwards, since the
             // assignment would overwrite them. A configurable of 2 is one the file can carry.
             r = *fullRecord();
             r.configurable = 2;
             r.sameAs = "40-2";
         },
         ""},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        CardListOwner owner;
        auto record = unsetRecord();
        c.set(*record);
        owner.cardList.add("40-1", std::move(record));
        // This card is in the list for every case, so the comparison below also shows that it
        // draws no warning itself.
        owner.cardList.add("40-2", sameAsCard());
        std::vector<std::string> seen;
        for (const CardWarning& w : limitsOfSaved(owner)) seen.push_back(w.card + ": " + w.problem);
        EXPECT_EQ(seen, c.problem.empty() ? std::vector<std::string>{}
                                          : std::vector<std::string>{"40-1: " + c.problem});
    }
}

// Random small card lists with the values a database carries badly.
class ListGenerator {
public:
    explicit ListGenerator(std::uint32_t seed) : m_random(seed) {}

    void fill(CardList& list) {
        std::vector<std::string> names;
        const int count = between(1, 6);
        // All names are made before the first record, so that a same_as can point to a card
        // further on, or to the card itself.
        for (int i = 0; i < count; ++i) names.push_back(name(i));
        for (const std::string& card : names) {
            auto record = unsetRecord();
            // One time in four the placeholder "-", one in four empty, and otherwise the name of a
            // card in this list.
            const int sameAs = between(0, 3);
            record->sameAs = sameAs == 0   ? "-"
                             : sameAs == 1 ? std::string()
                                           : names[pick(names.size())];
            // Numbers and integers are set through the field table, so a new field of these kinds
            // is covered without a change here. The two texts are set by hand around the loop.
            for (const CardField& field : kCardFields) {
                if (field.kind == FieldKind::Number) (*record).*field.number = number();
                if (field.kind == FieldKind::Integer) (*record).*field.integer = integer();
            }
            record->config = config();
            list.add(card, std::move(record));
        }
    }

private:
    // Both ends are included: between(0, 2) gives 0, 1 or 2.
    int between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(m_random);
    }
    // The size must be at least 1, since a range from 0 to -1 is not allowed for the distribution.
    // fill makes at least one name, and the value tables are not empty.
    std::size_t pick(std::size_t size) {
        return static_cast<std::size_t>(between(0, static_cast<int>(size) - 1));
    }

    // Unique: the number of the card follows the first character.
    std::string name(int number) {
        // The tails try a blank that reading drops, quotes that stand inside the name, and an
        // equals sign. Card 2 might be called "52-a".
        static const char* const kTails[] = {"", "-a", "\t", "'x'", "=b"};
        std::string text = std::string(1, static_cast<char>('4' + between(0, 2))) +
                           std::to_string(number) + kTails[pick(std::size(kTails))];
        // One name in ten is made long, with at least 97 characters, so that some fall just short
        // of the 99 kept on reading and others go past it.
        if (between(0, 9) == 0) text += std::string(between(95, 120), 'n');
        return text;
    }

    double number() {
        const double kNumbers[] = {-1,
                                   0,
                                   -0.0,
                                   -0.5,
                                   -3,
                                   0.004,
                                   1e-9,
                                   1e-300,
                                   2.4999,
                                   1e12,
                                   1e120,
                                   1e303,
                                   0.5,
                                   50,
                                   12.345,
                                   999.99999999,
                                   std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::quiet_NaN()};
        // A third of the numbers are ordinary ones from 0 to 100 in steps of 0.001; the rest come
        // from the table of awkward values.
        if (between(0, 2) == 0) return between(0, 100000) / 1000.0;
        return kNumbers[pick(std::size(kNumbers))];
    }

    int integer() {
        // The -1 is listed twice to make unset fields more frequent. The smallest int is written
        // as a subtraction because 2147483648 does not fit an int literal.
        const int kIntegers[] = {-1, -1, 0, 1, 2, 4, -5, 2147483647, -2147483647 - 1};
        return kIntegers[pick(std::size(kIntegers))];
    }

    std::string config() {
        const std::string kConfigs[] = {"",    "4x8", " padded", "\"q\"",
                                        "'q'", "\t ", "a=b",     std::string(120, 'c')};
        return kConfigs[pick(std::size(kConfigs))];
    }

    std::mt19937 m_random;
};

// Whether a value of 40-1 read back from the file is the value it was given:
// the same text or number, or for a rating one the details view shows alike
// and that is zero only where the given one was.
bool readsBackAsGiven(const CardField& field, const CCardRecord& given, const CCardRecord& back,
                      FieldSource source) {
    // A value filled in from the same-as card does not count, even if it happens to equal the
    // given one: the card's own value was lost.
    if (source != FieldSource::Own) return false;
    switch (field.kind) {
        case FieldKind::Text:
            return given.*field.text == back.*field.text;
        case FieldKind::Integer:
            return given.*field.integer == back.*field.integer;
        case FieldKind::Number: {
            const double value = given.*field.number, read = back.*field.number;
            // A copy of what was read, with just this rating set back to the given value. Any
            // difference in the formatted texts must then come from this one field.
            CCardRecord shown = back;
            shown.*field.number = value;
            const auto givenTexts = formatDetailTexts("", shown);
            const auto backTexts = formatDetailTexts("", back);
            for (std::size_t i = 0; i < givenTexts.fields.size(); ++i) {
                if (givenTexts.fields[i] != backTexts.fields[i]) return false;
            }
            // A small value and 0 may be displayed alike, so turning into zero is checked
            // separately. A negative zero compares equal to 0 and passes.
            return (value == 0) == (read == 0);
        }
    }
    return false;
}

// Tells the values a card was really given from those that stand for none: an empty text, the
// table's "-", or -1 in a number. A NaN is unequal to -1 and so counts as given.
bool isGiven(const CardField& field, const CCardRecord& record) {
    switch (field.kind) {
        case FieldKind::Text:
            return !(record.*field.text).empty() && record.*field.text != "-";
        case FieldKind::Number:
            return record.*field.number != -1.0;
        case FieldKind::Integer:
            return record.*field.integer != -1;
    }
    return false;
}

// Every value the warnings do not name reads back from the written file as it
// was given: the warnings leave nothing out.
TEST_F(DatabaseWriterTest, EveryValueNotWarnedAboutReadsBack) {
    // The seed picks the lists of all 40 rounds, as the one generator goes on from round to round.
    ListGenerator generator(7);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        CardListOwner owner;
        generator.fill(owner.cardList);
        ASSERT_TRUE(SaveCardDatabase(owner, path("cards.ini")).ok);
        // Looking up a card without a warning adds an empty text, so cards with and without
        // problems are treated alike below.
        std::map<std::string, std::string> problems;
        for (const CardWarning& w :
             cardDatabaseLimits(owner.profile, path("cards.inix"), owner.cardList))
            problems[w.card] = w.problem;

        // The warnings come from the intermediate file; this separate store reads the target, so
        // the two files are held against each other as well.
        ProfileStore profile;
        int number = 0;
        for (const CardEntry& entry : owner.cardList) {
            // Counts before any continue, because it must match the index number in the file. That
            // works as each generated card has a record and therefore an index entry.
            ++number;
            const std::string& problem = problems[entry.name];
            SCOPED_TRACE(entry.name + ": " + problem);
            // Whatever happens to its values then is said once for the card.
            if (problem.find("none of its values") != std::string::npos ||
                problem.find("shares its section") != std::string::npos) {
                continue;
            }
            CCardRecord back;
            FieldSources sources{};
            // The name is taken from the file's index and not from the list: after reading it may
            // be trimmed or cut, and that form is what a real selection would look up.
            LoadMergedCard(profile, path("cards.ini"),
                           readIndexEntry(profile, path("cards.ini"), number), back, &sources);
            for (std::size_t i = 0; i < kCardFields.size(); ++i) {
                const CardField& field = kCardFields[i];
                // Fields that were never given have nothing to lose, so neither a warning nor a
                // match is asked of them.
                if (!isGiven(field, *entry.record)) continue;
                // The blank after the key matters: without it, "config" would also be found in a
                // warning about "configurable".
                const bool named =
                    problem.find(std::string(field.profileKey) + " ") != std::string::npos;
                // Checked in both directions: a changed value must be named, and a value that came
                // back as given must not be.
                EXPECT_EQ(named, !readsBackAsGiven(field, *entry.record, back, sources[i]))
                    << field.profileKey;
            }
        }
    }
}

// Turns warnings into plain strings, so that a failed comparison prints readable text and the
// order counts too.
std::vector<std::string> warningLines(const std::vector<CardWarning>& warnings) {
    std::vector<std::string> lines;
    for (const CardWarning& w : warnings) lines.push_back(w.card + ": " + w.problem);
    return lines;
}

// A save asked for its limits reformats the target while it reads the cards
// back: the target is the reformatted intermediate file, and the limits are
// those a check of that file after the save finds.
TEST_F(DatabaseWriterTest, SaveWithLimitsGivesTheLimitsOfWhatItWrote) {
    ListGenerator generator(11);
    std::size_t warned = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        CardListOwner owner;
        generator.fill(owner.cardList);
        std::vector<CardWarning> limits;
        ASSERT_TRUE(SaveCardDatabase(owner, path("cards.ini"), &limits).ok);
        // The target is compared with the intermediate file reformatted here once more, which
        // would reveal a write that went ahead on incomplete text.
        EXPECT_EQ(readBytes(path("cards.ini")),
                  std::string(reformatProfileText(readBytes(path("cards.inix"))).view()));
        // The second check runs after the save has finished, on the file alone, and has to find
        // the same warnings in the same order.
        EXPECT_EQ(warningLines(limits), warningLines(cardDatabaseLimits(
                                            owner.profile, path("cards.inix"), owner.cardList)));
        warned += limits.size();
    }
    // Without this, the comparisons above could pass on empty lists of warnings in all rounds.
    EXPECT_GT(warned, 0u);  // the lists have cards to warn about
}

// A save that fails gives no limits and leaves the target as it was.
TEST_F(DatabaseWriterTest, FailedSaveWithLimitsGivesNone) {
    // Fails the target first and then the intermediate file. The warnings are worked out alongside
    // the target's write, so neither failure may let them through.
    for (const char* failing : {"cards.ini", "cards.inix"}) {
        SCOPED_TRACE(failing);
        writeBytes(path("cards.ini"), "previous\r\n");
        const std::string file = path(failing);
        setWriteFaultForTesting(
            [file](const std::string& written) { return written == file ? EIO : 0; });
        CardListOwner owner;
        fillSmallList(owner.cardList);
        // An entry from before the call: a failed save must neither add to the caller's vector nor
        // clear it.
        std::vector<CardWarning> limits{{"untouched", "kept"}};
        const FileResult result = SaveCardDatabase(owner, path("cards.ini"), &limits);
        EXPECT_EQ(result.error, "cannot write " + file + ": " + std::strerror(EIO));
        EXPECT_EQ(warningLines(limits), std::vector<std::string>{"untouched: kept"});
        EXPECT_EQ(readBytes(path("cards.ini")), "previous\r\n");
        // Cleared inside the loop so that the next round sets up its files with no failure
        // pending; TearDown would come only after both rounds.
        setWriteFaultForTesting(nullptr);
    }
}

}  // namespace
}  // namespace quillmar
