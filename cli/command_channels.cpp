// quillmar-cli channels CARD, export CARD OUT: the channel list the dialog
// shows after selecting a card, and the file Export List writes from it.
#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <vector>

#include "card_json.h"
#include "cards/card_database_reader.h"
#include "commands.h"
#include "database.h"
#include "driver/channel_export.h"
#include "driver/channel_names.h"
#include "driver/tamrix_binding.h"
#include "failure.h"
#include "output.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/profile_store.h"
#include "platform/text_encoding.h"
#include "record_output.h"

namespace quillmar::cli {
namespace {

struct ChannelsOptions {
    std::string card;
    std::string out;
    std::string db;
    OutputOptions output;
};

// Passes every call on and notes which entries of the channel list will be
// the driver's failures rather than names: the dialog lists both, the
// command prints only the names.
class NotingDriver : public SwitchDriver {
public:
    explicit NotingDriver(SwitchDriver& driver) : m_driver(driver) {}

    DriverStatus initWithOptions(const std::string& resourceName, bool idQuery, bool reset,
                                 const std::string& optionString, DriverSession& session) override {
        const DriverStatus status =
            m_driver.initWithOptions(resourceName, idQuery, reset, optionString, session);
        // A failed open lists "Err <status>" and the driver's text.
        if (status != 0) entryIsName.insert(entryIsName.end(), {false, false});
        return status;
    }
    DriverStatus getAttributeViInt32(DriverSession session, const char* channelName,
                                     std::uint32_t attributeId, std::int32_t& value) override {
        return m_driver.getAttributeViInt32(session, channelName, attributeId, value);
    }
    DriverStatus getChannelName(DriverSession session, std::int32_t index, std::int32_t bufferSize,
                                char* name) override {
        const DriverStatus status = m_driver.getChannelName(session, index, bufferSize, name);
        entryIsName.push_back(status == 0);
        return status;
    }
    DriverStatus errorMessage(DriverSession session, DriverStatus status, char* message) override {
        return m_driver.errorMessage(session, status, message);
    }
    DriverStatus close(DriverSession session) override { return m_driver.close(session); }

    std::vector<bool> entryIsName;  // per channel-list entry, in order

private:
    SwitchDriver& m_driver;
};

// Like the program, the tool cannot work without its driver library.
std::unique_ptr<SwitchDriver> bindDriver() {
    DriverBinding binding = bindTamrixDriver();
    if (!binding.driver) fail(kExitTrouble, std::string(kDriverLibraryName), binding.error);
    return std::move(binding.driver);
}

// The card as the card list holds it. Without --db the name is taken as
// given: the channel list depends on nothing else. `shownDatabase` receives
// the database as messages name it, when there is one.
std::string selectedCard(const ChannelsOptions& options, std::string* shownDatabase = nullptr) {
    if (options.db.empty()) return options.card;
    const Database database = databaseFromOption(options.db);
    if (shownDatabase) *shownDatabase = database.shown;
    CardListOwner owner;
    const ProfileStore::Operation operation(owner.profile);
    requireCardDatabase(owner.profile, database);
    LoadCardIndex(owner, database.path);
    const int position = findCard(owner.cardList, options.card);
    if (position < 0) {
        throw Failure(kExitNotFound, database.shown + ": no card " + options.card +
                                         nearestCardHint(owner.cardList, options.card));
    }
    return owner.cardList.at(position).name;
}

struct ChannelList {
    std::vector<std::string> entries;  // as the dialog lists them, failures included
    std::vector<bool> isName;
    bool failed = false;
};

// Lists the card's channels; each error dialog's text goes to stderr as a
// line naming the card.
ChannelList listChannels(const std::string& card) {
    // Trouble, not a driver failure: the name would ask about another card.
    if (const std::string problem = optionStringProblem(card); !problem.empty()) {
        fail(kExitTrouble, oneLine(displayText(card)), problem);
    }
    const std::unique_ptr<SwitchDriver> driver = bindDriver();
    NotingDriver noting(*driver);
    CollectingErrorSink errors;
    ChannelList list;
    ListChannelNames(noting, card, list.entries, errors);
    list.isName = std::move(noting.entryIsName);
    list.isName.resize(list.entries.size(), false);
    for (const std::string& text : errors.texts) {
        errorLine(std::string(kProgramName) + ": " + oneLine(displayText(card)) + ": " +
                  oneLine(displayText(text)));
    }
    list.failed = !errors.texts.empty();
    return list;
}

void printChannels(const ChannelsOptions& options) {
    const Format format = options.output.chosen("channels");
    std::string database;
    const std::string card = selectedCard(options, &database);
    const ChannelList list = listChannels(card);
    if (format == Format::Json) {
        // No file is read without --db: "file" is null then.
        const nlohmann::ordered_json file = options.db.empty()
                                                ? nlohmann::ordered_json()
                                                : nlohmann::ordered_json(displayText(database));
        JsonArrayWriter names(jsonObjectOpening("file", dumpJson(file, -1)) + ",\"card\":" +
                                  dumpJson(displayText(card), -1) + ",\"channels\":[",
                              "]}");
        for (std::size_t i = 0; i < list.entries.size(); ++i) {
            if (list.isName[i]) names.add(dumpJson(displayText(list.entries[i]), -1));
        }
        names.finish();
    } else {
        for (std::size_t i = 0; i < list.entries.size(); ++i) {
            if (list.isName[i]) out().line(displayText(list.entries[i]));
        }
    }
    if (list.failed) throw Failure(kExitNotFound, "");
}

void exportChannels(const ChannelsOptions& options) {
    const std::string card = selectedCard(options);
    // The channel list would replace the database the card was found in.
    if (!options.db.empty() &&
        sameFile(toNativePath(databaseFromOption(options.db).path), options.out)) {
        fail(kExitTrouble, options.out, "is the database --db reads; not written");
    }
    const ChannelList list = listChannels(card);
    if (list.entries.empty()) {
        // Export List does nothing then; a script should not take that for a file.
        throw Failure(kExitNotFound, options.out + ": the driver lists no channels for " +
                                         displayText(card) + "; nothing written");
    }
    // The file holds the dialog's list, the driver's failures among it.
    if (const FileResult exported = ExportChannelList(options.out, card, list.entries); !exported) {
        failedWrite(options.out, exported, {options.out});
    }
    if (list.failed) throw Failure(kExitNotFound, "");
}

}  // namespace

void addChannelCommands(CLI::App& app) {
    auto channelsOptions = std::make_shared<ChannelsOptions>();
    auto* channels = app.add_subcommand(
        "channels", "Print the channel names the driver lists after selecting CARD.");
    channels->add_option("CARD", channelsOptions->card, "Card name (the driver's model)")
        ->required();
    channels
        ->add_option("--db", channelsOptions->db,
                     "Card database whose index must hold CARD (default: none needed)")
        ->type_name("FILE")
        ->check(nonEmptyPath());
    addOutputOptions(*channels, channelsOptions->output, false);
    channels->footer(
        "\nstdout holds only the names read; each driver failure is a line on stderr,\n"
        "\"quillmar-cli: CARD: Status <hex> - <driver's text>\".\n"
        "--json prints {\"schema_version\", \"file\", \"card\", \"channels\": [NAME]}; \"file\" "
        "is the\n--db database, null without one.\n" +
        commandFooter("0 when every name was read, 1 when the driver failed (or, with --db, "
                      "the\nindex does not list CARD)",
                      "  quillmar-cli channels 40-110-021\n"
                      "  quillmar-cli channels 40-110-021 --db tamrix.ini --json\n",
                      false));
    channels->callback([channelsOptions] { printChannels(*channelsOptions); });

    auto exportOptions = std::make_shared<ChannelsOptions>();
    auto* exportCommand = app.add_subcommand(
        "export", "Write OUT as Export List does after selecting CARD (exit 1 on a driver error).");
    exportCommand->add_option("CARD", exportOptions->card, "Card name (the driver's model)")
        ->required();
    exportCommand->add_option("OUT", exportOptions->out, "File to write")
        ->required()
        ->check(nonEmptyPath());
    exportCommand
        ->add_option("--db", exportOptions->db,
                     "Card database whose index must hold CARD (default: none needed)")
        ->type_name("FILE")
        ->check(nonEmptyPath());
    exportCommand->footer(
        "\nOUT holds the card name, then the list as the dialog shows it (a driver's\n"
        "failure lines included), each line ended by CR LF; it is replaced whole.\n" +
        commandFooter("0 when OUT was written from a clean list, 1 when the driver failed or "
                      "listed\nno channels",
                      "  quillmar-cli export 40-110-021 40-110-021.csv\n", false));
    exportCommand->callback([exportOptions] { exportChannels(*exportOptions); });
}

}  // namespace quillmar::cli
