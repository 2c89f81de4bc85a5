// A card table converted to a database is not broken by our own writing:
// check finds no error in it, and warns only where convert already did.
// Tables are generated from a fixed seed, with the values that trip up the
// writer and the reader: 0, -1, negatives, tiny, huge and infinite numbers,
// quotes, blanks and long texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cli_support.h"
#include "temp_dir.h"

namespace quillmar::testing {
namespace {

using Lines = std::vector<std::string>;
using Json = nlohmann::json;

class TableGenerator {
public:
    explicit TableGenerator(std::uint32_t seed) : m_random(seed) {}

    // A table of 2 to 12 cards whose names are unique as the index reads them
    // (letter case ignored, cut to 99 characters) and whose same-as names
    // are cards of the table, or "-".
    std::string table(Lines& names) {
        names.clear();
        std::set<std::string> keys;
        const int count = between(2, 12);
        while (static_cast<int>(names.size()) < count) {
            std::string name = cardName();
            std::string key = name.substr(0, 99);
            key.erase(key.find_last_not_of('\t') + 1);
            std::transform(key.begin(), key.end(), key.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (keys.insert(key).second) names.push_back(std::move(name));
        }
        std::string text =
            "CardNum,SameAs,BandW,Zimp,Vac,Vdc,Icyac,Icydc,Iswac,Iswdc,Pcyac,Pcydc,Pswac,Pswdc,"
            "Time,co,wires,config,configurable,disable_check\r\n";
        for (const std::string& name : names) {
            std::string row = name;
            row += ',' + (chance(3) ? names[pick(names.size())] : std::string("-"));
            for (int i = 0; i < 13; ++i) row += ',' + number();
            row += ',' + integer();
            row += ',' + integer();
            row += ",'" + config();
            row += ',' + integer();
            row += ',' + integer();
            // A row may end early: the missing fields stay unset.
            if (chance(8)) {
                const auto cut = row.find(',', name.size() + 1 + pick(40));
                if (cut != std::string::npos) row.resize(cut);
            }
            text += row + "\r\n";
        }
        return text;
    }

private:
    int between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(m_random);
    }
    std::size_t pick(std::size_t size) {
        return static_cast<std::size_t>(between(0, static_cast<int>(size) - 1));
    }
    bool chance(int oneIn) { return between(1, oneIn) == 1; }

    template <std::size_t N>
    std::string oneOf(const char* const (&choices)[N]) {
        return choices[pick(N)];
    }

    // No comma, blank or line break: those split a row.
    std::string cardName() {
        static constexpr std::string_view kCharacters = "0123456789-abcXYZ_'\"=[];#\t.";
        std::string name(1, static_cast<char>('4' + between(0, 2)));
        const int length = chance(10) ? between(95, 130) : between(0, 8);
        for (int i = 0; i < length; ++i) name += kCharacters[pick(kCharacters.size())];
        return name;
    }

    std::string number() {
        static const char* const kNumbers[] = {
            "-1",   "0",     "-0",    "-0.5",  "-3",  "0.004", "1e-9", "1e-300", "2.4999",
            "1e12", "1e120", "1e303", "1e999", "0.5", "50",    "2500", "12.345", "999.99999999"};
        if (chance(3)) return std::to_string(between(0, 100000) / 100.0);
        return oneOf(kNumbers);
    }

    std::string integer() {
        static const char* const kIntegers[] = {"-1", "0",          "1",           "2",   "4",
                                                "-5", "2147483647", "-2147483648", "1e10"};
        return oneOf(kIntegers);
    }

    std::string config() {
        static const char* const kConfigs[] = {"",      "4x8", "2x(1x16)", "a=b", "[x]",
                                               "\"q\"", "'q'", "\tx\t",    ";c",  "#d"};
        if (chance(10)) return std::string(between(95, 130), 'c');
        return oneOf(kConfigs);
    }

    std::mt19937 m_random;
};

// The cards convert warned about, as check names them: trimmed and cut to 99.
std::set<std::string> warnedCards(const std::string& err) {
    std::set<std::string> cards;
    const std::string prefix = "quillmar-cli: warning: card \"";
    for (const std::string& line : RunResult::lines(err)) {
        if (line.rfind(prefix, 0) != 0) continue;
        std::string name = line.substr(prefix.size(), line.find("\": ") - prefix.size());
        name.erase(name.find_last_not_of('\t') + 1);
        cards.insert(name);
        cards.insert(name.substr(0, 99));
    }
    return cards;
}

TEST(CliRoundTrip, ConvertedTablesCheckWithoutErrors) {
    // Findings about a card that convert did not warn about, and that its
    // table chose: a card without values, a same-as naming itself or a chain.
    const std::set<std::string> kChosen = {"no-section", "same-as-self", "same-as-chain"};
    TempDir dir;
    TableGenerator generator(20240611);
    Lines names;
    for (int table = 0; table < 12; ++table) {
        const std::string csv = generator.table(names);
        SCOPED_TRACE("table " + std::to_string(table) + ":\n" + csv);
        const std::string in = dir.write("cards.csv", csv);
        const std::string out = dir.file("cards.ini");

        // Every card's warning, not the summary of each kind.
        const RunResult convert = runCli({"convert", in, out, "--verbose"});
        ASSERT_EQ(convert.exitCode, 0) << ::testing::PrintToString(convert);
        EXPECT_EQ(RunResult::lastLine(convert.err),
                  std::to_string(names.size()) + " cards written");

        const RunResult check = runCli({"check", "--db", out, "--json"});
        EXPECT_EQ(check.exitCode, 0) << ::testing::PrintToString(check);
        ASSERT_TRUE(Json::accept(check.out)) << check.out;
        const std::set<std::string> warned = warnedCards(convert.err);
        const Json report = Json::parse(check.out);
        for (const auto& finding : report.at("findings")) {
            const std::string subject = finding.at("subject");
            const std::string code = finding.at("code");
            SCOPED_TRACE(subject + ": " + code + ": " + finding.at("message").get<std::string>());
            EXPECT_EQ(finding.at("severity"), "warning");
            EXPECT_TRUE(warned.count(subject) || kChosen.count(code))
                << "convert warned only about\n"
                << convert.err;
        }
    }
}

// A table large enough to be read and written in two halves converts to a
// database read back in two halves, and back to the very same bytes.
TEST(CliRoundTrip, LargeTableComesBackAsItWent) {
    TempDir dir;
    std::string csv =
        "CardNum,SameAs,BandW,Zimp,Vac,Vdc,Icyac,Icydc,Iswac,Iswdc,Pcyac,Pcydc,Pswac,Pswdc,"
        "Time,co,wires,config,configurable,disable_check\r\n";
    constexpr int kCards = 12000;
    for (int i = 0; i < kCards; ++i) {
        const std::string number = std::to_string(100000 + i);
        csv += "40-" + number + (i % 4 == 3 ? ",40-" + std::to_string(99999 + i) : ",-");
        csv += "," + std::to_string(1 + i % 9) + ".500000e+00" + std::to_string(i % 10);
        csv += ",50.00,1" + number.substr(4) + ".00,150.00, 2.00, 2.00, 1.00, 1.00,60.00,60.00,";
        // Integers below 1 read back as unset: these begin at 1.
        csv +=
            "30.00,30.00,  5.0," + std::to_string(1 + i % 2) + ",1,'1x" + std::to_string(i % 7 + 1);
        csv += ",2," + std::to_string(1 + i % 3) + "\r\n";
    }
    const std::string in = dir.write("in.csv", csv);
    const std::string ini = dir.file("cards.ini");
    const std::string out = dir.file("out.csv");
    const RunResult toDatabase = runCli({"convert", in, ini});
    ASSERT_EQ(toDatabase.exitCode, 0) << ::testing::PrintToString(toDatabase);
    const RunResult toTable = runCli({"convert", ini, out});
    ASSERT_EQ(toTable.exitCode, 0) << ::testing::PrintToString(toTable);
    EXPECT_EQ(RunResult::lastLine(toTable.err), std::to_string(kCards) + " cards written");
    EXPECT_EQ(byteDifference(readBytes(out), csv), "");
}

}  // namespace
}  // namespace quillmar::testing
