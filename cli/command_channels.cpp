// quillmar-cli channels CARD, export CARD OUT: the channel list the dialog
// shows after selecting a card, and the file Export List writes from it.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cards/card_database_reader.h"
#include "commands.h"
#include "driver/channel_export.h"
#include "driver/channel_names.h"
#include "driver/tamrix_binding.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"

namespace quillmar::cli {
namespace {

struct ChannelsOptions {
    std::string card;
    std::string out;
    std::string db;
};

// Like the program, the tool cannot work without its driver library.
std::unique_ptr<SwitchDriver> bindDriver() {
    DriverBinding binding = bindTamrixDriver();
    if (!binding.driver) {
        std::cerr << "quillmar-cli: " << binding.error << '\n';
        throw CLI::RuntimeError(1);
    }
    return std::move(binding.driver);
}

// The card as the card list holds it. Without --db the name is taken as
// given: the channel list depends on nothing else.
std::string selectedCard(const ChannelsOptions& options) {
    if (options.db.empty()) return options.card;
    CardListOwner owner;
    LoadCardIndex(owner, options.db);
    const int position = findCard(owner.cardList, options.card);
    if (position < 0) {
        std::cerr << "quillmar-cli: no card " << options.card << " in " << toNativePath(options.db)
                  << '\n';
        throw CLI::RuntimeError(1);
    }
    return owner.cardList.at(position).name;
}

// Lists the card's channels; each error dialog's text goes to stderr.
// Returns whether the driver failed anywhere.
bool listChannels(const std::string& card, std::vector<std::string>& channels) {
    const std::unique_ptr<SwitchDriver> driver = bindDriver();
    CollectingErrorSink errors;
    ListChannelNames(*driver, card, channels, errors);
    for (const std::string& text : errors.texts) std::cerr << displayText(text) << '\n';
    return !errors.texts.empty();
}

void printChannels(const ChannelsOptions& options) {
    std::vector<std::string> channels;
    const bool failed = listChannels(selectedCard(options), channels);
    std::string out;
    for (const std::string& line : channels) out.append(displayText(line)).push_back('\n');
    std::cout << out << std::flush;
    if (failed) throw CLI::RuntimeError(1);
}

void exportChannels(const ChannelsOptions& options) {
    const std::string card = selectedCard(options);
    std::vector<std::string> channels;
    const bool failed = listChannels(card, channels);
    if (channels.empty()) {
        // Export List does nothing then; a script should not take that for a file.
        std::cerr << "quillmar-cli: the driver lists no channels for " << displayText(card)
                  << "; nothing written\n";
        throw CLI::RuntimeError(1);
    }
    if (const FileResult exported = ExportChannelList(options.out, card, channels); !exported) {
        std::cerr << "quillmar-cli: " << exported.error << '\n';
        throw CLI::RuntimeError(1);
    }
    if (failed) throw CLI::RuntimeError(1);
}

}  // namespace

void addChannelCommands(CLI::App& app) {
    auto channelsOptions = std::make_shared<ChannelsOptions>();
    auto* channels = app.add_subcommand(
        "channels",
        "Print the channel list the dialog shows after selecting CARD (exit 1 on a driver error).");
    channels->add_option("CARD", channelsOptions->card, "Card name (the driver's model)")
        ->required();
    channels->add_option("--db", channelsOptions->db,
                         "Card database whose index must hold CARD (default: none needed)");
    channels->callback([channelsOptions] { printChannels(*channelsOptions); });

    auto exportOptions = std::make_shared<ChannelsOptions>();
    auto* exportCommand = app.add_subcommand(
        "export", "Write OUT as Export List does after selecting CARD (exit 1 on a driver error).");
    exportCommand->add_option("CARD", exportOptions->card, "Card name (the driver's model)")
        ->required();
    exportCommand->add_option("OUT", exportOptions->out, "File to write")->required();
    exportCommand->add_option("--db", exportOptions->db,
                              "Card database whose index must hold CARD (default: none needed)");
    exportCommand->callback([exportOptions] { exportChannels(*exportOptions); });
}

}  // namespace quillmar::cli
