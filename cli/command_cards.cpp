// quillmar-cli locate, list, show: the located database, its card list and
// one card's merged record.
#include <CLI/CLI.hpp>

#include <memory>

#include "card_json.h"
#include "cards/card_database_reader.h"
#include "cards/detail_texts.h"
#include "cards/merged_cards.h"
#include "commands.h"
#include "database.h"
#include "failure.h"
#include "local_files.h"
#include "output.h"
#include "platform/paths.h"
#include "platform/profile_store.h"
#include "platform/text_encoding.h"
#include "record_output.h"
#include "resources/detail_edits.h"

namespace quillmar::cli {
namespace {

// Registers three subcommands and holds the functions their callbacks run. locate prints the
// default path without opening a database; list and show both go through loadCardList, which
// resolves the --db text, requires the database and fills a CardListOwner. The owner's cardList
// then gives the list order and the name lookup, RecordPrinter shapes records for the chosen
// format, and JsonArrayWriter frames them for JSON. A card that cannot be found leaves as a
// Failure carrying the exit status.
struct CardOptions {
    std::string card;
    std::string db;
    OutputOptions output;
};

// Quotes and escapes the text as one JSON string on a single line, so that it can be spliced into
// an object built by hand; a backslash in a Windows path comes out doubled.
std::string jsonText(const std::string& text) {
    return dumpJson(nlohmann::ordered_json(displayText(text)), -1);
}

void locate(const OutputOptions& options) {
    const std::string path = LocateDefaultDatabase();
    // JSON carries both forms even when they are equal, whereas the text form drops the second
    // line then.
    if (options.chosen("locate") == Format::Json) {
        // "file" as the commands that read the located database name it.
        out().line(jsonObjectOpening("file", jsonText(toNativePath(path))) + ",\"windows\":" +
                   jsonText(path) + ",\"native\":" + jsonText(toNativePath(path)) + "}");
        return;
    }
    out().line(oneLine(path));
    // On Windows the native path is the Windows form: printed once.
    if (const std::string native = toNativePath(path); native != path) out().line(oneLine(native));
}

// Loads the card list of the database, refusing one that is not there.
Database loadCardList(CardListOwner& owner, const std::string& option) {
    Database database = databaseFromOption(option);
    // Spans both the check and the index load, and ends when this function returns; what a caller
    // reads through the same profile afterwards is outside it.
    const ProfileStore::Operation operation(owner.profile);
    // Must come before the load: a missing file reads as an empty one, and would pass for a
    // database with no cards.
    requireCardDatabase(owner.profile, database);
    LoadCardIndex(owner, database.path);
    return database;
}

void listCards(const CardOptions& options) {
    const Format format = options.output.chosen("list");
    const std::vector<Column> columns =
        chosenColumns("list", options.output.fields, cardNameColumn());
    CardListOwner owner;
    const Database database = loadCardList(owner, options.db);
    // A lone column without a field is the card name. The index alone answers that, so no card's
    // section has to be merged.
    const bool namesOnly = columns.size() == 1 && !columns.front().field;
    RecordPrinter printer(format, columns);

    if (format == Format::Text && namesOnly) {
        for (const CardEntry& entry : owner.cardList) out().line(oneLine(displayText(entry.name)));
    } else if (format == Format::Json) {
        JsonArrayWriter cards(recordsOpening(database.shown), kRecordsClosing);
        // Stands in for the record the printer's signature asks for; with the name as the only
        // column, no field of it is printed.
        static const CCardRecord kNoRecord;
        if (namesOnly) {
            for (const CardEntry& entry : owner.cardList) {
                cards.add(printer.jsonObject(entry.name, kNoRecord, {}, -1));
            }
        } else {
            // Works from the path alone: once fields are wanted, the owner's list supplies only
            // the status line at the end, not the rows.
            for (const MergedCard& card : loadMergedCards(database.path)) {
                cards.add(printer.jsonObject(card.name, card.record, card.sources, -1));
            }
        }
        cards.finish();
    } else {
        printer.header();
        if (namesOnly) {
            static const CCardRecord kNoRecord;
            for (const CardEntry& entry : owner.cardList) printer.print(entry.name, kNoRecord, {});
        } else if (format == Format::Jsonl) {
            // Prints each card from inside the callback, as it is handed over, instead of looping
            // over a loaded result as the other formats do.
            forEachMergedCard(database.path, [&](const MergedCard& card, int) {
                printer.print(card.name, card.record, card.sources);
            });
        } else {
            for (const MergedCard& card : loadMergedCards(database.path)) {
                printer.print(card.name, card.record, card.sources);
            }
        }
    }
    // Goes to stderr after the rows, so a script reading stdout gets card data only.
    errorLine(owner.statusText);
}

void showCard(const CardOptions& options) {
    const Format format = options.output.chosen("show");
    // Noted separately because the columns cannot tell: without --fields they are filled with
    // allColumns(), which looks the same as a user naming every field.
    const bool fieldsChosen = !options.output.fields.empty();
    const std::vector<Column> columns = chosenColumns("show", options.output.fields, allColumns());
    CardListOwner owner;
    const Database database = loadCardList(owner, options.db);
    const int position = findCard(owner.cardList, options.card);
    // The details view names the card by its list entry, as the index spells it.
    const std::string card = position >= 0 ? owner.cardList.at(position).name : options.card;
    // A card the index does not list is still shown when the file has a section of that name. With
    // position -1 and a section found, the record prints under the name as typed; only when both
    // are missing does the command fail.
    if (position < 0 && !owner.profile.document(database.path)->findSection(card)) {
        throw Failure(kExitNotFound, database.shown + ": no card " + displayText(card) +
                                         nearestCardHint(owner.cardList, options.card));
    }
    CCardRecord record;
    FieldSources sources{};
    // Besides the merged values, fills in where each came from, which the JSON form needs for
    // "from".
    LoadMergedCard(owner.profile, database.path, card, record, &sources);

    RecordPrinter printer(format, columns);
    switch (format) {
        case Format::Json: {
            JsonArrayWriter cards(recordsOpening(database.shown), kRecordsClosing);
            cards.add(printer.jsonObject(card, record, sources, -1));
            cards.finish();
            return;
        }
        case Format::Text:
            // Leaves the switch, not just the if: text with --fields prints through the shared
            // header and row below, like the remaining formats.
            if (fieldsChosen) break;
            // The dialog's labels, in its tab order.
            {
                // The texts are indexed by each edit's field, while kDetailEdits alone sets the
                // order of the lines.
                const DetailTexts texts = formatDetailTexts(card, record);
                for (const res::DetailEditSpec& edit : res::kDetailEdits) {
                    out().line(std::string(res::labelOf(edit.id)) + '\t' +
                               oneLine(displayText(texts[edit.field])));
                }
            }
            return;
        default:
            break;
    }
    printer.header();
    printer.print(card, record, sources);
}

}  // namespace

// Each callback holds its options by shared_ptr. The parser writes into them and runs the callback
// after this function has returned, so locals captured by reference would dangle.
void addCardCommands(CLI::App& app) {
    auto locateOptions = std::make_shared<OutputOptions>();
    auto* locate = app.add_subcommand(
        "locate",
        "Print the default database path (Windows form), then the native path where it differs.");
    locate->add_flag("--json", locateOptions->json,
                     "Print {\"schema_version\", \"file\", \"windows\", \"native\"} as JSON");
    locate->footer(commandFooter("0 (the file need not exist)", kLocateExamples));
    // The cli:: is needed: the local variable locate hides the function of that name.
    locate->callback([locateOptions] { cli::locate(*locateOptions); });

    auto listOptions = std::make_shared<CardOptions>();
    auto* list = app.add_subcommand(
        "list", "Print the card names of the index in list order (\"N cards loaded\" on stderr).");
    list->add_option("--db", listOptions->db, "Card database (default: the located one)")
        ->type_name("FILE")
        ->check(nonEmptyPath());
    // The commands that pass true here are those that read output.fields through chosenColumns;
    // passing false goes with commands that have fixed output.
    addOutputOptions(*list, listOptions->output, true);
    list->footer(
        std::string(kFieldsHelp) + "\n--json prints {\"schema_version\", \"file\", " +
        "\"cards\": [{FIELD: VALUE, ...}]} (default field: card).\n" +
        commandFooter("0 when the database was read (even with no cards)",
                      "  quillmar-cli list --db tamrix.ini\n"
                      "  quillmar-cli list --fields card,bandwidth,config --format tsv\n"));
    list->callback([listOptions] { listCards(*listOptions); });

    auto showOptions = std::make_shared<CardOptions>();
    auto* show =
        app.add_subcommand("show", "Print a card's merged record as the details view shows it.");
    show->add_option("CARD", showOptions->card, "Card name")->required();
    show->add_option("--db", showOptions->db, "Card database (default: the located one)")
        ->type_name("FILE")
        ->check(nonEmptyPath());
    addOutputOptions(*show, showOptions->output, true);
    show->footer(
        std::string(kFieldsHelp) +
        "\n--json prints {\"schema_version\", \"file\", \"cards\": [RECORD]}, the record "
        "with\nevery field (or the --fields) and \"from\": where each value came from.\n" +
        commandFooter("0 when the card was shown, 1 when the database has no such card",
                      "  quillmar-cli show 40-110-021\n"
                      "  quillmar-cli show 40-110-021 --json | jq '.cards[0].bandwidth'\n"));
    show->callback([showOptions] { showCard(*showOptions); });
}

}  // namespace quillmar::cli
