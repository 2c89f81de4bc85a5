// quillmar-cli: the card database of the tamrix switch driver, for scripts.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "commands.h"
#include "driver/tamrix_binding.h"
#include "platform/program_arguments.h"
#include "quillmar/version.h"

namespace {

int run(int argc, char** argv) {
    CLI::App app{
        "Shows, searches, compares and converts the card database of the tamrix switch driver.",
        "quillmar-cli"};
    app.require_subcommand(1, 1);
    // The second line names the driver library the channel commands would bind.
    app.set_version_flag(
        "--version",
        [] {
            const quillmar::DriverBinding driver = quillmar::bindTamrixDriver();
            return std::string("quillmar-cli ") + QUILLMAR_VERSION + "\ndriver library: " +
                   (driver.driver ? driver.file : "none (" + driver.error + ")");
        },
        "Print the version and the driver library, and exit");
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

}  // namespace

int main(int argc, char** argv) {
    quillmar::useUtf8Console();
    std::vector<std::string> arguments = quillmar::utf8Arguments(argc, argv);
    std::vector<char*> utf8Argv;
    utf8Argv.reserve(arguments.size());
    for (std::string& argument : arguments) utf8Argv.push_back(argument.data());
    // Anything a command did not expect (memory running out among it) ends the
    // run with a message and status 1 rather than an abort.
    try {
        return run(static_cast<int>(utf8Argv.size()), utf8Argv.data());
    } catch (const std::exception& e) {
        std::fputs("quillmar-cli: ", stderr);
        std::fputs(e.what(), stderr);
        std::fputs("\n", stderr);
        return 1;
    }
}
