#include "cards/card_database_check.h"

#include "platform/profile_store.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quillmar {
namespace {

std::vector<CheckFinding> checkWith(const std::string& file) {
    ProfileStore profile;
    return checkCardDatabase(profile, file);
}

using Severity = CheckFinding::Severity;

std::vector<std::string> describe(const std::vector<CheckFinding>& findings) {
    std::vector<std::string> out;
    for (const auto& f : findings) {
        out.push_back(f.subject + " " + (f.severity == Severity::Error ? "E " : "W ") + f.code);
    }
    return out;
}

// Each finding the check knows, from one fixture; the clean card yields none.
TEST(CheckCardDatabase, FindsEveryKindOfFault) {
    const auto findings = describe(checkWith(QUILLMAR_TEST_DATA_DIR "/check_cards.ini"));
    const std::vector<std::string> expected = {
        "40-CLEAN W duplicate-section",   "MODULE_INDEX E index-gap",
        "40-clean E listed-twice",        "40-NOSECTION E no-section",
        "40-NUMBERS E not-a-number",   // abc
        "40-NUMBERS E not-a-number",   // 12abc
        "40-NUMBERS E not-a-number",   // 1e
        "40-NUMBERS E out-of-range",   // 1e999
        "40-NUMBERS E not-a-number",   // two
        "40-NUMBERS W ignored-value",  // changeover 0
        "40-NUMBERS W ignored-value",  // configurable -1
        "40-NUMBERS W unknown-key",    // bandwith
        "40-NUMBERS W long-value",        "40-SELF W same-as-self",
        "40-CHAIN W same-as-chain",
        "40-MIDDLE W same-as-chain",  // 40-END names a card of its own
        "40-END W unlisted-section",      "40-END E same-as-missing",
        "40-UNLISTED W unlisted-section",
    };
    EXPECT_EQ(findings, expected);
}

TEST(CheckCardDatabase, MessagesNameWhatTheReaderDoes) {
    const auto findings = checkWith(QUILLMAR_TEST_DATA_DIR "/check_cards.ini");
    const auto message = [&](std::string_view code) {
        return std::find_if(findings.begin(), findings.end(),
                            [&](const auto& f) { return f.code == code; })
            ->message;
    };
    EXPECT_EQ(message("index-gap"),
              "entry 8 is missing or empty, so the entry after it (9) is never listed");
    EXPECT_EQ(message("not-a-number"), "bandwidth = abc is not a number (read as 0)");
    EXPECT_EQ(message("same-as-chain"),
              "same_as chain 40-CHAIN -> 40-MIDDLE -> 40-END: only one step is followed, so the "
              "values of 40-END are never taken over");
}

// The bundled sample holds three deliberate faults, and nothing else.
TEST(CheckCardDatabase, FindsTheSamplesDeliberateFaultsOnly) {
    const auto findings = describe(checkWith(QUILLMAR_SAMPLE_DIR "/Drivers/tamrix/tamrix.ini"));
    const std::vector<std::string> expected = {
        "65-210-001 E no-section",
        "41-120-105 E same-as-missing",
        "60-550-022 W same-as-chain",
    };
    EXPECT_EQ(findings, expected);
}

TEST(CheckCardDatabase, MissingFileHasNoFindings) {
    EXPECT_TRUE(checkWith("/no/such/database.ini").empty());
}

}  // namespace
}  // namespace quillmar
