#include <CLI/CLI.hpp>

#include <iostream>
#include <nlohmann/json.hpp>

#include "cards/card_database_reader.h"
#include "cards/card_fields.h"
#include "cards/detail_texts.h"
#include "commands.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "resources/detail_edits.h"

namespace quillmar::cli {
namespace {

std::string locatedPath() {
    return LocateDefaultDatabase();
}

void listCards(const std::string& db) {
    CardListOwner owner;
    LoadCardIndex(owner, databaseOrDefault(db));
    std::string out;
    for (const CardEntry& entry : owner.cardList) out.append(entry.name).push_back('\n');
    std::cout << out << std::flush;
    std::cerr << owner.statusText << '\n';
}

nlohmann::json fieldJson(const CardField& field, const CCardRecord& record) {
    switch (field.kind) {
        case FieldKind::Text: {
            const std::string& text = record.*field.text;
            return text.empty() ? nlohmann::json() : nlohmann::json(text);
        }
        case FieldKind::Number: {
            const double value = record.*field.number;
            return isPresent(value) ? nlohmann::json(value) : nlohmann::json();
        }
        case FieldKind::Integer: {
            const int value = record.*field.integer;
            return value == -1 ? nlohmann::json() : nlohmann::json(value);
        }
    }
    return {};
}

void showCard(const std::string& card, const std::string& db, bool json) {
    const std::string file = databaseOrDefault(db);
    CardListOwner owner;
    LoadCardIndex(owner, file);
    if (owner.cardList.find(card) < 0 && !profile::load(file)->findSection(card)) {
        std::cerr << "quillmar-cli: no card " << card << " in " << toNativePath(file) << '\n';
        throw CLI::RuntimeError(1);
    }
    CCardRecord record;
    FieldSources sources{};
    LoadMergedCard(file, card, record, &sources);

    if (json) {
        nlohmann::ordered_json object;
        object["card"] = card;
        nlohmann::ordered_json from;
        for (std::size_t i = 0; i < kCardFields.size(); ++i) {
            object[std::string(kCardFields[i].profileKey)] = fieldJson(kCardFields[i], record);
            const FieldSource source = sources[i];
            from[std::string(kCardFields[i].profileKey)] =
                source == FieldSource::Own      ? nlohmann::ordered_json("own")
                : source == FieldSource::SameAs ? nlohmann::ordered_json("same_as")
                                                : nlohmann::ordered_json();
        }
        object["from"] = from;
        std::cout << object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        return;
    }
    // The dialog's labels, in its tab order.
    const DetailTexts texts = formatDetailTexts(card, record);
    for (const res::DetailEditSpec& edit : res::kDetailEdits) {
        std::cout << res::labelOf(edit.id) << '\t' << texts[edit.field] << '\n';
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
