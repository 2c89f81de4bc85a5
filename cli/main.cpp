// quillmar-cli: the card database of the tamrix switch driver, for scripts.
#include <CLI/CLI.hpp>

#include <iostream>

#include "commands.h"
#include "quillmar/version.h"

int main(int argc, char** argv) {
    CLI::App app{
        "Shows, searches, compares and converts the card database of the tamrix switch driver.",
        "quillmar-cli"};
    app.require_subcommand(1, 1);
    app.set_version_flag("--version", std::string("quillmar-cli ") + QUILLMAR_VERSION,
                         "Print the version and exit");
    // Every subcommand's options in one text: the manual page is made of it.
    app.set_help_all_flag("--help-all", "Print the help of every subcommand and exit");
    app.failure_message(CLI::FailureMessage::help);

    quillmar::cli::addCardCommands(app);
    quillmar::cli::addConvertCommand(app);
    quillmar::cli::addChannelCommands(app);
    quillmar::cli::addCheckCommand(app);
    quillmar::cli::addFindCommand(app);
    quillmar::cli::addDiffCommand(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::RuntimeError& e) {
        return e.get_exit_code();  // a command's own failure, already reported
    } catch (const CLI::ParseError& e) {
        app.exit(e);  // prints the message and the usage to stderr
        return 2;
    }
    return 0;
}
