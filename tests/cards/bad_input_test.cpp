// Bad input and failing writes through the card data core: the reader's
// behaviour or a clear error, never a crash or a hang, never a lost file.
// The table of bad inputs is shared with the command-line tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "bad_inputs.h"
#include "cards/card_database_check.h"
#include "cards/card_database_reader.h"
#include "cards/card_database_writer.h"
#include "cards/card_table.h"
#include "cards/detail_texts.h"
#include "platform/file_io.h"
#include "platform/profile_store.h"
#include "resources/detail_edits.h"
#include "system_support.h"
#include "temp_dir.h"

namespace quillmar {
namespace {

namespace fs = std::filesystem;
namespace bad = testing::bad;
using testing::listing;
using testing::readBytes;
using testing::TempDir;
using Names = std::vector<std::string>;

Names names(const CardList& list) {
    Names out;
    for (const CardEntry& entry : list) out.push_back(entry.name);
    return out;
}

// The text the details view shows under `label` for `card` of `file`.
std::string shownText(ProfileStore& profile, const std::string& file, const std::string& card,
                      const std::string& label) {
    CCardRecord record;
    LoadMergedCard(profile, file, card, record);
    const DetailTexts texts = formatDetailTexts(card, record);
    for (const res::DetailEditSpec& edit : res::kDetailEdits) {
        if (res::labelOf(edit.id) == label) return texts[edit.field];
    }
    ADD_FAILURE() << "no detail field labelled " << label;
    return {};
}

Names describe(const std::vector<CheckFinding>& findings) {
    Names out;
    for (const auto& f : findings) {
        out.push_back(f.subject + (f.severity == CheckFinding::Severity::Error ? " E " : " W ") +
                      f.code);
    }
    return out;
}

// Each test ends with no write fault.
class BadInputCore : public ::testing::Test {
protected:
    void TearDown() override { setWriteFaultForTesting(nullptr); }
};

// --- the table of bad databases -----------------------------------------------

TEST_F(BadInputCore, DatabasesThroughReaderCheckReformatterAndWriter) {
    for (const bad::BadDatabase& row : bad::badDatabases()) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const std::string bytes = row.bytes();
        const std::string file = dir.write("cards.ini", bytes);

        CardListOwner owner;
        LoadCardIndex(owner, file);
        EXPECT_EQ(names(owner.cardList), row.listed);
        EXPECT_EQ(owner.statusText, std::to_string(row.listed.size()) + " cards loaded");

        for (const auto& shown : row.shown) {
            SCOPED_TRACE(shown.card.substr(0, 40) + " " + shown.label);
            EXPECT_EQ(shownText(owner.profile, file, shown.card, shown.label), shown.text);
        }

        EXPECT_EQ(describe(checkCardDatabase(owner.profile, file)), row.findings);

        // The reformatter copies whatever it gets, each line ended by CR LF.
        const std::string reformatted(reformatProfileText(bytes).view());
        EXPECT_TRUE(reformatted.ends_with("\r\n"));
        for (std::size_t at = reformatted.find('\n'); at != std::string::npos;
             at = reformatted.find('\n', at + 1)) {
            if (at == 0 || reformatted[at - 1] != '\r') {
                ADD_FAILURE() << "bare LF at " << at;
                break;
            }
        }
        // A database is no card table, but reading it as one must be safe.
        for (const CardEntry& entry : parseCardTable(bytes)) {
            EXPECT_TRUE(!entry.name.empty() && entry.name[0] >= '4' && entry.name[0] <= '6')
                << entry.name.substr(0, 40);
        }
        EXPECT_EQ(listing(dir.path()), Names{"cards.ini"});  // reading wrote nothing

        // Written back, each card's own section as it reads, the cards stay listed.
        if (row.listed.empty()) continue;
        for (int i = 0; i < owner.cardList.size(); ++i) {
            auto record = std::make_unique<CCardRecord>();
            ResetRecord(*record);
            LoadCardSection(owner.profile, file, owner.cardList.at(i).name, *record);
            owner.cardList.at(i).record = std::move(record);
        }
        const FileResult saved = SaveCardDatabase(owner, dir.file("out.ini"));
        EXPECT_TRUE(saved.ok) << saved.error;
        CardListOwner reread;
        LoadCardIndex(reread, dir.file("out.ini"));
        EXPECT_EQ(names(reread.cardList), row.listed);
        EXPECT_EQ(listing(dir.path()), (Names{"cards.ini", "out.ini", "out.inix"}));
    }
    // Lines of any length are copied whole; a header is never split at "=".
    {
        const std::string name5000 = bad::nameOf5000();
        const std::string value(10'000'000, 'v');
        const std::string text(
            reformatProfileText("[" + name5000 + "=x]\r\nconfig=" + value + "\r\n[B]\r\n").view());
        EXPECT_EQ(text, "\r\n[" + name5000 + "=x]\r\nconfig = " + value + "\r\n\r\n[B]\r\n\r\n");
    }
}

// --- the table of bad card tables ---------------------------------------------

TEST_F(BadInputCore, TablesThroughReaderAndWriters) {
    for (const bad::BadTable& table : bad::badTables()) {
        SCOPED_TRACE(table.name);
        TempDir dir;
        // The rows come in file order, which is also list order.
        CardListOwner owner;
        LoadCardTable(owner, dir.write("in.csv", table.bytes()));
        const CardList& rows = owner.cardList;
        EXPECT_EQ(rows.size(), static_cast<int>(table.rows.size()));
        EXPECT_EQ(owner.statusText, std::to_string(table.rows.size()) + " cards loaded");
        for (int i = 0; i < std::min(rows.size(), static_cast<int>(table.rows.size())); ++i) {
            const bad::TableRow& expected = table.rows[static_cast<std::size_t>(i)];
            SCOPED_TRACE(expected.name.substr(0, 40));
            EXPECT_EQ(rows.at(i).name, expected.name);
            EXPECT_EQ(rows.at(i).record->sameAs, expected.sameAs);
            EXPECT_EQ(rows.at(i).record->bandwidth, expected.bandwidth);
            EXPECT_EQ(rows.at(i).record->config, expected.config);
            EXPECT_EQ(rows.at(i).record->disableCheck, expected.disableCheck);
        }

        EXPECT_TRUE(SaveCardTable(owner.cardList, dir.file("out.csv")).ok);
        CardListOwner again;
        LoadCardTable(again, dir.file("out.csv"));
        EXPECT_EQ(names(again.cardList), names(owner.cardList));
        EXPECT_EQ(listing(dir.path()), (Names{"in.csv", "out.csv"}));

        // As a database the names come back as the index holds them: 99 characters.
        if (rows.empty()) continue;
        EXPECT_TRUE(SaveCardDatabase(owner, dir.file("out.ini")).ok);
        Names listed;
        for (const std::string& name : names(owner.cardList)) listed.push_back(name.substr(0, 99));
        LoadCardIndex(again, dir.file("out.ini"));
        EXPECT_EQ(names(again.cardList), listed);
        EXPECT_EQ(listing(dir.path()), (Names{"in.csv", "out.csv", "out.ini", "out.inix"}));
    }
    // Every field of a row of odd numbers, as atof reads them.
    {
        const auto rows = parseCardTable(bad::fixture("bad_numbers.csv"));
        ASSERT_EQ(rows.size(), 1u);
        const CCardRecord& r = *rows[0].record;
        const double inf = std::numeric_limits<double>::infinity();
        EXPECT_EQ(r.bandwidth, inf);                // 1e999
        EXPECT_EQ(r.characteristicImpedance, 0.0);  // -0
        EXPECT_TRUE(std::signbit(r.characteristicImpedance));
        EXPECT_EQ(r.maxAcVoltage, 0.0);           // nan
        EXPECT_EQ(r.maxDcVoltage, 0.0);           // 0x10
        EXPECT_EQ(r.maxCarryAcCurrent, 0.0);      // 1e-999
        EXPECT_EQ(r.maxCarryDcCurrent, -inf);     // -1e999
        EXPECT_EQ(r.maxSwitchingAcCurrent, 0.0);  // inf
        EXPECT_EQ(r.settlingTime, inf);           // 1e999
        EXPECT_EQ(r.changeover, 2147483647);      // 1e999, saturated
        EXPECT_EQ(r.wireMode, 0);                 // -0
        EXPECT_EQ(r.config, "x");
        EXPECT_EQ(r.configurable, 0);  // nan
        EXPECT_EQ(r.disableCheck, 0);  // 0x10
    }
}

// --- a directory, a FIFO or a device where a file is expected -----------------

// Read as no file (the reader's rule for a missing one), refused as a target
// with the reason, never opened in a way that waits, and left as it was.
TEST_F(BadInputCore, DirectoryFifoOrDeviceWhereAFileIsExpected) {
    const struct {
        const char* name;
        std::function<std::string(const TempDir&)> make;  // returns the path
        bool writable;  // false for a device outside the test directory
    } kinds[] = {
        {"directory",
         [](const TempDir& d) {
             fs::create_directory(d.file("obj.ini"));
             return d.file("obj.ini");
         },
         true},
        {"fifo",
         [](const TempDir& d) {
             EXPECT_TRUE(testing::makeFifo(d.file("obj.ini")));
             return d.file("obj.ini");
         },
         true},
        {"device", [](const TempDir&) { return testing::deviceFile(); }, false},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        if (std::string(kind.name) == "fifo" && !testing::systemHasFifos()) continue;  // kNoFifos
        TempDir dir;
        const std::string path = kind.make(dir);
        const auto typeBefore = fs::status(path).type();

        CardListOwner owner;
        LoadCardIndex(owner, path);
        EXPECT_EQ(owner.cardList.size(), 0);
        CCardRecord record, unset;
        ResetRecord(unset);
        LoadMergedCard(owner.profile, path, "40-1", record);
        EXPECT_EQ(record, unset);
        LoadCardTable(owner, path);
        EXPECT_EQ(owner.cardList.size(), 0);
        EXPECT_EQ(checkCardDatabase(owner.profile, path).size(), 0u);
        ASSERT_TRUE(ReformatProfileFile(owner.profile, path, dir.file("out.ini")).ok);
        EXPECT_EQ(readBytes(dir.file("out.ini")), "\r\n");

        if (kind.writable) {
            const std::string refused = "cannot write " + path + ": not a regular file";
            owner.cardList.add("40-1", std::make_unique<CCardRecord>(unset));
            EXPECT_EQ(SaveCardTable(owner.cardList, path).error, refused);
            EXPECT_EQ(ReformatProfileFile(owner.profile, dir.file("out.ini"), path).error, refused);
            EXPECT_EQ(SaveCardDatabase(owner, path).error, refused);
            // The intermediate file beside it is the writer's own.
            EXPECT_EQ(listing(dir.path()), (Names{"obj.ini", "obj.inix", "out.ini"}));
        }
        EXPECT_EQ(fs::status(path).type(), typeBefore);
    }
}

// --- a database that changes between the index load and a selection ----------

// The selection reads the file as it is then; the cache never serves a copy
// the disk no longer holds.
TEST_F(BadInputCore, DatabaseThatChangesBetweenIndexLoadAndSelection) {
    const std::string before = "[MODULE_INDEX]\r\n1=40-1\r\n[40-1]\r\nbandwidth=1e6\r\n";
    const auto replaceKeepingSizeAndTime = [](const std::string& path, const std::string& bytes) {
        // A save that renames a new file over the old within one tick of
        // the file system's clock: same size, same modification time.
        ASSERT_EQ(bytes.size(), fs::file_size(path));
        const auto modified = fs::last_write_time(path);
        const std::string fresh = path + ".new";
        std::ofstream(fresh, std::ios::binary) << bytes;
        fs::last_write_time(fresh, modified);
        fs::rename(fresh, path);
    };
    const struct {
        const char* name;
        std::function<void(const std::string&)> change;
        std::string bandwidth;  // shown after the change
        Names listed;           // by an index load after the change
    } cases[] = {
        {"removed", [](const std::string& p) { fs::remove(p); }, "", {}},
        {"emptied", [](const std::string& p) { fs::resize_file(p, 0); }, "", {}},
        {"replaced_by_a_directory",
         [](const std::string& p) {
             fs::remove(p);
             fs::create_directory(p);
         },
         "",
         {}},
        {"replaced_by_a_fifo",
         [](const std::string& p) {
             fs::remove(p);
             ASSERT_TRUE(testing::makeFifo(p));
         },
         "",
         {}},
        {"rewritten_with_another_size",
         [](const std::string& p) {
             std::ofstream(p, std::ios::binary)
                 << "[MODULE_INDEX]\r\n1=40-1\r\n2=40-2\r\n[40-1]\r\nbandwidth=2e6\r\n";
         },
         "2.0 MHz",
         {"40-1", "40-2"}},
        {"replaced_with_the_same_size_and_time",
         [&](const std::string& p) {
             replaceKeepingSizeAndTime(p,
                                       "[MODULE_INDEX]\r\n1=40-3\r\n[40-1]\r\nbandwidth=3e6\r\n");
         },
         "3.0 MHz",
         {"40-3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        if (name == "replaced_by_a_fifo" && !testing::systemHasFifos()) continue;  // kNoFifos
        if ((name == "removed" || name.starts_with("replaced_")) &&
            !testing::systemFreesNamesOfOpenFiles()) {
            continue;  // kNamesOfOpenFilesStay
        }
        TempDir dir;
        const std::string file = dir.write("cards.ini", before);
        CardListOwner owner;
        LoadCardIndex(owner, file);
        ASSERT_EQ(names(owner.cardList), Names{"40-1"});
        ASSERT_EQ(shownText(owner.profile, file, "40-1", "Bandwidth"), "1.0 MHz");

        c.change(file);
        EXPECT_EQ(shownText(owner.profile, file, "40-1", "Bandwidth"), c.bandwidth);
        LoadCardIndex(owner, file);
        EXPECT_EQ(names(owner.cardList), c.listed);
    }
}

// --- a million tiny sections --------------------------------------------------

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

std::string tinySections(int count) {
    std::string bytes = "[MODULE_INDEX]\n1=40-0\n[40-0]\nbandwidth=1e6\n";
    bytes.reserve(static_cast<std::size_t>(count) * 9 + 64);
    for (int i = 0; i < count; ++i) bytes.append("[").append(std::to_string(i)).append("]\n");
    return bytes;
}

// A million sections, each a warning for the check, and every lookup of the
// start-up pattern and of a selection on one parse of them. Under the
// sanitizers a tenth, where the check alone would take ten seconds: the same
// code, and the release run has the full count (the tool's run has it always).
TEST_F(BadInputCore, MillionTinySections) {
    const int count = kSanitized ? 100'000 : 1'000'000;
    const std::string last = std::to_string(count - 1);
    TempDir dir;
    const std::string bytes = tinySections(count);
    const std::string file = dir.write("million.ini", bytes);

    CardListOwner owner;
    LoadCardIndex(owner, file);
    EXPECT_EQ(names(owner.cardList), Names{"40-0"});
    EXPECT_EQ(shownText(owner.profile, file, "40-0", "Bandwidth"), "1.0 MHz");
    EXPECT_EQ(shownText(owner.profile, file, last, "Bandwidth"), "");
    const auto findings = checkCardDatabase(owner.profile, file);
    EXPECT_EQ(owner.profile.parseCount(), 1u);
    ASSERT_EQ(findings.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(findings.front().subject, "0");
    EXPECT_EQ(findings.back().subject, last);
    EXPECT_TRUE(std::all_of(findings.begin(), findings.end(),
                            [](const CheckFinding& f) { return f.code == "unlisted-section"; }));

    // Each header gets the empty line before it.
    const std::string reformatted(reformatProfileText(bytes).view());
    const std::size_t sections = static_cast<std::size_t>(count);
    EXPECT_EQ(reformatted.size(), bytes.size() + (sections + 4)  // a CR before each LF
                                      + 2 * (sections + 2)       // an empty line before each header
                                      + 2 * 2                    // " = " in the two entries
                                      + 2);                      // the closing empty line
    EXPECT_TRUE(reformatted.ends_with("\r\n[" + last + "]\r\n\r\n"));
    EXPECT_TRUE(parseCardTable(bytes).empty());
}

// --- failing writes -------------------------------------------------------------

CardList twoCards() {
    CardList list;
    auto first = std::make_unique<CCardRecord>();
    ResetRecord(*first);
    first->bandwidth = 2500;
    first->config = "4x8";
    list.add("40-1", std::move(first));
    auto second = std::make_unique<CCardRecord>();
    ResetRecord(*second);
    second->sameAs = "40-1";
    second->wireMode = 2;
    list.add("40-2", std::move(second));
    return list;
}

FileResult save(bool database, const std::string& target) {
    CardListOwner owner;
    owner.cardList = twoCards();
    return database ? SaveCardDatabase(owner, target) : SaveCardTable(owner.cardList, target);
}

std::string withoutDate(std::string bytes) {
    return std::regex_replace(bytes, std::regex("\r\ndate = [0-9-]*\r\n"), "\r\ndate = \r\n");
}

// A full or unwritable place: the previous target stays byte for byte, the
// failure names the file and the reason, nothing else is left behind, and the
// next save, once the fault is gone, writes what a save without fault writes.
TEST_F(BadInputCore, FailedSaveKeepsThePreviousTargetAndTheNextSaveWorks) {
    const struct {
        const char* name;
        bool database;
        int error;
        const char* failing;  // the file whose write fails
        Names after;          // the directory after the failed save
    } cases[] = {
        {"table_no_space", false, ENOSPC, "cards", {"cards"}},
        {"table_denied", false, EACCES, "cards", {"cards"}},
        {"database_target_no_space", true, ENOSPC, "cards", {"cards", "cardsx"}},
        {"database_target_denied", true, EACCES, "cards", {"cards", "cardsx"}},
        {"database_intermediate_no_space", true, ENOSPC, "cardsx", {"cards"}},
        {"database_intermediate_denied", true, EACCES, "cardsx", {"cards"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir reference;
        ASSERT_TRUE(save(c.database, reference.file("cards")).ok);
        const std::string good = withoutDate(readBytes(reference.file("cards")));

        TempDir dir;
        const std::string target = dir.write("cards", "previous\r\n");
        const std::string failing = dir.file(c.failing);
        const int error = c.error;
        setWriteFaultForTesting(
            [failing, error](const std::string& path) { return path == failing ? error : 0; });
        const FileResult result = save(c.database, target);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, "cannot write " + failing + ": " + std::strerror(c.error));
        EXPECT_EQ(readBytes(target), "previous\r\n");
        EXPECT_EQ(listing(dir.path()), c.after);

        setWriteFaultForTesting(nullptr);
        EXPECT_TRUE(save(c.database, target).ok);
        EXPECT_EQ(withoutDate(readBytes(target)), good);
    }
}

}  // namespace
}  // namespace quillmar
