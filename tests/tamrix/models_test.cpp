/*
 * Checks the rule that turns a model name into a channel count and channel names, without opening
 * a session. modelLayout reads the name and gives an empty optional when it refuses it;
 * channelName then builds one name from the accepted layout and an index that starts at 1. The
 * tests feed both functions from literal tables, so a change to the rule shows up as a row that no
 * longer matches.
 */
#include "models.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// A refused model gives an empty list instead of a failure, so the caller has to check the size to
// notice it.
std::vector<std::string> allNames(std::string_view model) {
    std::vector<std::string> names;
    const std::optional<tamrix::ModelLayout> layout = tamrix::modelLayout(model);
    if (!layout) return names;
    for (std::int32_t index = 1; index <= layout->count; ++index) {
        names.push_back(tamrix::channelName(*layout, index));
    }
    return names;
}

// The sample database relies on which models are refused: families ending in
// 9 and names of another shape.
TEST(ModelRule, KnownAndUnknownModels) {
    struct Case {
        const char* model;
        bool known;
    };
    // The accepted shape is two, three and three digits joined by hyphens, then optionally a
    // hyphen and a suffix of ASCII letters or digits. Nothing is trimmed: a leading blank alone
    // refuses the model.
    const Case cases[] = {
        {"40-110-021", true},      {"52-611-002-LF", true},
        {"68-000-000", true},      {"60-999-999-a1B2", true},
        {"49-100-001", false},     {"59-200-010", false},
        {"69-300-100", false},     {"40-999", false},
        {"30-110-021", false},     {"70-110-021", false},
        {"40-110-021-", false},    {"40-110-021LF", false},
        {"40-110-021-L F", false}, {"40-110-021-LF;", false},
        {"4O-110-021", false},     {"40_110_021", false},
        {" 40-110-021", false},    {"", false},
        {"40-110-02", false},      {"40-110-021-\xc3\xa9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(tamrix::modelLayout(c.model).has_value(), c.known);
    }
}

// Each scheme as the header documents it, first and last names included.
TEST(ModelRule, ChannelNamesPerScheme) {
    struct Case {
        const char* model;
        std::int32_t count;
        std::vector<std::string> probes;  // names of indexes 1, 2, lines, lines + 1, count
        // Runs parallel to probes: entry i is the index whose name is probes[i], so both lists
        // need the same length.
        std::vector<std::int32_t> indexes;
    };
    // In a grid the last number moves first: 43-002-005 has 9 columns, so index 9 is r1c9, index
    // 10 is r2c1 and 4 rows make 36.
    const Case cases[] = {
        {"40-110-021", 32, {"ch1", "ch2", "ch32"}, {1, 2, 32}},
        {"52-611-002-LF", 48, {"ch1", "ch48"}, {1, 48}},
        {"52-611-002", 48, {"ch1", "ch48"}, {1, 48}},  // the suffix changes nothing
        {"43-002-005", 36, {"r1c1", "r1c2", "r1c9", "r2c1", "r4c9"}, {1, 2, 9, 10, 36}},
        {"55-003-001", 25, {"x1y1", "x1y2", "x1y5", "x2y1", "x5y5"}, {1, 2, 5, 6, 25}},
        {"66-000-001", 6, {"com1", "nc1", "no1", "com2", "no2"}, {1, 2, 3, 4, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const std::optional<tamrix::ModelLayout> layout = tamrix::modelLayout(c.model);
        ASSERT_TRUE(layout.has_value());
        EXPECT_EQ(layout->count, c.count);
        for (std::size_t i = 0; i < c.indexes.size(); ++i) {
            EXPECT_EQ(tamrix::channelName(*layout, c.indexes[i]), c.probes[i]);
        }
        EXPECT_EQ(tamrix::channelName(*layout, 0), "");
        EXPECT_EQ(tamrix::channelName(*layout, c.count + 1), "");
    }
}

// The largest layout of every scheme: names unique, non-empty, within 99.
TEST(ModelRule, LargestLayoutsHaveUniqueShortNames) {
    const struct {
        const char* model;
        std::int32_t count;
    } cases[] = {{"40-000-007", 64}, {"43-006-012", 128}, {"55-006-012", 128}, {"66-000-031", 96}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        const std::vector<std::string> names = allNames(c.model);
        // Catches a refused model too, whose empty list would pass the checks below.
        EXPECT_EQ(names.size(), static_cast<std::size_t>(c.count));
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
        for (const std::string& name : names) {
            EXPECT_FALSE(name.empty());
            EXPECT_LE(name.size(), 99u);
        }
    }
}

// Neighbouring models must not all look alike, or the channel list would
// tell nothing about the card selected.
TEST(ModelRule, NeighbouringModelsDifferInCount) {
    std::set<std::int32_t> counts;
    for (const char* model : {"40-110-021", "40-110-022", "40-110-023", "40-110-024", "40-110-025",
                              "40-110-026", "40-110-027", "40-110-028"}) {
        counts.insert(tamrix::modelLayout(model)->count);
    }
    // The set merges equal counts, so two models sharing one would leave at most 7.
    EXPECT_EQ(counts.size(), 8u);
}

}  // namespace
