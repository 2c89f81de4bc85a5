#include <CLI/CLI.hpp>

#include <iostream>

#include "card_json.h"
#include "cards/card_database_reader.h"
#include "cards/detail_texts.h"
#include "commands.h"
#include "platform/paths.h"
#include "platform/profile_store.h"

namespace quillmar::cli {
namespace {

std::string locatedPath() {
    return LocateDefaultDatabase();
}

void listCards(const std::string& db) {
    CardListOwner owner;
    LoadCardIndex(owner, databaseOrDefault(db));
    // Written in blocks: one string of every name would cost more than the names.
    std::string out;
    out.reserve(64 * 1024);
    for (const CardEntry& entry : owner.cardList) {
        out.append(entry.name).push_back('\n');
        if (out.size() >= 60 * 1024) {
            std::cout << out;
            out.clear();
        }
    }
    std::cout << out << std::flush;
    std::cerr << owner.statusText << '\n';
}

void showCard(const std::string& typed, const std::string& db, bool json) {
    const std::string file = databaseOrDefault(db);
    CardListOwner owner;
    LoadCardIndex(owner, file);
    const int position = owner.cardList.find(typed);
    if (position < 0 && !owner.profile.document(file)->findSection(typed)) {
        std::cerr << "quillmar-cli: no card " << typed << " in " << toNativePath(file) << '\n';
        throw CLI::RuntimeError(1);
    }
    // The details view names the card by its list entry, as the index spells it.
    const std::string card = position >= 0 ? owner.cardList.at(position).name : typed;
    CCardRecord record;
    FieldSources sources{};
    LoadMergedCard(owner.profile, file, card, record, &sources);

    if (json) {
        std::cout << dumpJson(cardJson(card, record, sources)) << '\n';
        return;
    }
    const DetailTexts texts = formatDetailTexts(card, record);
    for (const DetailField& field : kDetailFieldsInTabOrder) {
        std::cout << field.label << '\t' << texts.text(field.controlId) << '\n';
    }
}

}  // namespace

std::string databaseOrDefault(const std::string& db) {
    return db.empty() ? locatedPath() : db;
}

void addCardCommands(CLI::App& app) {
    auto* locate = app.add_subcommand(
        "locate", "Print the default database path (Windows form), then the native path.");
    locate->callback([] {
        const std::string path = locatedPath();
        std::cout << path << '\n' << toNativePath(path) << '\n';
    });

    static std::string listDb;
    auto* list = app.add_subcommand("list", "Print the card names of the index in list order.");
    list->add_option("--db", listDb, "Card database (default: the located one)");
    list->callback([] { listCards(listDb); });

    static std::string showCardName, showDb;
    static bool showJson = false;
    auto* show =
        app.add_subcommand("show", "Print a card's merged record as the details view shows it.");
    show->add_option("CARD", showCardName, "Card name")->required();
    show->add_option("--db", showDb, "Card database (default: the located one)");
    show->add_flag("--json", showJson, "Print JSON in the record's units (MHz, ms)");
    show->callback([] { showCard(showCardName, showDb, showJson); });
}

}  // namespace quillmar::cli
