#include "cards/detail_texts.h"

#include <gtest/gtest.h>

#include <set>

namespace quillmar {
namespace {

struct DetailCase {
    const char* name;
    CCardRecord record;
    int controlId;
    const char* expected;
};

TEST(FormatDetailTexts, FormatsEachFieldAsTheDetailsViewShowsIt) {
    const DetailCase cases[] = {
        {"bandwidth_below_threshold", {.bandwidth = 999.9}, 1010, "999.9 MHz"},
        {"threshold_before_rounding", {.bandwidth = 999.96}, 1010, "1000.0 MHz"},
        {"one_gigahertz", {.bandwidth = 1000}, 1010, "1.0 GHz"},
        {"gigahertz", {.bandwidth = 2500}, 1010, "2.5 GHz"},
        {"small_bandwidth", {.bandwidth = 0.01}, 1010, "0.0 MHz"},
        {"unset_bandwidth", {}, 1010, ""},
        {"impedance_right_aligned", {.characteristicImpedance = 50}, 1021, "   50"},
        {"impedance_zero_present", {.characteristicImpedance = 0}, 1021, "    0"},
        {"impedance_negative_absent", {.characteristicImpedance = -0.5}, 1021, ""},
        {"ac_voltage_rounds_half_up", {.maxAcVoltage = 12.5}, 1012, "   13"},
        {"dc_carry_current", {.maxCarryDcCurrent = 0.125}, 1013, " 0.13"},
        {"ac_switch_power", {.maxSwitchingAcPower = 1250}, 1020, "1250.00"},
        {"settling_time", {.settlingTime = 0.5}, 1022, "0.5 ms"},
        {"settling_time_rounds", {.settlingTime = 0.25}, 1022, "0.3 ms"},
        {"wire_mode_zero", {.wireMode = 0}, 1024, "0"},
        {"wire_mode_unset", {}, 1024, ""},
        {"changeover_unset", {}, 1034, ""},
        {"changeover_no", {.changeover = 0}, 1034, "NO"},
        {"changeover_yes", {.changeover = 1}, 1034, "YES"},
        {"changeover_other_shown_as_number", {.changeover = 2}, 1034, "2"},
        {"configurable_type", {.configurable = 3}, 1035, "Type 3"},
        {"configurable_no", {.configurable = 0}, 1035, "NO"},
        {"override_yes", {.disableCheck = 1}, 1036, "YES"},
        {"override_other_shown_as_number", {.disableCheck = 7}, 1036, "7"},
        {"texts_as_they_are", {.sameAs = "40-B", .config = "2x8"}, 1026, "2x8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatDetailTexts("40-A", c.record).text(c.controlId), c.expected);
    }
}

TEST(FormatDetailTexts, StateButtonTexts) {
    const std::tuple<int, int, const char*, const char*> cases[] = {
        {-1, -1, "changeover same_as", "configurable same_as"},
        {0, 0, "non-changeover", "non-configurable"},
        {1, 2, "changeover", "configurable"},
        {5, -3, "changeover", "configurable"},
    };
    for (const auto& [changeover, configurable, changeoverText, configurableText] : cases) {
        SCOPED_TRACE(changeoverText);
        const auto texts = formatDetailTexts(
            "x", CCardRecord{.changeover = changeover, .configurable = configurable});
        EXPECT_EQ(texts.changeoverButton, changeoverText);
        EXPECT_EQ(texts.configurableButton, configurableText);
    }
}

TEST(FormatDetailTexts, CoversEveryEditOnceInTabOrderToo) {
    const auto texts = formatDetailTexts("40-A", CCardRecord{.sameAs = "40-B"});
    EXPECT_EQ(texts.text(1008), "40-A");
    EXPECT_EQ(texts.text(1009), "40-B");
    EXPECT_THROW(texts.text(1004), std::out_of_range);
    std::set<int> written, tabbed;
    for (const auto& field : texts.fields) written.insert(field.controlId);
    for (const auto& field : kDetailFieldsInTabOrder) tabbed.insert(field.controlId);
    EXPECT_EQ(written.size(), 20u);
    EXPECT_EQ(written, tabbed);
}

}  // namespace
}  // namespace quillmar
