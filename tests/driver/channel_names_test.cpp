#include "driver/channel_names.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fake_switch_driver.h"

namespace quillmar {
namespace {

using testing::DriverScript;
using testing::FakeSwitchDriver;
using Lines = std::vector<std::string>;

constexpr DriverStatus kUnknownModel = static_cast<DriverStatus>(0xBFFA4002);
constexpr DriverStatus kInvalidValue = static_cast<DriverStatus>(0xBFFA0010);

struct ListingCase {
    const char* name;
    DriverScript script;
    Lines lines;    // the channel list afterwards
    Lines dialogs;  // the error dialogs shown, in order
    Lines calls;    // the driver calls made, in order
};

void PrintTo(const ListingCase& c, std::ostream* os) {
    *os << c.name;
}

class ListChannelNamesTest : public ::testing::TestWithParam<ListingCase> {};

TEST_P(ListChannelNamesTest, ListsShowsAndCallsInOrder) {
    const ListingCase& c = GetParam();
    FakeSwitchDriver driver(c.script);
    CollectingErrorSink errors;
    Lines list = {"left over from the card before"};
    ListChannelNames(driver, "40-110-021", list, errors);
    EXPECT_EQ(list, c.lines);
    EXPECT_EQ(errors.texts, c.dialogs);
    EXPECT_EQ(driver.calls, c.calls);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ListChannelNamesTest, ::testing::Values(
    // A failed open lists two lines, shows one dialog and closes nothing.
    ListingCase{"open_fails_negative", {.openStatus = kUnknownModel},
                {"Err bffa4002", "text of bffa4002"},
                {"Status bffa4002 - text of bffa4002"},
                {"open", "text 0 bffa4002"}},
    // Any status but 0 is a failed open, a positive warning included.
    ListingCase{"open_fails_positive", {.openStatus = 0x3FFA0001},
                {"Err 3ffa0001", "text of 3ffa0001"},
                {"Status 3ffa0001 - text of 3ffa0001"},
                {"open", "text 0 3ffa0001"}},
    ListingCase{"open_fails_minus_one", {.openStatus = -1},
                {"Err ffffffff", "text of ffffffff"},
                {"Status ffffffff - text of ffffffff"},
                {"open", "text 0 ffffffff"}},
    // A count of 0 (or less) lists nothing but still closes the session.
    ListingCase{"count_zero", {.session = 9, .count = 0},
                {}, {},
                {"open", "attr 9 null 1050203", "close 9"}},
    ListingCase{"count_negative", {.session = 9, .count = -4},
                {}, {},
                {"open", "attr 9 null 1050203", "close 9"}},
    // The count's status is not looked at: a failed read leaves the count at 0.
    ListingCase{"count_read_fails", {.session = 9, .countStatus = -5, .count = 3},
                {}, {},
                {"open", "attr 9 null 1050203", "close 9"}},
    ListingCase{"names_in_order", {.count = 3, .names = {"ch1", "ch2", "ch3"}},
                {"ch1", "ch2", "ch3"}, {},
                {"open", "attr 7 null 1050203", "name 7 1 100", "name 7 2 100", "name 7 3 100",
                 "close 7"}},
    // A failing index shows its own dialog, lists the text and the rest goes on.
    ListingCase{"one_failing_index_among_several",
                {.count = 4, .names = {"r1c1", "", "r1c3", "r1c4"}, .failures = {{2, kInvalidValue}}},
                {"r1c1", "text of bffa0010", "r1c3", "r1c4"},
                {"Status bffa0010 - text of bffa0010"},
                {"open", "attr 7 null 1050203", "name 7 1 100", "name 7 2 100", "text 0 bffa0010",
                 "name 7 3 100", "name 7 4 100", "close 7"}},
    ListingCase{"every_index_fails",
                {.count = 2, .failures = {{1, 1}, {2, kInvalidValue}}},
                {"text of 1", "text of bffa0010"},
                {"Status 1 - text of 1", "Status bffa0010 - text of bffa0010"},
                {"open", "attr 7 null 1050203", "name 7 1 100", "text 0 1", "name 7 2 100",
                 "text 0 bffa0010", "close 7"}}),
    [](const ::testing::TestParamInfo<ListingCase>& info) { return std::string(info.param.name); });
// clang-format on

// The open gets the fixed simulated resource, no ID query, no reset and the
// option string with the card name.
TEST(ListChannelNames, OpensTheSimulatedResourceWithTheCardAsModel) {
    FakeSwitchDriver driver({.count = 0});
    CollectingErrorSink errors;
    Lines list;
    ListChannelNames(driver, "52-611-002-LF", list, errors);
    EXPECT_EQ(driver.openResource, "PXI4::12::INSTR");
    EXPECT_EQ(driver.openFlags, std::make_pair(false, false));
    EXPECT_EQ(driver.optionStrings,
              Lines{"Simulate=1,RangeCheck=1,QueryInstrStatus=0,Cache=1,DriverSetup=Model:52-611-"
                    "002-LF;"});
}

// Names beyond the original's 129 characters reach the driver whole, never cut.
TEST(ListChannelNames, LongCardNameGoesWholeIntoTheOptionString) {
    const std::string card(300, 'k');
    FakeSwitchDriver driver({.openStatus = kUnknownModel});
    CollectingErrorSink errors;
    Lines list;
    ListChannelNames(driver, card, list, errors);
    ASSERT_EQ(driver.optionStrings, Lines{simulationOptionString(card)});
    EXPECT_EQ(driver.optionStrings[0].size(), 69u + 300u + 1u);
    EXPECT_EQ(driver.optionStrings[0].substr(69, 300), card);
}

// A name that would end the model in the option string and name another
// card ("40-110-021;Model:41-180-011" listed the other card's channels) asks
// the driver nothing: the list and the error sink get the reason, as a
// driver failure is shown.
TEST(ListChannelNames, NameThatWouldChangeTheOptionStringIsRefused) {
    for (const std::string card : {"40-110-021;Model:41-180-011", "40-1,Cache=0", "a=b"}) {
        SCOPED_TRACE(card);
        FakeSwitchDriver driver({.count = 64});
        CollectingErrorSink errors;
        Lines list{"left over"};
        ListChannelNames(driver, card, list, errors);
        EXPECT_EQ(driver.optionStrings, Lines{});
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0], optionStringProblem(card));
        EXPECT_EQ(errors.texts, list);
        EXPECT_NE(list[0].find("option string"), std::string::npos) << list[0];
    }
    EXPECT_EQ(optionStringProblem("52-611-002-LF"), "");
}

// A driver that fills the whole buffer and forgets the terminator costs the
// last character, never a read past the buffer.
TEST(ListChannelNames, UnterminatedDriverOutputIsCutAtTheBuffer) {
    FakeSwitchDriver driver(
        {.count = 2, .names = {std::string(150, 'n'), "ch2"}, .failures = {{2, kInvalidValue}}});
    driver.longText = std::string(1200, 't');
    CollectingErrorSink errors;
    Lines list;
    ListChannelNames(driver, "40-110-021", list, errors);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], std::string(99, 'n'));
    EXPECT_EQ(list[1], std::string(999, 't'));
    ASSERT_EQ(errors.texts.size(), 1u);
    // "Status %x - %s" into 1000 characters, terminator included.
    EXPECT_EQ(errors.texts[0], "Status bffa0010 - " + std::string(999 - 18, 't'));
}

}  // namespace
}  // namespace quillmar
