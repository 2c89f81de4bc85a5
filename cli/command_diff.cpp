#include <CLI/CLI.hpp>

#include <future>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "card_json.h"
#include "cards/card_diff.h"
#include "cards/merged_cards.h"
#include "commands.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"

namespace quillmar::cli {
namespace {

struct DiffOptions {
    std::string a, b;
    bool json = false;
};

constexpr const char* kDiffHelp = R"(
Compares the card lists and the merged records (same-as values taken over, one
level) as the program shows them, in list order:
  - NAME                      listed only in A
  + NAME                      listed only in B
  ~ NAME FIELD: OLD -> NEW    a value that differs, as show --json prints it (null: unset)
  ! NAME listed N times in A  compared by its first entry
Exit status: 0 when the two show the same, 1 when they differ, 2 on trouble
(a file that cannot be read, bad usage).

Examples:
  quillmar-cli diff old/tamrix.ini new/tamrix.ini
  quillmar-cli diff old/tamrix.ini new/tamrix.ini --json
)";

const char* sideName(CardDifference::Side side) {
    return side == CardDifference::Side::A ? "A" : "B";
}

nlohmann::ordered_json shownValue(const CardDifference& change, const MergedCard& card) {
    return change.field ? fieldJson(*change.field, card.record)
                        : nlohmann::ordered_json(displayText(card.name));
}

std::string fieldName(const CardDifference& change) {
    return change.field ? std::string(change.field->profileKey) : "card";
}

void printText(const CardListDiff& diff) {
    using Kind = CardDifference::Kind;
    std::string out;
    for (const CardDifference& d : diff.differences) {
        switch (d.kind) {
            case Kind::ListedTwice:
                out += "! " + displayText(d.card) + " listed " + std::to_string(d.times) +
                       " times in " + sideName(d.side);
                break;
            case Kind::Removed:
                out += "- " + displayText(d.card);
                break;
            case Kind::Added:
                out += "+ " + displayText(d.card);
                break;
            case Kind::Changed:
                out += "~ " + displayText(d.card) + " " + fieldName(d) + ": " +
                       dumpJson(shownValue(d, *d.before), -1) + " -> " +
                       dumpJson(shownValue(d, *d.after), -1);
                break;
        }
        out += '\n';
    }
    std::cout << out << std::flush;
}

void printJson(const CardListDiff& diff) {
    using Kind = CardDifference::Kind;
    nlohmann::ordered_json removed = nlohmann::ordered_json::array();
    nlohmann::ordered_json added = nlohmann::ordered_json::array();
    nlohmann::ordered_json changed = nlohmann::ordered_json::array();
    nlohmann::ordered_json duplicates = nlohmann::ordered_json::array();
    for (const CardDifference& d : diff.differences) {
        switch (d.kind) {
            case Kind::ListedTwice:
                duplicates.push_back(
                    {{"card", displayText(d.card)}, {"in", sideName(d.side)}, {"times", d.times}});
                break;
            case Kind::Removed:
                removed.push_back(displayText(d.card));
                break;
            case Kind::Added:
                added.push_back(displayText(d.card));
                break;
            case Kind::Changed:
                changed.push_back({{"card", displayText(d.card)},
                                   {"field", fieldName(d)},
                                   {"old", shownValue(d, *d.before)},
                                   {"new", shownValue(d, *d.after)}});
                break;
        }
    }
    nlohmann::ordered_json object;
    object["removed"] = std::move(removed);
    object["added"] = std::move(added);
    object["changed"] = std::move(changed);
    object["duplicates"] = std::move(duplicates);
    std::cout << dumpJson(object) << '\n' << std::flush;
}

void runDiff(const DiffOptions& options) {
    // Unlike the program, which lists no cards then, diff must not compare a
    // typo with a database.
    for (const std::string* file : {&options.a, &options.b}) {
        if (const std::string reason = unreadableFileReason(toNativePath(*file)); !reason.empty()) {
            std::cerr << "quillmar-cli: " << reason << '\n';
            throw CLI::RuntimeError(2);
        }
    }
    // The two walks share nothing: B is read on a thread of its own meanwhile.
    std::future<MergedCards> loadingAfter =
        std::async(std::launch::async, [&options] { return loadMergedCards(options.b); });
    const MergedCards before = loadMergedCards(options.a);
    const MergedCards after = loadingAfter.get();
    const CardListDiff diff = diffCardLists(before, after);
    if (options.json) {
        printJson(diff);
    } else {
        printText(diff);
    }
    if (diff.differ) throw CLI::RuntimeError(1);
}

}  // namespace

void addDiffCommand(CLI::App& app) {
    auto options = std::make_shared<DiffOptions>();
    auto* diff = app.add_subcommand(
        "diff", "Print what differs between the cards of two databases as the program shows them.");
    diff->add_option("A", options->a, "The older card database")->required();
    diff->add_option("B", options->b, "The newer card database")->required();
    diff->add_flag("--json", options->json,
                   "Print {\"removed\", \"added\", \"changed\", \"duplicates\"} as JSON");
    diff->footer(kDiffHelp);
    diff->callback([options] { runDiff(*options); });
}

}  // namespace quillmar::cli
