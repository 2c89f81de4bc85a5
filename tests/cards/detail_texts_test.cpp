/*
 * Checks the text formatDetailTexts makes from a card name and a CCardRecord, and the link
 * recordFieldOf gives from a detail back to its record field. Two tables pin exact strings, one
 * for the details and one for the two button texts. The last test uses no expected strings: it
 * sets one record field at a time and compares the result with that of an empty record.
 */
#include "cards/detail_texts.h"

#include <gtest/gtest.h>

#include "cards/card_fields.h"

namespace quillmar {
namespace {

// One row of the table below. Members a row leaves out of its record keep their defaults, which is
// how the unset rows are written.
struct DetailCase {
    const char* name;
    CCardRecord record;
    DetailField field;
    const char* expected;
};

TEST(FormatDetailTexts, FormatsEachFieldAsTheDetailsViewShowsIt) {
    using F = DetailField;
    // The unit is picked from the unrounded value: 999.96 is below 1000, so it stays in MHz and
    // prints as 1000.0. The values 12.5, 0.125 and 0.25 are exact in binary, so they are true ties
    // and show rounding half up; rounding half to even would give 12, 0.12 and 0.2. Padding is a
    // minimum width: 50 is filled to five characters, 1250.00 runs past it.
    const DetailCase cases[] = {
        {"bandwidth_below_threshold", {.bandwidth = 999.9}, F::Bandwidth, "999.9 MHz"},
        {"threshold_before_rounding", {.bandwidth = 999.96}, F::Bandwidth, "1000.0 MHz"},
        {"one_gigahertz", {.bandwidth = 1000}, F::Bandwidth, "1.0 GHz"},
        {"gigahertz", {.bandwidth = 2500}, F::Bandwidth, "2.5 GHz"},
        {"small_bandwidth", {.bandwidth = 0.01}, F::Bandwidth, "0.0 MHz"},
        {"unset_bandwidth", {}, F::Bandwidth, ""},
        {"impedance_right_aligned", {.characteristicImpedance = 50}, F::Impedance, "   50"},
        {"impedance_zero_present", {.characteristicImpedance = 0}, F::Impedance, "    0"},
        {"impedance_negative_absent", {.characteristicImpedance = -0.5}, F::Impedance, ""},
        {"ac_voltage_rounds_half_up", {.maxAcVoltage = 12.5}, F::AcVoltage, "   13"},
        {"dc_carry_current", {.maxCarryDcCurrent = 0.125}, F::DcCarryCurrent, " 0.13"},
        {"ac_switch_power", {.maxSwitchingAcPower = 1250}, F::AcSwitchPower, "1250.00"},
        {"settling_time", {.settlingTime = 0.5}, F::SettlingTime, "0.5 ms"},
        {"settling_time_rounds", {.settlingTime = 0.25}, F::SettlingTime, "0.3 ms"},
        {"wire_mode_zero", {.wireMode = 0}, F::WireMode, "0"},
        {"wire_mode_unset", {}, F::WireMode, ""},
        {"changeover_unset", {}, F::Changeover, ""},
        {"changeover_no", {.changeover = 0}, F::Changeover, "NO"},
        {"changeover_yes", {.changeover = 1}, F::Changeover, "YES"},
        {"changeover_other_shown_as_number", {.changeover = 2}, F::Changeover, "2"},
        {"configurable_type", {.configurable = 3}, F::Configurable, "Type 3"},
        {"configurable_no", {.configurable = 0}, F::Configurable, "NO"},
        {"override_yes", {.disableCheck = 1}, F::OverrideCheck, "YES"},
        {"override_other_shown_as_number", {.disableCheck = 7}, F::OverrideCheck, "7"},
        {"card_number_as_selected", {}, F::CardNumber, "40-A"},
        {"same_as_as_it_is", {.sameAs = "40-B", .config = "2x8"}, F::SameAs, "40-B"},
        {"configuration_as_it_is", {.sameAs = "40-B", .config = "2x8"}, F::Configuration, "2x8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatDetailTexts("40-A", c.record)[c.field], c.expected);
    }
}

TEST(FormatDetailTexts, StateButtonTexts) {
    // The same_as texts belong to -1 alone, not to negative numbers: -3 still gives
    // "configurable".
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

// Each record field shows in the one detail that names it as its source: set
// alone, it changes that detail's text and no other.
TEST(RecordFieldOf, NamesTheFieldEachDetailShows) {
    const DetailTexts unset = formatDetailTexts("40-A", CCardRecord{});
    for (std::size_t index = 0; index < kCardFields.size(); ++index) {
        const CardField& field = kCardFields[index];
        SCOPED_TRACE(field.profileKey);
        // A fresh record on each pass keeps the field set before from showing up as a second
        // change.
        CCardRecord record;
        // The kind tells which member pointer of the entry to use. Each value must format
        // differently from an unset field, or the change would go uncounted.
        switch (field.kind) {
            case FieldKind::Text:
                record.*field.text = "x";
                break;
            case FieldKind::Number:
                record.*field.number = 5;
                break;
            case FieldKind::Integer:
                record.*field.integer = 1;
                break;
        }
        const DetailTexts texts = formatDetailTexts("40-A", record);
        int changed = 0;
        for (std::size_t i = 0; i < kDetailFieldCount; ++i) {
            const auto detail = static_cast<DetailField>(i);
            if (texts[detail] == unset[detail]) continue;
            ++changed;
            // The index is a position in kCardFields, so a detail without a source, which yields
            // nullopt, fails here too.
            EXPECT_EQ(recordFieldOf(detail), index) << "detail " << i;
        }
        // Zero would mean a field that no detail shows, two a field that shows in two places.
        EXPECT_EQ(changed, 1);
    }
    // The card number comes from the first argument, equal in both calls, so the loop never
    // reaches this detail.
    EXPECT_EQ(recordFieldOf(DetailField::CardNumber), std::nullopt);
}

}  // namespace
}  // namespace quillmar
