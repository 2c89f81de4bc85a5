/*
 * Checks how a condition text such as "changeover=1" is parsed and then put to a card.
 * parseCardCondition turns the text into a field, an operator and a number or text value, and
 * meetsCondition applies that result to a card's name and record. meetsAll does the same for a
 * list of conditions. The name travels beside the record, not in it, so a condition on "card"
 * carries a null field. The tests go in that order, since the later ones build their conditions
 * with the parser.
 */
#include "cards/card_query.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "cards/card_fields.h"

namespace quillmar {
namespace {

// A unit moves the decimal exponent before reading, so the value is the double
// nearest the converted decimal and equals what the reader makes of the same
// amount in the database (1.1 * 1000 would be 1100.0000000000002).
TEST(ParseCardCondition, ReadsTheValueInTheRecordsUnits) {
    // Bandwidth is kept in MHz and settling time in ms, and a number without a unit is taken as
    // already in those: 2500000000Hz is 2500, 1e3kHz is 1, 500us is 0.5. Units match in any letter
    // case shown here, GHZ and mhz included.
    const struct {
        const char* text;
        std::string_view key;  // "card" for the name
        QueryOp op;
        double number;
    } cases[] = {
        {"bandwidth>=1.1GHz", "bandwidth", QueryOp::GreaterOrEqual, 1100},
        {"bandwidth<0.3GHZ", "bandwidth", QueryOp::Less, 300},
        {"bandwidth=2500000000Hz", "bandwidth", QueryOp::Equal, 2500},
        {"bandwidth<=1e3kHz", "bandwidth", QueryOp::LessOrEqual, 1},
        {"bandwidth>1.5E+1mhz", "bandwidth", QueryOp::Greater, 15},
        {"bandwidth!=999.9", "bandwidth", QueryOp::NotEqual, 999.9},
        {"settling_time<=500us", "settling_time", QueryOp::LessOrEqual, 0.5},
        {"settling_time=0.0005s", "settling_time", QueryOp::Equal, 0.5},
        {"settling_time=1.5e-3S", "settling_time", QueryOp::Equal, 1.5},
        {"settling_time = 3 ms ", "settling_time", QueryOp::Equal, 3},
        {"max_dc_voltage>=+100", "max_dc_voltage", QueryOp::GreaterOrEqual, 100},
        {"changeover=-1", "changeover", QueryOp::Equal, -1},
        {"configurable>2", "configurable", QueryOp::Greater, 2},
        // Zero with an exponent that the unit's power would push beyond the
        // range of the exponent's type.
        {"bandwidth=0e9223372036854775807GHz", "bandwidth", QueryOp::Equal, 0},
        {"bandwidth=-0e-9223372036854775807hz", "bandwidth", QueryOp::Equal, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto condition = parseCardCondition(c.text, &error);
        ASSERT_TRUE(condition) << error;
        // The next check reads through the field pointer, so a null must end the test here.
        ASSERT_NE(condition->field, nullptr);
        EXPECT_EQ(condition->field->profileKey, c.key);
        EXPECT_EQ(condition->op, c.op);
        // Exact equality is intended, as a difference in the last bit would make an "=" query miss
        // its card. A result of -0 still passes, because -0 == 0.
        EXPECT_EQ(condition->number, c.number);
        EXPECT_EQ(condition->text, c.text);
    }
    // Texts keep their value as written, blanks and operator characters included.
    std::string error;
    // The first operator ends the field name, so the "=" after "~" belongs to the value.
    const auto text = parseCardCondition("config~ a=b ", &error);
    ASSERT_TRUE(text) << error;
    EXPECT_EQ(text->field, findCardField("config"));
    EXPECT_EQ(text->op, QueryOp::Contains);
    EXPECT_EQ(text->value, " a=b ");
    const auto prefix = parseCardCondition("card^=40-", &error);
    ASSERT_TRUE(prefix) << error;
    EXPECT_EQ(prefix->op, QueryOp::StartsWith);
    EXPECT_EQ(prefix->value, "40-");
    // Blanks around the field name are dropped, unlike those in a text value.
    const auto name = parseCardCondition(" card !=40-1", &error);
    ASSERT_TRUE(name) << error;
    EXPECT_EQ(name->field, nullptr);
    EXPECT_EQ(name->op, QueryOp::NotEqual);
    EXPECT_EQ(name->value, "40-1");
}

// An unset rating fails each comparison tried here, "!=" included. An unset state, held as -1,
// meets only "=-1". An empty text is an ordinary value, so "same_as!=40-1" holds for it.
TEST(MeetsCondition, UnsetMeetsOnlyTheQuestionWhetherAStateIsUnset) {
    CCardRecord record;
    record.bandwidth = 1.1e9 / 1000000;                              // as the reader makes 1.1 GHz
    record.maxDcVoltage = -0.5;                                      // unset
    record.maxAcVoltage = std::numeric_limits<double>::quiet_NaN();  // unset
    record.characteristicImpedance = -0.0;                           // present: -0 >= 0
    record.changeover = 7;
    // Mixed case on purpose: "~" and "^=" ignore letter case, so "mux 1X" is found in it.
    record.config = "MUX 1x32";
    const struct {
        const char* condition;
        bool met;
    } cases[] = {
        {"bandwidth=1.1GHz", true},
        {"bandwidth=1100", true},
        {"bandwidth>1100", false},
        {"max_dc_voltage=-0.5", false},
        {"max_dc_voltage<0", false},
        {"max_dc_voltage!=1", false},
        {"max_dc_voltage=-1", false},
        {"max_ac_voltage!=1", false},
        {"characteristic_impedance=0", true},
        {"changeover=7", true},
        {"changeover>=2", true},
        {"changeover=-1", false},
        {"changeover!=-1", true},
        {"wire_mode=-1", true},
        {"wire_mode!=-1", false},
        {"wire_mode<5", false},
        {"wire_mode>=-1", false},
        {"config~x3", true},
        {"config~mux 1X", true},
        {"config=MUX 1x32", true},
        {"config=MUX", false},
        {"config!=MUX", true},
        {"config~", true},
        {"same_as=", true},
        {"same_as~", true},
        {"same_as!=40-1", true},
        {"card=40-1", true},
        {"card=40-10", false},
        {"card~0-1", true},
        {"card^=40-", true},
        {"card^=0-1", false},
        {"card^=40-10", false},
        {"card^=", true},
        {"config^=mux 1", true},
        {"config^=1x32", false},
        {"same_as^=", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        std::string error;
        const auto condition = parseCardCondition(c.condition, &error);
        ASSERT_TRUE(condition) << error;
        EXPECT_EQ(meetsCondition(*condition, "40-1", record), c.met);
    }
}

TEST(MeetsAll, EveryConditionMustHold) {
    CCardRecord record;
    record.maxDcVoltage = 100;
    record.changeover = 1;
    std::vector<CardCondition> conditions;
    // With no conditions there is nothing to fail, so a card passes.
    EXPECT_TRUE(meetsAll(conditions, "40-1", record));
    for (const char* text : {"max_dc_voltage>=100", "changeover=1", "card~40"}) {
        // A null error pointer is accepted when the message is not wanted.
        conditions.push_back(*parseCardCondition(text, nullptr));
        EXPECT_TRUE(meetsAll(conditions, "40-1", record)) << text;
    }
    // The rating is exactly 100, so this one fails while the three before it still hold.
    conditions.push_back(*parseCardCondition("max_dc_voltage>100", nullptr));
    EXPECT_FALSE(meetsAll(conditions, "40-1", record));
}

}  // namespace
}  // namespace quillmar
