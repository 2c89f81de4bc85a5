/*
 * Runs the card database reader against a fixture file and small files written on the spot.
 * LoadCardIndex replaces the owner's list with the names in the file's numbered index and leaves
 * the records null; LoadMergedCard later reads one card's values through a ProfileStore, taking
 * those the card lacks from the card named by its same_as. cardsInFileOrder is checked on a list
 * loaded this way. The last tests cover where the default database is looked up, with the registry
 * root faked, set for the scope of an object, or absent.
 */
#include "cards/card_database_reader.h"

#include <gtest/gtest.h>

#include "platform/profile_store.h"
#include "platform/registry.h"
#include "system_support.h"
#include "temp_dir.h"

namespace quillmar {
namespace {

const std::string kFixture = QUILLMAR_TEST_DATA_DIR "/reader_cards.ini";

// Starts from a record with an old config, so a load that forgets to reset the record shows up
// wherever a test expects config to be unset.
CCardRecord merged(const std::string& name, FieldSources* sources = nullptr) {
    CCardRecord record;
    record.config = "left over from the last card";
    ProfileStore profile;
    LoadMergedCard(profile, kFixture, name, record, sources);
    return record;
}

TEST(LoadMergedCard, OwnValuesWinSameAsFillsTheRestOneLevelOnly) {
    FieldSources sources{};
    const CCardRecord a = merged("40-a", &sources);  // letter case ignored
    EXPECT_EQ(a.sameAs, "40-B");
    EXPECT_EQ(a.bandwidth, 2500);    // Hz to MHz, A's own
    EXPECT_EQ(a.settlingTime, 0.5);  // s to ms
    EXPECT_EQ(a.maxAcVoltage, 250);  // from B
    EXPECT_EQ(a.changeover, 1);
    EXPECT_EQ(a.wireMode, 2);
    EXPECT_EQ(a.config, "2x8");
    EXPECT_EQ(a.maxDcVoltage, -1);  // C is never read
    EXPECT_EQ(a.configurable, -1);
    // The sources run parallel to the card fields in their fixed order, so adding or moving a
    // field shifts these indices.
    EXPECT_EQ(sources[0], FieldSource::Own);     // same_as
    EXPECT_EQ(sources[1], FieldSource::Own);     // bandwidth
    EXPECT_EQ(sources[3], FieldSource::SameAs);  // max_ac_voltage
    EXPECT_EQ(sources[4], FieldSource::None);    // max_dc_voltage
}

TEST(LoadMergedCard, ZeroOrNegativeIntegersAndEmptyValuesAreIgnored) {
    const CCardRecord zero = merged("40-ZERO");
    EXPECT_EQ(zero.changeover, 1);  // B's value stays
    EXPECT_EQ(zero.wireMode, 2);
    EXPECT_EQ(zero.configurable, -1);
    EXPECT_EQ(zero.disableCheck, -1);
    EXPECT_EQ(zero.bandwidth, 1);  // the empty value leaves B's 1 MHz
}

TEST(LoadMergedCard, MissingSectionsAndNonNumbers) {
    // Equality with a default record also proves that the leftover config set by merged() was
    // cleared, although no section was found.
    EXPECT_EQ(merged("40-NOSECTION"), CCardRecord{});
    const CCardRecord missing = merged("40-MISSING-SAMEAS");
    EXPECT_EQ(missing.sameAs, "40-NOWHERE");
    EXPECT_EQ(missing.maxAcVoltage, 12);
    const CCardRecord abc = merged("40-ABC");
    // A value that is not a number reads as 0 and still counts as present; an absent one would
    // have stayed -1.
    EXPECT_EQ(abc.bandwidth, 0);
    EXPECT_EQ(abc.maxAcVoltage, 12);
    EXPECT_EQ(abc.characteristicImpedance, 50);
    CCardRecord none;
    ProfileStore profile;
    LoadMergedCard(profile, "/no/such/file.ini", "40-A", none);
    EXPECT_EQ(none, CCardRecord{});
}

// Keeps the last status text it was told, so a test can compare it with the owner's own
// statusText.
class RecordingObserver : public CardListObserver {
public:
    void statusChanged(const std::string& text) override { status = text; }
    std::string status;
};

TEST(LoadCardIndex, ReadsUpToTheFirstGapAndSorts) {
    RecordingObserver observer;
    CardListOwner owner;
    owner.observer = &observer;
    // An entry from an earlier load: the size of 7 below holds only if loading empties the list
    // first.
    owner.cardList.add("stale", std::make_unique<CCardRecord>());
    LoadCardIndex(owner, kFixture);
    ASSERT_EQ(owner.cardList.size(), 7);
    EXPECT_EQ(owner.cardList.at(0).name, "40-A");
    EXPECT_EQ(owner.cardList.at(1).name, "40-ABC");
    EXPECT_EQ(owner.cardList.at(6).name, "40-ZERO");
    EXPECT_EQ(owner.cardList.find("40-AFTER-GAP"), -1);
    // The number at which the index scan stopped: entries 1 to 7 were read and 8 is the gap, so
    // whatever follows it stays unread.
    EXPECT_EQ(owner.m_nIndex, 8);
    EXPECT_EQ(owner.m_strDataFile, kFixture);
    EXPECT_EQ(owner.statusText, "7 cards loaded");
    EXPECT_EQ(observer.status, "7 cards loaded");
    // Loading the index fills in names alone. Values are read when a card is selected, through
    // LoadMergedCard.
    for (const auto& entry : owner.cardList) EXPECT_EQ(entry.record, nullptr);
}

// List positions by where each card's section lies; letter case ignored as
// in every lookup, cards without a section last, cards of one section in
// list order.
TEST(CardsInFileOrder, FollowsTheSections) {
    quillmar::testing::TempDir dir;
    const std::string file = dir.write("cards.ini",
                                       "[MODULE_INDEX]\n1=40-A\n2=40-B\n3=40-C\n4=40-E\n5=40-D\n"
                                       "6=40-b\n[40-c]\nx=1\n[40-A]\n[40-B]\n");
    CardListOwner owner;
    LoadCardIndex(owner, file);
    std::vector<std::string> names;
    for (const auto& entry : owner.cardList) names.push_back(entry.name);
    // The list is sorted by name, so 40-D moves ahead of 40-E, and 40-b ahead of 40-B despite
    // their index numbers.
    ASSERT_EQ(names, (std::vector<std::string>{"40-A", "40-b", "40-B", "40-C", "40-D", "40-E"}));
    // The sections lie in the order 40-c, 40-A, 40-B. So position 3 comes first, then 0, then 1
    // and 2, which share one section; 4 and 5 have none and go last.
    EXPECT_EQ(cardsInFileOrder(owner.profile, file, owner.cardList),
              (std::vector<int>{3, 0, 1, 2, 4, 5}));
    // The range is half open: positions 1, 2 and 3 take part and 4 does not. The results remain
    // positions in the whole list, not offsets from 1.
    EXPECT_EQ(cardsInFileOrder(owner.profile, file, owner.cardList, 1, 4),
              (std::vector<int>{3, 1, 2}));
}

TEST(LoadCardIndex, MissingFileOrEmptyFirstEntryLoadsNothing) {
    quillmar::testing::TempDir dir;
    const std::string cases[] = {dir.file("missing.ini"),
                                 dir.write("empty1.ini", "[MODULE_INDEX]\r\n1 =\r\n2 = 40-1\r\n")};
    for (const auto& file : cases) {
        SCOPED_TRACE(file);
        CardListOwner owner;
        LoadCardIndex(owner, file);
        EXPECT_TRUE(owner.cardList.empty());
        EXPECT_EQ(owner.statusText, "0 cards loaded");
        // The scan stops at number 1 in both cases, so the valid second entry of the other file is
        // not reached.
        EXPECT_EQ(owner.m_nIndex, 1);
    }
}

// A file changed on disk after the index load is read afresh at the next selection.
TEST(LoadCardIndex, SelectionSeesTheFileAsItIsNow) {
    quillmar::testing::TempDir dir;
    const std::string file = dir.write("db.ini", "[MODULE_INDEX]\n1=40-1\n[40-1]\nwire_mode=2\n");
    CardListOwner owner;
    LoadCardIndex(owner, file);
    dir.write("db.ini", "[MODULE_INDEX]\n1=40-1\n[40-1]\nwire_mode=4\nconfig=new\n");
    CCardRecord record;
    LoadMergedCard(owner.profile, owner.m_strDataFile, "40-1", record);
    EXPECT_EQ(record.wireMode, 4);
    EXPECT_EQ(record.config, "new");
}

// Checks the key and value name inside the read itself, so a lookup of anything else fails the
// calling test. It returns the given root, or nullopt for a missing value.
class FakeRegistry : public Registry {
public:
    explicit FakeRegistry(std::optional<std::string> root) : m_root(std::move(root)) {}
    std::optional<std::string> readLocalMachineString(std::string_view key,
                                                      std::string_view name) const override {
        EXPECT_EQ(key, "SOFTWARE\\IVI");
        EXPECT_EQ(name, "IviStandardRootDir");
        return m_root;
    }

private:
    std::optional<std::string> m_root;
};

TEST(LocateDefaultDatabase, AppendsTheDriverPathToTheRoot) {
    // A missing root falls back to C:, but an empty one is used as it is. A backslash is added
    // only when the root does not already end in a slash of either kind. The 600-character root
    // shows that long values are not cut.
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {std::nullopt, "C:\\Drivers\\tamrix\\tamrix.ini"},
        {"D:\\IVI", "D:\\IVI\\Drivers\\tamrix\\tamrix.ini"},
        {"D:\\IVI\\", "D:\\IVI\\Drivers\\tamrix\\tamrix.ini"},
        {"", "\\Drivers\\tamrix\\tamrix.ini"},
        {"/opt/ivi/", "/opt/ivi/Drivers\\tamrix\\tamrix.ini"},
        {std::string(600, 'r'), std::string(600, 'r') + "\\Drivers\\tamrix\\tamrix.ini"},
    };
    for (const auto& [root, expected] : cases) {
        SCOPED_TRACE(expected.substr(0, 40));
        EXPECT_EQ(LocateDefaultDatabase(FakeRegistry(root)), expected);
    }
}

// The system's registry: the environment stand-in on Linux, the real one on Windows.
TEST(LocateDefaultDatabase, ReadsTheSystemRegistry) {
    {
        const testing::IviRootScope root("/srv/ivi");
        EXPECT_EQ(LocateDefaultDatabase(), "/srv/ivi\\Drivers\\tamrix\\tamrix.ini");
    }
    // The block above has ended the other scope object, so the two settings do not overlap.
    const testing::IviRootScope none(std::nullopt);
    EXPECT_EQ(LocateDefaultDatabase(), "C:\\Drivers\\tamrix\\tamrix.ini");
}

TEST(LoadDefaultDatabase, LoadsTheBundledSample) {
    CardListOwner owner;
    {
        // The root has to hold during the load alone; the checks below look at the filled owner.
        const testing::IviRootScope root(QUILLMAR_SAMPLE_DIR);
        LoadDefaultDatabase(owner);
    }
    // Every index entry of the sample, 1 to 43.
    EXPECT_EQ(owner.cardList.size(), 43);
    EXPECT_EQ(owner.statusText, "43 cards loaded");
}

}  // namespace
}  // namespace quillmar
