#include "cards/card_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace quillmar {
namespace {

std::vector<std::string> names(const CardList& list) {
    std::vector<std::string> out;
    for (const auto& entry : list) out.push_back(entry.name);
    return out;
}

// The orders users of the original know from its list box.
TEST(CompareCardNames, SortsInWordOrder) {
    const std::vector<std::vector<std::string>> orders = {
        {"40_1", "40-1", "401-10", "40-110-021", "40-110-21", "41", "4a", "5", "60-100"},
        {"401", "40'1", "40-1", "40--1", "4-01", "-401"},
        {" 4", "!4", "0", "9", "A", "b", "Z", "\xC3\xA9"},
    };
    for (const auto& order : orders) {
        for (std::size_t i = 0; i + 1 < order.size(); ++i) {
            SCOPED_TRACE(order[i] + " < " + order[i + 1]);
            EXPECT_LT(compareCardNames(order[i], order[i + 1]), 0);
            EXPECT_GT(compareCardNames(order[i + 1], order[i]), 0);
        }
    }
    EXPECT_EQ(compareCardNames("40-ABC", "40-abc"), 0);
}

TEST(CardList, SortsEachNewEntryInAndReportsWhereItLanded) {
    CardList list;
    EXPECT_EQ(list.add("60-100"), 0);
    EXPECT_EQ(list.add("40-1"), 0);
    EXPECT_EQ(list.add("5"), 1);
    EXPECT_EQ(list.add("41"), 1);
    // Equal but for letter case: the new entry lands before the listed one.
    EXPECT_EQ(list.add("4A"), 2);
    EXPECT_EQ(list.add("4a", std::make_unique<CCardRecord>()), 2);
    EXPECT_EQ(names(list), (std::vector<std::string>{"40-1", "41", "4a", "4A", "5", "60-100"}));
    EXPECT_NE(list.at(2).record, nullptr);
    EXPECT_EQ(list.at(3).record, nullptr);
    EXPECT_EQ(list.find("4A"), 2);
    EXPECT_EQ(list.find("60-100"), 5);
    EXPECT_EQ(list.find("6010-0"), -1);
}

// Bulk loading must give exactly the order of adding one by one.
// Bulk adds sort by keys of the names' first sixteen characters: names long
// and short, with marks, other bytes and equal keys must land as one by one.
TEST(CardList, AddAllMatchesAddingOneByOne) {
    for (const bool startEmpty : {true, false}) {
        SCOPED_TRACE(startEmpty ? "into an empty list" : "into a filled list");
        std::mt19937 random(1);
        const std::string alphabet = "45a-'A_ \xe9";
        std::vector<std::string> arrivals;
        for (int i = 0; i < 400; ++i) {
            std::string name;
            const int length =
                i % 2 ? 1 + static_cast<int>(random() % 4) : 15 + static_cast<int>(random() % 4);
            for (int n = length; n > 0; --n) name += alphabet[random() % alphabet.size()];
            arrivals.push_back(name);
        }
        CardList oneByOne, bulk;
        if (!startEmpty) {
            oneByOne.add("4a");
            bulk.add("4a");
        }
        std::vector<CardEntry> entries;
        for (std::size_t i = 0; i < arrivals.size(); ++i) {
            oneByOne.add(arrivals[i],
                         std::make_unique<CCardRecord>(CCardRecord{.bandwidth = double(i)}));
            entries.push_back(
                {arrivals[i], std::make_unique<CCardRecord>(CCardRecord{.bandwidth = double(i)})});
        }
        bulk.addAll(std::move(entries));
        ASSERT_EQ(bulk.size(), oneByOne.size());
        for (int i = 0; i < bulk.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(bulk.at(i).name, oneByOne.at(i).name);
            EXPECT_EQ(bulk.at(i).record == nullptr, oneByOne.at(i).record == nullptr);
            if (bulk.at(i).record) {
                EXPECT_EQ(bulk.at(i).record->bandwidth, oneByOne.at(i).record->bandwidth);
            }
        }
    }
}

// A list cleared and filled again holds only the new entries, sorted among
// themselves: nothing of the old list, its records least of all, comes back.
TEST(CardList, ClearedListStartsAfresh) {
    CardList list;
    list.add("40-2", std::make_unique<CCardRecord>(CCardRecord{.bandwidth = 5}));
    list.add("40-1");
    list.add("60-1", std::make_unique<CCardRecord>());
    ClearCardList(list);
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(list.find("40-2"), -1);

    EXPECT_EQ(list.add("50-1"), 0);
    EXPECT_EQ(list.add("40-2"), 0);
    EXPECT_EQ(names(list), (std::vector<std::string>{"40-2", "50-1"}));
    EXPECT_EQ(list.at(0).record, nullptr);
    EXPECT_EQ(list.find("60-1"), -1);
}

// The record's fields by kind, written out here from their meanings: a
// field added to the record belongs in one of these lists.
constexpr double CCardRecord::*kFloatFields[] = {
    &CCardRecord::bandwidth,
    &CCardRecord::characteristicImpedance,
    &CCardRecord::maxAcVoltage,
    &CCardRecord::maxDcVoltage,
    &CCardRecord::maxCarryAcCurrent,
    &CCardRecord::maxCarryDcCurrent,
    &CCardRecord::maxSwitchingAcCurrent,
    &CCardRecord::maxSwitchingDcCurrent,
    &CCardRecord::maxCarryAcPower,
    &CCardRecord::maxCarryDcPower,
    &CCardRecord::maxSwitchingAcPower,
    &CCardRecord::maxSwitchingDcPower,
    &CCardRecord::settlingTime,
};
constexpr int CCardRecord::*kIntegerFields[] = {
    &CCardRecord::changeover,
    &CCardRecord::wireMode,
    &CCardRecord::configurable,
    &CCardRecord::disableCheck,
};

// Resetting a record that holds a value in every field leaves every float
// at -1.0, every integer at -1 and both texts empty.
TEST(CardRecord, ResetClearsEveryField) {
    CCardRecord record;
    record.sameAs = "40-110-021";
    record.config = "2 x 8";
    double number = 0.0;
    for (const auto field : kFloatFields) record.*field = number += 1.5;
    int integer = 0;
    for (const auto field : kIntegerFields) record.*field = integer++;

    ResetRecord(record);

    EXPECT_EQ(record.sameAs, "");
    EXPECT_EQ(record.config, "");
    for (std::size_t i = 0; i < std::size(kFloatFields); ++i) {
        SCOPED_TRACE("float field " + std::to_string(i));
        EXPECT_EQ(record.*kFloatFields[i], -1.0);
    }
    for (std::size_t i = 0; i < std::size(kIntegerFields); ++i) {
        SCOPED_TRACE("integer field " + std::to_string(i));
        EXPECT_EQ(record.*kIntegerFields[i], -1);
    }
}

// The lists above name every field: the record holds its two texts and the
// fields listed, nothing more.
TEST(CardRecord, FieldListsCoverTheRecord) {
    constexpr std::size_t kTexts = 2;
    EXPECT_EQ(sizeof(CCardRecord), kTexts * sizeof(std::string) +
                                       std::size(kFloatFields) * sizeof(double) +
                                       std::size(kIntegerFields) * sizeof(int));
}

TEST(CardRecord, RatingIsPresentFromZeroUp) {
    const struct {
        double rating;
        bool present;
    } cases[] = {
        {0.0, true},           {2.5e9, true}, {std::numeric_limits<double>::infinity(), true},
        {-0.0, true},          {-0.5, false}, {-1.0, false},
        {std::nan(""), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rating);
        EXPECT_EQ(isPresent(c.rating), c.present);
    }
}

}  // namespace
}  // namespace quillmar
