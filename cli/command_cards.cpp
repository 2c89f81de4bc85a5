#include <CLI/CLI.hpp>

#include <iostream>

#include "card_json.h"
#include "cards/card_database_reader.h"
#include "cards/detail_texts.h"
#include "commands.h"
#include "platform/paths.h"
#include "platform/profile_store.h"
#include "platform/text_encoding.h"
#include "resources/detail_edits.h"

namespace quillmar::cli {
namespace {

std::string locatedPath() {
    return LocateDefaultDatabase();
}

void listCards(const std::string& db) {
    CardListOwner owner;
    LoadCardIndex(owner, databaseOrDefault(db));
    // Written in blocks: one string of every name would cost more than the names.
    constexpr std::size_t kBlock = std::size_t{64} << 10;
    std::string out;
    out.reserve(kBlock);
    for (const CardEntry& entry : owner.cardList) {
        out.append(displayText(entry.name)).push_back('\n');
        if (out.size() >= kBlock - 1024) {
            std::cout << out;
            out.clear();
        }
    }
    std::cout << out << std::flush;
    std::cerr << owner.statusText << '\n';
}

void showCard(const std::string& cardArgument, const std::string& db, bool json) {
    const std::string file = databaseOrDefault(db);
    CardListOwner owner;
    LoadCardIndex(owner, file);
    const int position = findCard(owner.cardList, cardArgument);
    // The details view names the card by its list entry, as the index spells it.
    const std::string card = position >= 0 ? owner.cardList.at(position).name : cardArgument;
    if (position < 0 && !owner.profile.document(file)->findSection(card)) {
        std::cerr << "quillmar-cli: no card " << displayText(card) << " in " << toNativePath(file)
                  << '\n';
        throw CLI::RuntimeError(1);
    }
    CCardRecord record;
    FieldSources sources{};
    LoadMergedCard(owner.profile, file, card, record, &sources);

    if (json) {
        std::cout << dumpJson(cardJson(card, record, sources)) << '\n';
        return;
    }
    // The dialog's labels, in its tab order.
    const DetailTexts texts = formatDetailTexts(card, record);
    for (const res::DetailEditSpec& edit : res::kDetailEdits) {
        std::cout << res::labelOf(edit.id) << '\t' << displayText(texts[edit.field]) << '\n';
    }
}

}  // namespace

std::string databaseOrDefault(const std::string& db) {
    return db.empty() ? locatedPath() : db;
}

int findCard(const CardList& list, const std::string& name) {
    const int position = list.find(name);
    if (position >= 0) return position;
    for (int i = 0; i < list.size(); ++i) {
        if (displayText(list.at(i).name) == name) return i;
    }
    return -1;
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
