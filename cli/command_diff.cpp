/*
 * Compares the cards of two databases and prints what was removed, added, changed or listed more
 * than once. The subcommand's callback enters runDiff, which checks both files, loads them at the
 * same time as merged cards and hands the two lists to diffCardLists. The resulting differences go
 * to a text printer or a JSON printer; both take names and values from the same helpers, so the
 * two formats agree. Results are written before the exit status is decided, and the status travels
 * as a thrown Failure.
 */
#include <CLI/CLI.hpp>

#include <future>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "card_json.h"
#include "cards/card_diff.h"
#include "cards/merged_cards.h"
#include "commands.h"
#include "database.h"
#include "failure.h"
#include "local_files.h"
#include "output.h"
#include "platform/profile_store.h"
#include "platform/text_encoding.h"
#include "record_output.h"

namespace quillmar::cli {
namespace {

struct DiffOptions {
    std::string a, b;
    OutputOptions output;
};

constexpr const char* kDiffHelp = R"(
Compares the card lists and the merged records (same-as values taken over, one
level) as the program shows them, in list order:
  - NAME                      listed only in A
  + NAME                      listed only in B
  ~ NAME FIELD: OLD -> NEW    a value that differs, as show --json prints it (null: unset)
  ! NAME listed N times in A  compared by its first entry
--json prints {"schema_version", "files": [A, B], "removed": [NAME],
"added": [NAME], "changed": [{"card", "field", "old", "new"}],
"duplicates": [{"card", "in", "times"}]},
values as show --json prints them (null: unset, "inf": infinite).
)";

const char* sideName(CardDifference::Side side) {
    return side == CardDifference::Side::A ? "A" : "B";
}

// A null field means that the card's name is what differs, so the name stands in for a field
// value. fieldName must treat null the same way, or the label and the values would not belong
// together.
nlohmann::ordered_json shownValue(const CardDifference& change, const MergedCard& card) {
    return change.field ? fieldJson(*change.field, card.record)
                        : nlohmann::ordered_json(displayText(card.name));
}

std::string fieldName(const CardDifference& change) {
    return change.field ? std::string(change.field->profileKey) : "card";
}

// Collects the lines in one string and writes it once. The before and after cards are dereferenced
// for Changed alone; the other kinds carry what they need in card, side and times.
void printText(const CardListDiff& diff) {
    using Kind = CardDifference::Kind;
    std::string out;
    for (const CardDifference& d : diff.differences) {
        switch (d.kind) {
            case Kind::ListedTwice:
                out += "! " + oneLine(displayText(d.card)) + " listed " + std::to_string(d.times) +
                       " times in " + sideName(d.side);
                break;
            case Kind::Removed:
                out += "- " + oneLine(displayText(d.card));
                break;
            case Kind::Added:
                out += "+ " + oneLine(displayText(d.card));
                break;
            case Kind::Changed:
                // Values go through JSON, so text appears in quotes and an unset value as null: a
                // field of 20 in A that is unset in B ends in ": 20 -> null".
                out += "~ " + oneLine(displayText(d.card)) + " " + fieldName(d) + ": " +
                       dumpJson(shownValue(d, *d.before), -1) + " -> " +
                       dumpJson(shownValue(d, *d.after), -1);
                break;
        }
        out += '\n';
    }
    cli::out().write(out);
}

void printJson(const CardListDiff& diff, const Database& a, const Database& b) {
    using Kind = CardDifference::Kind;
    // Created as arrays because a default JSON value is null: a kind without differences must
    // print as [] for scripts that loop over it.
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
    object["schema_version"] = kJsonSchemaVersion;
    // Two plain strings in braces become a JSON array; the library makes an object of a braced
    // list when its elements are themselves pairs that start with a string, as in the push_back
    // calls above.
    object["files"] = {displayText(a.shown), displayText(b.shown)};
    object["removed"] = std::move(removed);
    object["added"] = std::move(added);
    object["changed"] = std::move(changed);
    object["duplicates"] = std::move(duplicates);
    out().line(dumpJson(object));
}

void runDiff(const DiffOptions& options) {
    const Format format = options.output.chosen("diff");
    // Standard input can be read through once, so a second database from it would find nothing
    // left.
    if (options.a == "-" && options.b == "-") {
        usageError("diff", "standard input (\"-\") can be only one of A and B");
    }
    // Unlike the program, which lists no cards then, diff must not compare a
    // typo with a database.
    const Database a = databaseFromOption(options.a);
    const Database b = databaseFromOption(options.b);
    requireReadable(a);
    requireReadable(b);
    // Memory running out is said of the file being read.
    const auto load = [](const Database& database) {
        try {
            return loadMergedCards(database.path);
        } catch (const std::bad_alloc&) {
            // No return follows, so fail must not come back. On the worker thread an exception is
            // kept in the future and thrown again by get().
            fail(kExitTrouble, database.shown, kOutOfMemoryReason);
        }
    };
    // The two walks share nothing: B is read on a thread of its own meanwhile.
    std::future<MergedCards> loadingAfter =
        std::async(std::launch::async, [&b, &load] { return load(b); });
    // If this throws, the future's destructor still waits for the worker, which uses b and load by
    // reference. Both are declared before the future and so outlive it. When both files fail, the
    // error about A is the one reported.
    const MergedCards before = load(a);
    const MergedCards after = loadingAfter.get();
    // The pairs hold pointers because an initializer list copies its elements, and the card lists
    // may be large.
    for (const auto& [database, cards] : {std::pair{&a, &before}, std::pair{&b, &after}}) {
        // A list with cards in it needs no further check; an empty one may come from a file of
        // another kind.
        if (!cards->empty()) continue;
        ProfileStore profile;
        const ProfileStore::Operation operation(profile);
        requireCardDatabase(profile, *database);
    }
    const CardListDiff diff = diffCardLists(before, after);
    if (format == Format::Json) {
        printJson(diff, a, b);
    } else {
        printText(diff);
    }
    // The message is empty because the differences are already printed; the exception just carries
    // the status.
    if (diff.differ) throw Failure(kExitNotFound, "");
}

}  // namespace

void addDiffCommand(CLI::App& app) {
    // CLI11 keeps references to these members and fills them during parsing, after this function
    // has returned. The callback's copy of the pointer keeps them alive until then.
    auto options = std::make_shared<DiffOptions>();
    auto* diff = app.add_subcommand(
        "diff", "Print what differs between the cards of two databases as the program shows them.");
    diff->add_option("A", options->a, "The older card database")->required()->check(nonEmptyPath());
    diff->add_option("B", options->b, "The newer card database")->required()->check(nonEmptyPath());
    addOutputOptions(*diff, options->output, false);
    diff->footer(
        std::string(kDiffHelp) +
        (kStandardInputIsADatabase ? "Either file may be \"-\" for standard input.\n" : "") +
        commandFooter("0 when the two show the same, 1 when they differ",
                      "  quillmar-cli diff old/tamrix.ini new/tamrix.ini\n"
                      "  quillmar-cli diff old/tamrix.ini new/tamrix.ini "
                      "--json\n",
                      false));
    diff->callback([options] { runDiff(*options); });
}

}  // namespace quillmar::cli
