/*
 * Turns the argument list into a ProgramCommand and builds, as plain strings, the texts the
 * program shows about itself and its database. parseCommandLine comes first; answerWithoutWindow
 * takes its result and gives either the text, stream and exit status to finish with, or nothing
 * when the window is to open. Nothing here prints or keeps state between calls, so the front end
 * decides where each text goes. The database messages put the path they are given into the text as
 * it stands, so a relative or Windows path goes through searchedPath first.
 */
#include "app/command_line.h"

#include <filesystem>
#include <system_error>

#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "quillmar/version.h"

namespace quillmar::app {

ProgramCommand parseCommandLine(const std::vector<std::string>& arguments) {
    ProgramCommand command;
    // A pass of its own lets help and version win over errors that stand before them: "--bogus -h"
    // gives Help, not a usage error. The earlier of the two wins when both are given.
    for (const std::string& argument : arguments) {
        if (argument == "--") break;
        if (argument == "--help" || argument == "-h") {
            command.action = ProgramCommand::Action::Help;
            return command;
        }
        if (argument == "--version" || argument == "-V") {
            command.action = ProgramCommand::Action::Version;
            return command;
        }
    }
    bool optionsEnded = false;
    std::vector<std::string> databases;
    for (const std::string& argument : arguments) {
        // Only the first "--" is dropped; a second one counts as a database name, as does "-h"
        // after it. A lone "-" has size 1 and is a name too.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            command.action = ProgramCommand::Action::UsageError;
            command.error = "unknown option " + argument;
            return command;
        } else {
            databases.push_back(argument);
        }
    }
    if (databases.size() > 1) {
        command.action = ProgramCommand::Action::UsageError;
        command.error = "one database at most, not " + std::to_string(databases.size());
    } else if (databases.size() == 1) {
        // An empty database in the command means the located one, so an empty argument is refused
        // here rather than quietly opening that one.
        if (databases.front().empty()) {
            command.action = ProgramCommand::Action::UsageError;
            command.error = "the database name is empty";
        } else {
            command.database = databases.front();
        }
    }
    return command;
}

std::string helpText(std::string_view notes) {
    const IviRootSetting& root = kIviRootSetting;
    return std::string(
               "Usage: quillmar [OPTION]... [DATABASE]\n"
               "Show the card database of the tamrix IVI switch driver: the cards it "
               "lists,\n"
               "the ratings of the selected card and the names of its channels.\n"
               "\n"
               "Without DATABASE, quillmar opens Drivers/tamrix/tamrix.ini below the IVI\n"
               "standard root directory. A DATABASE that does not exist loads no cards.\n"
               "\n"
               "Options:\n"
               "  -h, --help       print this help and exit\n"
               "  -V, --version    print the version and exit\n"
               "\n") +
           root.heading + ":\n  " + root.name +
           "  the IVI standard root directory (unset: " + root.unsetRoot + ")\n\n" +
           std::string(notes);
}

std::string versionText() {
    return std::string("quillmar ") + QUILLMAR_VERSION + "\n";
}

std::string aboutBuildText(std::string_view platform) {
    return std::string("Build ") + QUILLMAR_VERSION + ", " + std::string(platform);
}

std::optional<ProgramAnswer> answerWithoutWindow(const ProgramCommand& command,
                                                 std::string_view helpNotes) {
    switch (command.action) {
        case ProgramCommand::Action::Help:
            return ProgramAnswer{helpText(helpNotes), false, 0};
        case ProgramCommand::Action::Version:
            return ProgramAnswer{versionText(), false, 0};
        case ProgramCommand::Action::UsageError:
            return ProgramAnswer{"quillmar: " + command.error + "\nTry 'quillmar --help'.\n", true,
                                 2};
        case ProgramCommand::Action::Run:
            break;
    }
    // Only Run leaves the switch without an answer.
    return std::nullopt;
}

ProgramAnswer missingDriverAnswer(std::string_view error) {
    return ProgramAnswer{"quillmar: " + std::string(error) + "\n", true, 1};
}

std::string missingDatabaseMessage(const std::string& nativePath) {
    return "quillmar: no card database at " + nativePath + "; set " + kIviRootSetting.name +
           " to the IVI root that holds Drivers/tamrix/tamrix.ini, "
           "or name the database: quillmar DATABASE";
}

std::string unreadableDatabaseMessage(const std::string& nativePath) {
    const std::string reason = whyUnreadable(nativePath);
    if (reason.empty()) return {};
    // A file that is there needs no other IVI root, but what its reason says.
    if (statRegularFile(nativePath)) return "quillmar: cannot read " + nativePath + ": " + reason;
    // The reason is dropped here, since the user needs a path that leads to a database.
    return missingDatabaseMessage(nativePath);
}

std::string searchedPath(const std::string& file) {
    const std::filesystem::path native(toNativePath(file));
    std::error_code error;
    // The overload with an error code does not throw; on failure the native path is returned as it
    // is.
    const std::filesystem::path absolute = std::filesystem::absolute(native, error);
    // Normalising works on the text alone, so the file need not exist and links are not followed:
    // "/a/b/../c.ini" becomes "/a/c.ini".
    return (error ? native : absolute.lexically_normal()).string();
}

}  // namespace quillmar::app
