// quillmar-cli fit: loads against the fit fixture and the bundled sample, the
// expectations worked by hand from the ratings in the files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_support.h"

namespace quillmar::testing {
namespace {

using Lines = std::vector<std::string>;
using Json = nlohmann::json;

const std::string kFitCards = dataPath("fit_cards.ini");

Lines with(Lines arguments, const Lines& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// tests/data/fit_cards.ini: 40-100-001 holds DC 220 V, carry 2 A, switching
// 2 A, carry 200 W, switching 60 W; AC 250 V, 2 A, 2 A, 500 W, 300 W; 100 MHz;
// 50 ohms. -002 switching DC 0.5 A, -003 DC 24 V, -004 carry DC 1 A, -005 its
// own section without switching DC power, -006 switching AC power 10 W,
// -007 1 MHz, -008 75 ohms.
TEST(CliFit, PrintsEachCardWithItsBindingLimitInListOrder) {
    const struct {
        const char* name;
        Lines load;
        int exitCode;
        std::string out;
    } cases[] = {
        // 45 V x 1 A = 45 W: 45 of 60 W (75 %) binds where nothing else is
        // tighter; -004 sits on its 1 A; -002, -003 and -005 are left out.
        {"fitting_cards_only",
         {"--voltage", "45V", "--current", "1A"},
         0,
         "40-100-001\tfits\tswitching power 45 W of 60 W (75 %)\n"
         "40-100-004\tfits\tcarry current 1 A of 1 A (100 %)\n"
         "40-100-006\tfits\tswitching power 45 W of 60 W (75 %)\n"
         "40-100-007\tfits\tswitching power 45 W of 60 W (75 %)\n"
         "40-100-008\tfits\tswitching power 45 W of 60 W (75 %)\n"},
        {"all_with_the_first_limit_exceeded_and_the_unset",
         {"--voltage", "45V", "--current", "1000mA", "--all"},
         0,
         "40-100-001\tfits\tswitching power 45 W of 60 W (75 %)\n"
         "40-100-002\texceeds\tswitching current 1 A of 500 mA (200 %), over by 500 mA\n"
         "40-100-003\texceeds\tvoltage 45 V of 24 V (187.5 %), over by 21 V\n"
         "40-100-004\tfits\tcarry current 1 A of 1 A (100 %)\n"
         "40-100-005\tunset\tmax_switching_dc_power unset\n"
         "40-100-006\tfits\tswitching power 45 W of 60 W (75 %)\n"
         "40-100-007\tfits\tswitching power 45 W of 60 W (75 %)\n"
         "40-100-008\tfits\tswitching power 45 W of 60 W (75 %)\n"},
        // The 60 W example: 200 W; every card exceeds but -005, whose
        // switching power is unset, and that is no fit either.
        {"sixty_watt_example_fits_nowhere", {"--voltage", "100V", "--current", "2A"}, 1, ""},
        // Cold, the switching ratings drop out: 2 of 2 A and 200 of 200 W tie,
        // the carry current (first) binds; -005 needs no switching power.
        {"sixty_watt_example_cold",
         {"--voltage", "100V", "--current", "2A", "--cold", "--all"},
         0,
         "40-100-001\tfits\tcarry current 2 A of 2 A (100 %)\n"
         "40-100-002\tfits\tcarry current 2 A of 2 A (100 %)\n"
         "40-100-003\texceeds\tvoltage 100 V of 24 V (416.7 %), over by 76 V\n"
         "40-100-004\texceeds\tcarry current 2 A of 1 A (200 %), over by 1 A\n"
         "40-100-005\tfits\tcarry current 2 A of 2 A (100 %)\n"
         "40-100-006\tfits\tcarry current 2 A of 2 A (100 %)\n"
         "40-100-007\tfits\tcarry current 2 A of 2 A (100 %)\n"
         "40-100-008\tfits\tcarry current 2 A of 2 A (100 %)\n"},
        // AC: 200 of 250 V (80 %) binds over 200 of 300 W; -006 switches 10 W AC.
        {"ac_load",
         {"--voltage", "200V", "--current", "1A", "--ac", "--all"},
         0,
         "40-100-001\tfits\tvoltage 200 V of 250 V (80 %)\n"
         "40-100-002\tfits\tvoltage 200 V of 250 V (80 %)\n"
         "40-100-003\tfits\tvoltage 200 V of 250 V (80 %)\n"
         "40-100-004\tfits\tvoltage 200 V of 250 V (80 %)\n"
         "40-100-005\tfits\tvoltage 200 V of 250 V (80 %)\n"
         "40-100-006\texceeds\tswitching power 200 W of 10 W (2000 %), over by 190 W\n"
         "40-100-007\tfits\tvoltage 200 V of 250 V (80 %)\n"
         "40-100-008\tfits\tvoltage 200 V of 250 V (80 %)\n"},
        // K = 0.8: 45 W of 48 W (93.75 %, printed to a tenth); -004's 1 A of 0.8 A.
        {"derated",
         {"--voltage", "45V", "--current", "1A", "--derate", "0.8", "--all"},
         0,
         "40-100-001\tfits\tswitching power 45 W of 48 W (93.8 %)\n"
         "40-100-002\texceeds\tswitching current 1 A of 400 mA (250 %), over by 600 mA\n"
         "40-100-003\texceeds\tvoltage 45 V of 19.2 V (234.4 %), over by 25.8 V\n"
         "40-100-004\texceeds\tcarry current 1 A of 800 mA (125 %), over by 200 mA\n"
         "40-100-005\tunset\tmax_switching_dc_power unset\n"
         "40-100-006\tfits\tswitching power 45 W of 48 W (93.8 %)\n"
         "40-100-007\tfits\tswitching power 45 W of 48 W (93.8 %)\n"
         "40-100-008\tfits\tswitching power 45 W of 48 W (93.8 %)\n"},
        // 5 V x 10 mA; 50 of 100 MHz binds, 1 ohm off 50 is 40 % of the 2.5 ohm
        // tolerance; -007 has 1 MHz, -008 75 ohms; -005, switched hot, still
        // lacks its switching power.
        {"frequency_and_impedance",
         {"--voltage", "5V", "--current", "10mA", "--frequency", "50MHz", "--impedance", "51ohm",
          "--all"},
         0,
         "40-100-001\tfits\tbandwidth 50 MHz of 100 MHz (50 %)\n"
         "40-100-002\tfits\tbandwidth 50 MHz of 100 MHz (50 %)\n"
         "40-100-003\tfits\tbandwidth 50 MHz of 100 MHz (50 %)\n"
         "40-100-004\tfits\tbandwidth 50 MHz of 100 MHz (50 %)\n"
         "40-100-005\tunset\tmax_switching_dc_power unset\n"
         "40-100-006\tfits\tbandwidth 50 MHz of 100 MHz (50 %)\n"
         "40-100-007\texceeds\tbandwidth 50 MHz of 1 MHz (5000 %), over by 49 MHz\n"
         "40-100-008\texceeds\timpedance 51 ohms matching 75 ohms within 5 % (640 %), over by "
         "20.25 ohms\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult result = runCli(with({"fit", "--db", kFitCards}, c.load));
        EXPECT_EQ(result.exitCode, c.exitCode) << ::testing::PrintToString(result);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
    }
}

// --card: the card's line, then every limit that applies, fitting or not.
TEST(CliFit, OneCardListsEveryLimit) {
    const struct {
        const char* name;
        Lines arguments;
        int exitCode;
        std::string out;
    } cases[] = {
        // The 60 W example, as README shows it.
        {"sixty_watt_example",
         {"--voltage", "100V", "--current", "2A", "--card", "40-100-001"},
         1,
         "40-100-001\texceeds\tswitching power 200 W of 60 W (333.3 %), over by 140 W\n"
         "voltage\t100 V of 220 V (45.5 %)\tfits\tmax_dc_voltage, own\n"
         "carry current\t2 A of 2 A (100 %)\tfits\tmax_carry_dc_current, own\n"
         "switching current\t2 A of 2 A (100 %)\tfits\tmax_switching_dc_current, own\n"
         "carry power\t200 W of 200 W (100 %)\tfits\tmax_carry_dc_power, own\n"
         "switching power\t200 W of 60 W (333.3 %)\texceeds by 140 W\tmax_switching_dc_power, "
         "own\n"},
        {"same_as_card_exceeding",
         {"--card", "40-100-002", "--voltage", "45V", "--current", "1A"},
         1,
         "40-100-002\texceeds\tswitching current 1 A of 500 mA (200 %), over by 500 mA\n"
         "voltage\t45 V of 220 V (20.5 %)\tfits\tmax_dc_voltage, same_as\n"
         "carry current\t1 A of 2 A (50 %)\tfits\tmax_carry_dc_current, same_as\n"
         "switching current\t1 A of 500 mA (200 %)\texceeds by 500 mA\t"
         "max_switching_dc_current, own\n"
         "carry power\t45 W of 200 W (22.5 %)\tfits\tmax_carry_dc_power, same_as\n"
         "switching power\t45 W of 60 W (75 %)\tfits\tmax_switching_dc_power, same_as\n"},
        {"unset_rating_named",
         {"--card", "40-100-005", "--voltage", "45V", "--current", "1A"},
         1,
         "40-100-005\tunset\tmax_switching_dc_power unset\n"
         "voltage\t45 V of 220 V (20.5 %)\tfits\tmax_dc_voltage, own\n"
         "carry current\t1 A of 2 A (50 %)\tfits\tmax_carry_dc_current, own\n"
         "switching current\t1 A of 2 A (50 %)\tfits\tmax_switching_dc_current, own\n"
         "carry power\t45 W of 200 W (22.5 %)\tfits\tmax_carry_dc_power, own\n"
         "switching power\t45 W, rating unset\tunset\tmax_switching_dc_power\n"},
        {"cold_leaves_out_the_switching_limits",
         {"--card", "40-100-005", "--voltage", "45V", "--current", "1A", "--cold"},
         0,
         "40-100-005\tfits\tcarry current 1 A of 2 A (50 %)\n"
         "voltage\t45 V of 220 V (20.5 %)\tfits\tmax_dc_voltage, own\n"
         "carry current\t1 A of 2 A (50 %)\tfits\tmax_carry_dc_current, own\n"
         "carry power\t45 W of 200 W (22.5 %)\tfits\tmax_carry_dc_power, own\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult result = runCli(with({"fit", "--db", kFitCards}, c.arguments));
        EXPECT_EQ(result.exitCode, c.exitCode) << ::testing::PrintToString(result);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
    }
    // A card the database does not list, as show has it.
    const RunResult missing = runCli(
        {"fit", "--db", kFitCards, "--card", "40-100-09", "--voltage", "1V", "--current", "1A"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err,
              "quillmar-cli: " + kFitCards + ": no card 40-100-09 (did you mean '40-100-001'?)\n");
}

// The JSON names each limit's value, rating, limit, source and headroom.
TEST(CliFit, JsonNamesEveryLimitWithItsSourceAndHeadroom) {
    const RunResult result = runCli({"fit", "--db", kFitCards, "--voltage", "45V", "--current",
                                     "1A", "--derate", "0.8", "--all", "--json"});
    ASSERT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
    ASSERT_TRUE(Json::accept(result.out)) << result.out;
    const Json document = Json::parse(result.out);
    EXPECT_EQ(nlohmann::ordered_json::parse(result.out).begin().key(), "schema_version");
    EXPECT_EQ(document.at("schema_version"), 2);
    EXPECT_EQ(document.at("file"), kFitCards);
    EXPECT_EQ(document.at("load"), Json::parse(R"({"voltage": 45.0, "current": 1.0,
        "power": 45.0, "kind": "dc", "switching": "hot", "frequency": null,
        "impedance": null, "derate": 0.8})"));
    const Json& cards = document.at("cards");
    ASSERT_EQ(cards.size(), 8u);

    // 45 W of 60 W x 0.8 = 48 W.
    const Json& first = cards.at(0);
    EXPECT_EQ(first.at("card"), "40-100-001");
    EXPECT_EQ(first.at("verdict"), "fits");
    EXPECT_EQ(first.at("binding"), "switching power");
    EXPECT_DOUBLE_EQ(first.at("headroom").get<double>(), 45.0 / 48);
    const Json& power = first.at("limits").at(4);
    EXPECT_EQ(power.at("name"), "switching power");
    EXPECT_EQ(power.at("field"), "max_switching_dc_power");
    EXPECT_EQ(power.at("source"), "own");
    EXPECT_EQ(power.at("value"), 45.0);
    EXPECT_EQ(power.at("rating"), 60.0);
    EXPECT_DOUBLE_EQ(power.at("limit").get<double>(), 48);
    EXPECT_EQ(power.at("over"), 0.0);
    EXPECT_EQ(power.at("verdict"), "fits");

    // -002's own switching current, 0.5 A x 0.8 = 0.4 A, against 1 A; the
    // rest taken over from 40-100-001.
    const Json& second = cards.at(1);
    EXPECT_EQ(second.at("verdict"), "exceeds");
    EXPECT_EQ(second.at("binding"), "switching current");
    EXPECT_DOUBLE_EQ(second.at("headroom").get<double>(), 2.5);
    const Json& limits = second.at("limits");
    ASSERT_EQ(limits.size(), 5u);
    EXPECT_EQ(limits.at(0).at("source"), "same_as");
    EXPECT_EQ(limits.at(2).at("source"), "own");
    EXPECT_EQ(limits.at(2).at("rating"), 0.5);
    EXPECT_DOUBLE_EQ(limits.at(2).at("over").get<double>(), 0.6);
    EXPECT_EQ(limits.at(2).at("verdict"), "exceeds");

    // Unset: no rating, no limit, no headroom, no source.
    const Json& unset = cards.at(4);
    EXPECT_EQ(unset.at("card"), "40-100-005");
    EXPECT_EQ(unset.at("verdict"), "unset");
    EXPECT_EQ(unset.at("binding"), "switching power");
    EXPECT_TRUE(unset.at("headroom").is_null());
    EXPECT_EQ(unset.at("limits").at(4), Json::parse(R"({"name": "switching power",
        "field": "max_switching_dc_power", "source": null, "value": 45.0, "rating": null,
        "limit": null, "headroom": null, "over": null, "verdict": "unset"})"));

    // Without --all only the cards that fit; --card prints its one card
    // whatever its verdict.
    const RunResult fitting =
        runCli({"fit", "--db", kFitCards, "--voltage", "45V", "--current", "1A", "--json"});
    ASSERT_TRUE(Json::accept(fitting.out)) << fitting.out;
    const Json fittingDocument = Json::parse(fitting.out);
    Lines names;
    for (const Json& card : fittingDocument.at("cards")) names.push_back(card.at("card"));
    EXPECT_EQ(names, (Lines{"40-100-001", "40-100-004", "40-100-006", "40-100-007", "40-100-008"}));
    const RunResult one = runCli({"fit", "--db", kFitCards, "--card", "40-100-003", "--voltage",
                                  "45V", "--current", "1A", "--json"});
    EXPECT_EQ(one.exitCode, 1);
    ASSERT_TRUE(Json::accept(one.out)) << one.out;
    EXPECT_EQ(Json::parse(one.out).at("cards").at(0).at("binding"), "voltage");
}

TEST(CliFit, TablesAndJsonLines) {
    const Lines load{"fit", "--db", kFitCards, "--voltage", "45V", "--current", "1A"};
    const RunResult tsv = runCli(with(load, {"--format", "tsv", "--all"}));
    EXPECT_EQ(tsv.exitCode, 0) << ::testing::PrintToString(tsv);
    const Lines rows = RunResult::lines(tsv.out);
    ASSERT_EQ(rows.size(), 9u) << tsv.out;
    EXPECT_EQ(rows[0], "card\tverdict\tbinding\tvalue\tlimit\theadroom\tover");
    EXPECT_EQ(rows[1], "40-100-001\tfits\tswitching power\t45.0\t60.0\t0.75\t0.0");
    EXPECT_EQ(rows[2], "40-100-002\texceeds\tswitching current\t1.0\t0.5\t2.0\t0.5");
    EXPECT_EQ(rows[5], "40-100-005\tunset\tswitching power\t45.0\t\t\t");

    const RunResult csv = runCli(with(
        load, {"--format", "csv", "--fields", "card,field,source,headroom,max_dc_voltage,config"}));
    EXPECT_EQ(csv.exitCode, 0) << ::testing::PrintToString(csv);
    EXPECT_EQ(RunResult::lines(csv.out),
              (Lines{"card,field,source,headroom,max_dc_voltage,config",
                     "40-100-001,max_switching_dc_power,own,0.75,220.0,",
                     "40-100-004,max_carry_dc_current,own,1.0,220.0,",
                     "40-100-006,max_switching_dc_power,same_as,0.75,220.0,",
                     "40-100-007,max_switching_dc_power,same_as,0.75,220.0,",
                     "40-100-008,max_switching_dc_power,same_as,0.75,220.0,"}));

    // Chosen fields as text, as find prints them.
    const RunResult names = runCli(with(load, {"--fields", "card"}));
    EXPECT_EQ(names.out, "40-100-001\n40-100-004\n40-100-006\n40-100-007\n40-100-008\n");
    const RunResult pairs =
        runCli(with(load, {"--fields", "card,binding", "--card", "40-100-004"}));
    EXPECT_EQ(pairs.out, "card\t40-100-004\nbinding\tcarry current\n");

    // One object per line, each as --json prints it, in the file's order.
    const RunResult jsonl = runCli(with(load, {"--format", "jsonl"}));
    EXPECT_EQ(jsonl.exitCode, 0) << ::testing::PrintToString(jsonl);
    Lines streamed;
    for (const std::string& line : RunResult::lines(jsonl.out)) {
        ASSERT_TRUE(Json::accept(line)) << line;
        const Json card = Json::parse(line);
        EXPECT_EQ(card.at("verdict"), "fits");
        streamed.push_back(card.at("card"));
    }
    EXPECT_EQ(streamed,
              (Lines{"40-100-008", "40-100-007", "40-100-006", "40-100-004", "40-100-001"}));
}

// The bundled sample, worked by hand from sample/Drivers/tamrix/tamrix.ini.
TEST(CliFit, LoadsOnTheSample) {
    const struct {
        const char* name;
        Lines load;
        int exitCode;
        std::string out;
    } cases[] = {
        // 100 V x 2 A = 200 W, DC, hot: 40-110-021 (220 V, 2 A, 60 W) and its
        // same-as cards exceed their 60 W carry power; 40-115-101 its 150 W;
        // 60-552-001 its 60 W; 62-120-010 its 1 A switching current; the
        // rest their voltage or carry current. 40-160-001 (400 V, 40 A carry,
        // 20 A switching, 1200 W carry, 600 W switching) fits: 200 of 600 W
        // is 33 %, above 100 of 400 V (25 %) and 2 of 20 A (10 %).
        {"sixty_watt_example",
         {"--voltage", "100V", "--current", "2A"},
         0,
         "40-160-001\tfits\tswitching power 200 W of 600 W (33.3 %)\n"},
        // 230 V AC x 1 A: only 40-115-101/-102 (300 V, 5 A, 1250 W) and
        // 40-160-001 (400 V) take 230 V AC with 230 W; 40-131-001 (750 V)
        // switches 0.5 A, 62-120-010 (1000 V) carries 100 W.
        {"mains",
         {"--voltage", "230V", "--current", "1A", "--ac"},
         0,
         "40-115-101\tfits\tvoltage 230 V of 300 V (76.7 %)\n"
         "40-115-102\tfits\tvoltage 230 V of 300 V (76.7 %)\n"
         "40-160-001\tfits\tvoltage 230 V of 400 V (57.5 %)\n"},
        // 5 V x 100 mA at 1 GHz into 50 ohms: 1 GHz or more at 50 ohms. 50-760-101
        // reaches 999.96 MHz, 41-120-101 100 MHz, 40-139-004 250 MHz; 50-745-075
        // and 52-640-010 are 75 ohm cards. 40-200-050/-051 and 52-611-002-LF
        // have exactly 1 GHz; 50-745-002 (6 GHz) and 52-611-001 (18 GHz) are
        // bound by their 0.5 A and 0.2 A carry currents.
        {"one_gigahertz_fifty_ohms",
         {"--voltage", "5V", "--current", "100mA", "--frequency", "1GHz", "--impedance", "50"},
         0,
         "40-200-050\tfits\tbandwidth 1 GHz of 1 GHz (100 %)\n"
         "40-200-051\tfits\tbandwidth 1 GHz of 1 GHz (100 %)\n"
         "50-745-001\tfits\tbandwidth 1 GHz of 3 GHz (33.3 %)\n"
         "50-745-002\tfits\tcarry current 100 mA of 500 mA (20 %)\n"
         "52-611-001\tfits\tcarry current 100 mA of 200 mA (50 %)\n"
         "52-611-002-LF\tfits\tbandwidth 1 GHz of 1 GHz (100 %)\n"
         "59-200-010\tfits\tbandwidth 1 GHz of 3 GHz (33.3 %)\n"},
        // The 60 W example on the card itself, through a same-as card: the
        // carry power, first in the table, is 60 W too.
        {"sixty_watt_example_on_40_110_022",
         {"--voltage", "100V", "--current", "2A", "--card", "40-110-022"},
         1,
         "40-110-022\texceeds\tcarry power 200 W of 60 W (333.3 %), over by 140 W\n"
         "voltage\t100 V of 220 V (45.5 %)\tfits\tmax_dc_voltage, same_as\n"
         "carry current\t2 A of 2 A (100 %)\tfits\tmax_carry_dc_current, same_as\n"
         "switching current\t2 A of 2 A (100 %)\tfits\tmax_switching_dc_current, same_as\n"
         "carry power\t200 W of 60 W (333.3 %)\texceeds by 140 W\tmax_carry_dc_power, same_as\n"
         "switching power\t200 W of 60 W (333.3 %)\texceeds by 140 W\t"
         "max_switching_dc_power, same_as\n"},
        // Derated by half: 220 V, 2 A, 60 W become 110 V, 1 A, 30 W.
        {"derated_by_half",
         {"--voltage", "24V", "--current", "1A", "--derate", "0.5", "--card", "40-110-021"},
         0,
         "40-110-021\tfits\tcarry current 1 A of 1 A (100 %)\n"
         "voltage\t24 V of 110 V (21.8 %)\tfits\tmax_dc_voltage, own\n"
         "carry current\t1 A of 1 A (100 %)\tfits\tmax_carry_dc_current, own\n"
         "switching current\t1 A of 1 A (100 %)\tfits\tmax_switching_dc_current, own\n"
         "carry power\t24 W of 30 W (80 %)\tfits\tmax_carry_dc_power, own\n"
         "switching power\t24 W of 30 W (80 %)\tfits\tmax_switching_dc_power, own\n"},
        // 49-100-001 holds voltages and carry currents only: unset, never fitting.
        {"ratings_missing",
         {"--voltage", "24V", "--current", "500mA", "--card", "49-100-001"},
         1,
         "49-100-001\tunset\tmax_switching_dc_current, max_carry_dc_power, "
         "max_switching_dc_power unset\n"
         "voltage\t24 V of 125 V (19.2 %)\tfits\tmax_dc_voltage, own\n"
         "carry current\t500 mA of 1 A (50 %)\tfits\tmax_carry_dc_current, own\n"
         "switching current\t500 mA, rating unset\tunset\tmax_switching_dc_current\n"
         "carry power\t12 W, rating unset\tunset\tmax_carry_dc_power\n"
         "switching power\t12 W, rating unset\tunset\tmax_switching_dc_power\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult result = runCli(with({"fit", "--db", kSampleDatabase}, c.load));
        EXPECT_EQ(result.exitCode, c.exitCode) << ::testing::PrintToString(result);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
    }
}

// The load's units through the command line, as the JSON's load shows them.
TEST(CliFit, ReadsTheLoadsUnits) {
    const struct {
        Lines arguments;
        const char* key;
        double value;
    } cases[] = {
        {{"--voltage", "2kV", "--current", "1A"}, "voltage", 2000},
        {{"--voltage", "48 V", "--current", "500mA"}, "current", 0.5},
        {{"--voltage", "48", "--current", "1.5A"}, "power", 72},
        {{"--voltage", "5V", "--current", "1A", "--frequency", "2.5GHz"}, "frequency", 2500},
        {{"--voltage", "5V", "--current", "1A", "--impedance", "1kohm"}, "impedance", 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const RunResult result =
            runCli(with({"fit", "--db", kFitCards, "--card", "40-100-001", "--json"}, c.arguments));
        ASSERT_TRUE(Json::accept(result.out)) << ::testing::PrintToString(result);
        EXPECT_EQ(Json::parse(result.out).at("load").at(c.key), c.value);
    }
}

}  // namespace
}  // namespace quillmar::testing
