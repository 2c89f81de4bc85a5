// quillmar-cli find: the listed cards whose merged record meets conditions.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cards/card_query.h"
#include "cards/merged_cards.h"
#include "commands.h"
#include "database.h"
#include "failure.h"
#include "nearest.h"
#include "output.h"
#include "platform/profile_store.h"
#include "record_output.h"

namespace quillmar::cli {
namespace {

// Holds the arguments as typed. The conditions stay raw text until parseConditions reads them, so
// a bad one is reported in the user's own spelling.
struct FindOptions {
    std::string db;
    OutputOptions output;
    std::vector<std::string> conditions;
};

// The field names are written out by hand here, while the spelling hints draw on fieldNames(); a
// new field has to be added to this text separately.
constexpr const char* kFindHelp = R"(
A CONDITION is FIELD, OP and VALUE written as one argument (quote it for the shell).
FIELD: card, same_as, bandwidth, characteristic_impedance, max_ac_voltage,
  max_dc_voltage, max_carry_ac_current, max_carry_dc_current,
  max_switching_ac_current, max_switching_dc_current, max_carry_ac_power,
  max_carry_dc_power, max_switching_ac_power, max_switching_dc_power,
  settling_time, changeover, wire_mode, config, configurable, disable_check.
OP: <, <=, >, >=, =, != for numbers and states; =, != (exact), ~ (contains)
  and ^= (begins with) for card, same_as and config, ~ and ^= ignoring letter case.
VALUE: a number in the units of show --json (bandwidth MHz, settling time ms,
  volts, amperes, watts, ohms); bandwidth also takes Hz, kHz, MHz or GHz and
  settling time us, ms or s. An unset number or state meets no condition;
  STATE=-1 finds an unset state. A text VALUE is taken as written.
Cards print in list order; --format jsonl prints each as it is read.
)";

// Cuts the text at the first operator character and trims blanks, to get a name for the spelling
// hint: " bandwith >= 1GHz" gives "bandwith". Without an operator the whole text counts as the
// name; blank text, or text that begins with an operator, gives an empty string.
std::string conditionField(const std::string& text) {
    const std::string field = text.substr(0, text.find_first_of("<>=!~^"));
    const auto first = field.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return field.substr(first, field.find_last_not_of(" \t") - first + 1);
}

// Reads the conditions in the order given and stops at the first bad one. usageError must not
// return, because the condition is dereferenced right after the check.
std::vector<CardCondition> parseConditions(const std::vector<std::string>& texts) {
    std::vector<CardCondition> conditions;
    for (const std::string& text : texts) {
        std::string error;
        std::optional<CardCondition> condition = parseCardCondition(text, &error);
        if (!condition) {
            // Tests whether the message begins with these words, so the hint depends on the
            // wording parseCardCondition uses. If that wording changes, the hint silently
            // disappears.
            if (error.rfind("unknown field", 0) == 0) {
                error += didYouMean(nearestName(conditionField(text), fieldNames()));
            }
            usageError("find",
                       std::string("bad condition \"").append(text).append("\": ").append(error));
        }
        conditions.push_back(std::move(*condition));
    }
    return conditions;
}

// No card listed: a typo in --db must not pass for "no match".
void requireCardsOrDatabase(bool anyListed, const Database& database) {
    // One listed card is enough to show that the file is a card database, whether or not it met
    // the conditions.
    if (anyListed) return;
    ProfileStore profile;
    const ProfileStore::Operation operation(profile);
    requireCardDatabase(profile, database);
}

void runFind(const FindOptions& options) {
    const Format format = options.output.chosen("find");
    // The two JSON formats print whole records unless --fields chooses otherwise; the remaining
    // formats default to the card's name.
    const bool records = format == Format::Json || format == Format::Jsonl;
    const std::vector<Column> columns =
        chosenColumns("find", options.output.fields, records ? allColumns() : cardNameColumn());
    // Parsed before the database is looked up, so a mistyped condition is reported without
    // touching a file.
    const std::vector<CardCondition> conditions = parseConditions(options.conditions);
    const Database database = databaseFromOption(options.db);
    requireReadable(database);

    RecordPrinter printer(format, columns);
    // Kept apart from the number found, because "no card listed" and "no card matches" end
    // differently: with 300 cards listed and no match the command just exits with kExitNotFound,
    // while with none listed the file itself is checked first.
    bool anyListed = false;
    std::size_t found = 0;
    if (format == Format::Jsonl) {
        // Streamed as the walk reads them: memory stays flat for any number.
        forEachMergedCard(database.path, [&](const MergedCard& card, int) {
            // Set ahead of the filter, or a database whose cards all miss the conditions would
            // look like one without cards.
            anyListed = true;
            if (!meetsAll(conditions, card.name, card.record)) return;
            printer.print(card.name, card.record, card.sources);
            ++found;
        });
        requireCardsOrDatabase(anyListed, database);
    } else {
        // The walk comes in file order; the matches print in list order.
        std::vector<std::pair<int, MergedCard>> matches;
        forEachMergedCard(database.path, [&](const MergedCard& card, int position) {
            anyListed = true;
            // The card is copied together with its list position, since the callback gets it by
            // reference. Cards that do not match are not kept, so memory grows with the matches.
            if (meetsAll(conditions, card.name, card.record)) matches.emplace_back(position, card);
        });
        requireCardsOrDatabase(anyListed, database);
        // Compares the positions alone: matches read at positions 2, 0, 1 print as 0, 1, 2.
        std::sort(matches.begin(), matches.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        found = matches.size();
        if (format == Format::Json) {
            // Opened after the database check, so that a wrong file leaves no half-written
            // document. Without a match the loop adds nothing, and finish() still completes the
            // document before the failure below.
            JsonArrayWriter array(recordsOpening(database.shown), kRecordsClosing);
            for (const auto& [position, card] : matches) {
                array.add(printer.jsonObject(card.name, card.record, card.sources, -1));
            }
            array.finish();
        } else {
            printer.header();
            for (const auto& [position, card] : matches) {
                printer.print(card.name, card.record, card.sources);
            }
        }
    }
    // An empty message: finding nothing is an answer, told by the exit status alone.
    if (found == 0) throw Failure(kExitNotFound, "");
}

}  // namespace

void addFindCommand(CLI::App& app) {
    auto options = std::make_shared<FindOptions>();
    auto* find = app.add_subcommand(
        "find", "Print the listed cards whose merged record meets every CONDITION.");
    // A vector option takes several arguments, each one a whole condition, and required() asks for
    // at least one.
    find->add_option("CONDITION", options->conditions, "FIELD OP VALUE, e.g. max_dc_voltage>=100")
        ->required();
    find->add_option("--db", options->db, "Card database (default: the located one)")
        ->type_name("FILE")
        ->check(nonEmptyPath());
    addOutputOptions(*find, options->output, true);
    find->footer(std::string(kFindHelp) + kFieldsHelp +
                 "\n--json prints {\"schema_version\", \"file\", \"cards\": [RECORD]}, the "
                 "records as show\n--json prints them (or their --fields).\n" +
                 commandFooter("0 when a card matches, 1 when none does",
                               "  quillmar-cli find 'max_switching_dc_current>=2' "
                               "'max_dc_voltage>=100' 'bandwidth>=1GHz'\n"
                               "  quillmar-cli find 'settling_time<=500us' changeover=1 --json\n"
                               "  quillmar-cli find 'config~mux' 'card^=40-'\n"
                               "  quillmar-cli find 'config=MUX 1x32'\n"
                               "  quillmar-cli find configurable=-1 --fields card,config "
                               "--format csv\n"));
    find->callback([options] { runFind(*options); });
}

}  // namespace quillmar::cli
