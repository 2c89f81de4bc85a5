// quillmar-cli convert IN OUT: a card database to a card table or back, or
// either form to itself, through the same operations the dialog uses.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cards/card_database_reader.h"
#include "cards/card_database_writer.h"
#include "cards/card_table.h"
#include "commands.h"
#include "platform/ascii.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"

namespace quillmar::cli {
namespace {

enum class CardFileForm { Unknown, Database, Table };

// Chosen by the extension, in any letter case, as the file dialogs match them.
CardFileForm formOf(const std::string& path) {
    const std::string native = toNativePath(path);
    const auto dot = native.rfind('.');
    if (dot == std::string::npos || native.find('/', dot) != std::string::npos) {
        return CardFileForm::Unknown;
    }
    const std::string extension = lowerAscii(native.substr(dot + 1));
    if (extension == "ini") return CardFileForm::Database;
    if (extension == "csv") return CardFileForm::Table;
    return CardFileForm::Unknown;
}

// The cards at list positions first to last - 1, each from its own section
// into its own record, in the order of their sections in the file.
void loadCards(ProfileStore& profile, const std::string& file, CardList& list, std::size_t first,
               std::size_t last) {
    const ProfileStore::Operation operation(profile);
    for (const int i :
         cardsInFileOrder(profile, file, list, static_cast<int>(first), static_cast<int>(last))) {
        CardEntry& entry = list.at(i);
        auto record = std::make_unique<CCardRecord>();
        ResetRecord(*record);
        LoadCardSection(profile, file, entry.name, *record);
        entry.record = std::move(record);
    }
}

// Each card's own section into its own record, not merged, so that a card
// keeps naming its same-as card instead of holding that card's values. A
// large database is read in two halves of the list at once, the second by a
// store of its own that shares the first one's parse; each card is touched
// by one thread only.
void loadDatabase(CardListOwner& owner, const std::string& file) {
    const ProfileStore::Operation operation(owner.profile);
    LoadCardIndex(owner, file);
    readInTwoHalves(owner.profile, file, static_cast<std::size_t>(owner.cardList.size()),
                    [&](ProfileStore& profile, std::size_t first, std::size_t last) {
                        loadCards(profile, file, owner.cardList, first, last);
                    });
}

void convert(const std::string& in, const std::string& out) {
    // The loaders read a missing file as empty; converting one is a mistake.
    if (const std::string error = unreadableFileReason(toNativePath(in)); !error.empty()) {
        std::cerr << "quillmar-cli: " << error << '\n';
        throw CLI::RuntimeError(1);
    }

    CardListOwner owner;
    if (formOf(in) == CardFileForm::Database) {
        loadDatabase(owner, in);
    } else {
        LoadCardTable(owner, in);
    }

    const bool toDatabase = formOf(out) == CardFileForm::Database;
    // A database save of no cards writes nothing, which would leave OUT as it was.
    if (toDatabase && owner.cardList.empty()) {
        std::cerr << "quillmar-cli: " << in << " holds no cards; " << out << " is not written\n";
        throw CLI::RuntimeError(1);
    }
    // One operation: the warnings read back the database just written, as
    // the save left it in the store.
    const ProfileStore::Operation operation(owner.profile);
    std::vector<CardWarning> warnings;
    const FileResult result =
        toDatabase ? SaveCardDatabase(owner, out, &warnings) : SaveCardTable(owner.cardList, out);
    // A list the save refuses or fails to write gets the save's error alone.
    if (!result.ok) {
        std::cerr << "quillmar-cli: " << result.error << '\n';
        throw CLI::RuntimeError(1);
    }
    if (!toDatabase) warnings = cardTableLimits(owner.cardList);
    for (const CardWarning& warning : warnings) {
        std::cerr << "quillmar-cli: warning: card \"" << displayText(warning.card)
                  << "\": " << displayText(warning.problem) << '\n';
    }
    std::cerr << owner.cardList.size() << " cards written\n";
}

}  // namespace

void addConvertCommand(CLI::App& app) {
    const CLI::Validator cardFile(
        [](std::string& path) -> std::string {
            return formOf(path) == CardFileForm::Unknown ? "must end in .ini or .csv" : "";
        },
        "FILE(.ini|.csv)", "card file");

    static std::string in, out;
    auto* command = app.add_subcommand(
        "convert",
        "Convert between a card database (.ini) and a card table (.csv), chosen by extension.");
    command->add_option("IN", in, "Card database or card table to read")
        ->required()
        ->check(cardFile);
    command->add_option("OUT", out, "Card database or card table to write")
        ->required()
        ->check(cardFile);
    command->callback([] { convert(in, out); });
}

}  // namespace quillmar::cli
