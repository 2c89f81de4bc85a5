#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "card_json.h"
#include "cards/card_query.h"
#include "cards/merged_cards.h"
#include "commands.h"
#include "platform/text_encoding.h"

namespace quillmar::cli {
namespace {

struct FindOptions {
    std::string db;
    bool json = false;
    std::vector<std::string> conditions;
};

constexpr const char* kFindHelp = R"(
A CONDITION is FIELD, OP and VALUE written as one argument (quote it for the shell).
FIELD: card, same_as, bandwidth, characteristic_impedance, max_ac_voltage,
  max_dc_voltage, max_carry_ac_current, max_carry_dc_current,
  max_switching_ac_current, max_switching_dc_current, max_carry_ac_power,
  max_carry_dc_power, max_switching_ac_power, max_switching_dc_power,
  settling_time, changeover, wire_mode, config, configurable, disable_check.
OP: <, <=, >, >=, =, != for numbers and states; =, != and ~ (contains, letter
  case ignored) for card, same_as and config.
VALUE: a number in the units of show --json (bandwidth MHz, settling time ms,
  volts, amperes, watts, ohms); bandwidth also takes Hz, kHz, MHz or GHz and
  settling time us, ms or s. An unset number or state meets no condition;
  STATE=-1 finds an unset state. A text VALUE is taken as written.
Exit status: 0 when a card matches, 1 when none does, 2 on bad usage.

Examples:
  quillmar-cli find 'max_switching_dc_current>=2' 'max_dc_voltage>=100' 'bandwidth>=1GHz'
  quillmar-cli find 'settling_time<=500us' changeover=1 --json
  quillmar-cli find 'config~mux' 'card~40-'
  quillmar-cli find 'config=MUX 1x32'
  quillmar-cli find configurable=-1
)";

void runFind(const FindOptions& options) {
    std::vector<CardCondition> conditions;
    for (const std::string& text : options.conditions) {
        std::string error;
        std::optional<CardCondition> condition = parseCardCondition(text, &error);
        if (!condition) {
            std::cerr << "quillmar-cli: bad condition \"" << text << "\": " << error << '\n';
            throw CLI::RuntimeError(2);
        }
        conditions.push_back(std::move(*condition));
    }
    // The walk comes in file order; the matches print in list order.
    std::vector<std::pair<int, MergedCard>> matches;
    forEachMergedCard(databaseOrDefault(options.db), [&](const MergedCard& card, int position) {
        if (meetsAll(conditions, card.name, card.record)) matches.emplace_back(position, card);
    });
    std::sort(matches.begin(), matches.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    if (options.json) {
        nlohmann::ordered_json records = nlohmann::ordered_json::array();
        for (const auto& [position, card] : matches) {
            records.push_back(cardJson(card.name, card.record, card.sources));
        }
        std::cout << dumpJson(records) << '\n';
    } else {
        std::string names;
        for (const auto& [position, card] : matches) {
            names.append(displayText(card.name)).push_back('\n');
        }
        std::cout << names;
    }
    std::cout << std::flush;
    if (matches.empty()) throw CLI::RuntimeError(1);
}

}  // namespace

void addFindCommand(CLI::App& app) {
    auto options = std::make_shared<FindOptions>();
    auto* find = app.add_subcommand(
        "find", "Print the listed cards whose merged record meets every CONDITION.");
    find->add_option("CONDITION", options->conditions, "FIELD OP VALUE, e.g. max_dc_voltage>=100")
        ->required();
    find->add_option("--db", options->db, "Card database (default: the located one)");
    find->add_flag("--json", options->json, "Print the records as show --json does, in an array");
    find->footer(kFindHelp);
    find->callback([options] { runFind(*options); });
}

}  // namespace quillmar::cli
