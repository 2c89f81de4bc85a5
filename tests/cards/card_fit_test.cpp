#include "cards/card_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <string>

#include "bad_inputs.h"
#include "cards/merged_cards.h"

namespace quillmar {

// Verdicts by name in failure messages.
void PrintTo(FitVerdict verdict, std::ostream* os) {
    *os << (verdict == FitVerdict::Fits      ? "Fits"
            : verdict == FitVerdict::Exceeds ? "Exceeds"
                                             : "Unset");
}

namespace {

Load loadOf(double volts, double amperes, bool ac = false, bool hot = true) {
    Load load;
    load.voltage = volts;
    load.current = amperes;
    load.ac = ac;
    load.hot = hot;
    return load;
}

Load derated(Load load, double k) {
    load.derate = k;
    return load;
}

Load withFrequency(Load load, double megahertz) {
    load.frequency = megahertz;
    return load;
}

Load withImpedance(Load load, double ohms) {
    load.impedance = ohms;
    return load;
}

const std::map<std::string, MergedCard>& fixtureCards() {
    static const std::map<std::string, MergedCard> cards = [] {
        std::map<std::string, MergedCard> byName;
        for (const MergedCard& card : loadMergedCards(QUILLMAR_TEST_DATA_DIR "/fit_cards.ini")) {
            byName[card.name] = card;
        }
        return byName;
    }();
    return cards;
}

// Loads against tests/data/fit_cards.ini, worked by hand. 40-100-001 holds
// DC 220 V, carry 2 A, switching 2 A, carry 200 W, switching 60 W; AC 250 V,
// 2 A, 2 A, 500 W, 300 W; 100 MHz; 50 ohms. The others differ in one rating:
// -002 switching DC 0.5 A, -003 DC 220 -> 24 V, -004 carry DC 1 A, -005 its own
// section with switching DC power unset, -006 switching AC power 10 W, -007
// 1 MHz, -008 75 ohms.
TEST(CheckFit, LoadsAgainstCardsDifferingInOneRating) {
    const struct {
        const char* name;
        Load load;
        const char* card;
        FitVerdict verdict;
        const char* decisive;
        double headroom;
        double over;
    } cases[] = {
        // The 60 W example: 100 V x 2 A = 200 W. Voltage 45 %, both currents
        // and the carry power exactly on their limits; 200 W of 60 W switching.
        {"sixty_watt_example_hot", loadOf(100, 2), "40-100-001", FitVerdict::Exceeds,
         "switching power", 200.0 / 60, 140},
        // Cold: the switching ratings do not apply; carry current (2 of 2) and
        // carry power (200 of 200) tie at 100 %, the first binds.
        {"sixty_watt_example_cold", loadOf(100, 2, false, false), "40-100-001", FitVerdict::Fits,
         "carry current", 1, 0},
        // 45 V x 1 A: 45 W of 60 W (75 %) against currents of 50 %, voltage 20 %.
        {"power_binds", loadOf(45, 1), "40-100-001", FitVerdict::Fits, "switching power", 0.75, 0},
        {"switching_current_binds_hot", loadOf(45, 1), "40-100-002", FitVerdict::Exceeds,
         "switching current", 2, 0.5},
        // Cold, -002 is 40-100-001 with carry current 1 of 2 A the largest share.
        {"switching_current_left_out_cold", loadOf(45, 1, false, false), "40-100-002",
         FitVerdict::Fits, "carry current", 0.5, 0},
        {"voltage_exceeded", loadOf(45, 1), "40-100-003", FitVerdict::Exceeds, "voltage", 45.0 / 24,
         21},
        // 20 of 24 V (83 %) beats 20 W of 60 W (33 %) and 1 of 2 A (50 %).
        {"voltage_binds", loadOf(20, 1), "40-100-003", FitVerdict::Fits, "voltage", 20.0 / 24, 0},
        // Exactly on a limit fits.
        {"carry_current_on_its_limit", loadOf(45, 1), "40-100-004", FitVerdict::Fits,
         "carry current", 1, 0},
        {"carry_current_exceeded_cold", loadOf(45, 1.5, false, false), "40-100-004",
         FitVerdict::Exceeds, "carry current", 1.5, 0.5},
        // An unset rating that applies: never fitting.
        {"unset_rating_hot", loadOf(45, 1), "40-100-005", FitVerdict::Unset, "switching power", 0,
         0},
        // A limit exceeded says no, whatever is unset.
        {"unset_rating_but_current_exceeded", loadOf(100, 3), "40-100-005", FitVerdict::Exceeds,
         "carry current", 1.5, 1},
        // Cold switching does not need the unset switching power.
        {"unset_rating_not_needed_cold", loadOf(45, 1, false, false), "40-100-005",
         FitVerdict::Fits, "carry current", 0.5, 0},
        // AC: 200 of 250 V (80 %), 200 W of 300 W (67 %), 200 W of 500 W (40 %).
        {"ac_fits", loadOf(200, 1, true), "40-100-001", FitVerdict::Fits, "voltage", 0.8, 0},
        // The same load as DC: 200 W of 60 W.
        {"dc_does_not", loadOf(200, 1), "40-100-001", FitVerdict::Exceeds, "switching power",
         200.0 / 60, 140},
        {"ac_switching_power_exceeded", loadOf(200, 1, true), "40-100-006", FitVerdict::Exceeds,
         "switching power", 20, 190},
        {"dc_load_leaves_the_ac_rating", loadOf(45, 1), "40-100-006", FitVerdict::Fits,
         "switching power", 0.75, 0},
        // K = 0.8: 45 W of 48 W; carry current 1 of 1.6 A.
        {"derated_power_binds", derated(loadOf(45, 1), 0.8), "40-100-001", FitVerdict::Fits,
         "switching power", 45.0 / 48, 0},
        // K = 0.75: 45 W of exactly 45 W.
        {"derated_onto_the_limit", derated(loadOf(45, 1), 0.75), "40-100-001", FitVerdict::Fits,
         "switching power", 1, 0},
        // 1 A on 1 A x 0.8 = 0.8 A.
        {"derating_makes_it_exceed", derated(loadOf(45, 1), 0.8), "40-100-004", FitVerdict::Exceeds,
         "carry current", 1.25, 0.2},
        // 5 V x 10 mA is a few percent of everything; 50 of 100 MHz is 50 %.
        {"bandwidth_binds", withFrequency(loadOf(5, 0.01), 50), "40-100-001", FitVerdict::Fits,
         "bandwidth", 0.5, 0},
        {"bandwidth_exceeded", withFrequency(loadOf(5, 0.01), 50), "40-100-007",
         FitVerdict::Exceeds, "bandwidth", 50, 49},
        {"bandwidth_derated", derated(withFrequency(loadOf(5, 0.01), 50), 0.5), "40-100-001",
         FitVerdict::Fits, "bandwidth", 1, 0},
        // 1 ohm off 50 is 40 % of the 2.5 ohm tolerance.
        {"impedance_within", withImpedance(loadOf(5, 0.01), 51), "40-100-001", FitVerdict::Fits,
         "impedance", 0.4, 0},
        {"impedance_on_the_tolerance", withImpedance(loadOf(5, 0.01), 52.5), "40-100-001",
         FitVerdict::Fits, "impedance", 1, 0},
        {"impedance_beyond", withImpedance(loadOf(5, 0.01), 47.4), "40-100-001",
         FitVerdict::Exceeds, "impedance", 2.6 / 2.5, 0.1},
        // Derating leaves the match alone.
        {"impedance_not_derated", derated(withImpedance(loadOf(5, 0.01), 51), 0.5), "40-100-001",
         FitVerdict::Fits, "impedance", 0.4, 0},
        // 25 ohms off 75, whose tolerance is 3.75 ohms.
        {"impedance_mismatch", withImpedance(loadOf(5, 0.01), 50), "40-100-008",
         FitVerdict::Exceeds, "impedance", 25 / 3.75, 21.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MergedCard& card = fixtureCards().at(c.card);
        const FitResult result = checkFit(c.load, card.record, card.sources);
        EXPECT_EQ(result.verdict, c.verdict);
        ASSERT_LT(result.decisive, result.checks.size());
        const LimitCheck& decisive = result.checks[result.decisive];
        EXPECT_EQ(decisive.limit->name, c.decisive);
        EXPECT_EQ(decisive.verdict, c.verdict);
        if (c.verdict == FitVerdict::Unset) continue;
        EXPECT_NEAR(decisive.headroom, c.headroom, 1e-12);
        EXPECT_NEAR(decisive.over, c.over, 1e-12);
    }
}

// Which limits apply and where each rating came from: the switching ratings
// only hot, bandwidth and impedance only when given, the AC or DC field by
// the load's kind, the source as show --json has it.
TEST(CheckFit, ChecksTheLimitsThatApplyInTableOrderWithTheirSources) {
    const MergedCard& card = fixtureCards().at("40-100-002");
    const auto names = [&card](const Load& load) {
        std::vector<std::string> checked;
        for (const LimitCheck& check : checkFit(load, card.record, card.sources).checks) {
            checked.push_back(std::string(check.field->profileKey) +
                              (check.source == FieldSource::Own      ? " own"
                               : check.source == FieldSource::SameAs ? " same_as"
                                                                     : " none"));
        }
        return checked;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(loadOf(1, 1)),
              (Names{"max_dc_voltage same_as", "max_carry_dc_current same_as",
                     "max_switching_dc_current own", "max_carry_dc_power same_as",
                     "max_switching_dc_power same_as"}));
    EXPECT_EQ(names(withImpedance(withFrequency(loadOf(1, 1, true, false), 1), 50)),
              (Names{"max_ac_voltage same_as", "max_carry_ac_current same_as",
                     "max_carry_ac_power same_as", "bandwidth same_as",
                     "characteristic_impedance same_as"}));
}

// Ratings the database may hold at their edges.
TEST(CheckFit, ZeroInfiniteAndUnreadableRatings) {
    CCardRecord record;
    ResetRecord(record);
    record.maxDcVoltage = std::numeric_limits<double>::infinity();
    record.maxCarryDcCurrent = 1;
    record.maxCarryDcPower = 0;
    FieldSources sources{};
    const Load cold = loadOf(5, 0, false, false);
    // 0 W of a 0 W rating fits; an infinite rating takes any share of nothing.
    FitResult result = checkFit(cold, record, sources);
    EXPECT_EQ(result.verdict, FitVerdict::Fits);
    EXPECT_EQ(result.checks[0].headroom, 0);
    EXPECT_EQ(result.checks[2].headroom, 0);
    // Any power above a 0 W rating is infinitely much of it.
    result = checkFit(loadOf(5, 0.1, false, false), record, sources);
    EXPECT_EQ(result.verdict, FitVerdict::Exceeds);
    EXPECT_EQ(result.checks[result.decisive].limit->name, "carry power");
    EXPECT_EQ(result.checks[result.decisive].headroom, std::numeric_limits<double>::infinity());
    // NaN is no rating: unset, as is -1.
    record.maxCarryDcPower = std::nan("");
    result = checkFit(cold, record, sources);
    EXPECT_EQ(result.verdict, FitVerdict::Unset);
    EXPECT_EQ(result.checks[result.decisive].field->profileKey, "max_carry_dc_power");
}

// The load's units, as find reads a number and its unit: the prefix moves the
// decimal exponent, so 250uA is the double nearest 0.00025.
TEST(ReadLoadValue, TakesSiPrefixesAndUnits) {
    const struct {
        LoadOption option;
        const char* text;
        double value;
    } cases[] = {
        {LoadOption::Voltage, "48V", 48},
        {LoadOption::Voltage, "48v", 48},
        {LoadOption::Voltage, "2kV", 2000},
        {LoadOption::Voltage, " 2 kV ", 2000},
        {LoadOption::Voltage, "1.5e2mV", 0.15},
        {LoadOption::Voltage, "100", 100},
        {LoadOption::Voltage, "0", 0},
        {LoadOption::Current, "500mA", 0.5},
        {LoadOption::Current, "500ma", 0.5},
        {LoadOption::Current, "1.5A", 1.5},
        {LoadOption::Current, "250uA", 250e-6},
        {LoadOption::Current,
         "250\xC2\xB5"
         "A",
         250e-6},
        {LoadOption::Current, "+2", 2},
        {LoadOption::Frequency, "10MHz", 10},
        {LoadOption::Frequency, "1.1GHz", 1100},
        {LoadOption::Frequency, "100khz", 0.1},
        {LoadOption::Frequency, "1000000", 1},
        {LoadOption::Impedance, "50", 50},
        {LoadOption::Impedance, "50ohm", 50},
        {LoadOption::Impedance, "50 Ohms", 50},
        {LoadOption::Impedance, "50\xCE\xA9", 50},
        {LoadOption::Impedance, "1kohm", 1000},
        {LoadOption::Derate, "0.8", 0.8},
        {LoadOption::Derate, "1", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const LoadValue read = readLoadValue(c.option, c.text);
        ASSERT_TRUE(read.value) << read.error;
        EXPECT_EQ(*read.value, c.value);
    }
}

LoadOption optionNamed(const std::string& name) {
    static const std::map<std::string, LoadOption> options = {
        {"--voltage", LoadOption::Voltage},
        {"--current", LoadOption::Current},
        {"--frequency", LoadOption::Frequency},
        {"--impedance", LoadOption::Impedance},
        {"--derate", LoadOption::Derate}};
    return options.at(name);
}

// The bad loads the tool refuses (the same rows run through quillmar-cli).
TEST(ReadLoadValue, RefusesBadLoadsWithTheNearestValidForm) {
    for (const testing::bad::BadLoad& row : testing::bad::badLoads()) {
        SCOPED_TRACE(row.option + " " + row.text);
        const LoadValue read = readLoadValue(optionNamed(row.option), row.text);
        EXPECT_FALSE(read.value);
        EXPECT_EQ(read.error, row.error);
        EXPECT_EQ(read.nearest, row.nearest);
    }
}

}  // namespace
}  // namespace quillmar
