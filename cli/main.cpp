// quillmar-cli: the card database of the tamrix switch driver, for scripts.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "driver/tamrix_binding.h"
#include "failure.h"
#include "nearest.h"
#include "output.h"
#include "platform/program_arguments.h"
#include "quillmar/version.h"

namespace quillmar::cli {
namespace {

std::vector<std::string> commandNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands({})) names.push_back(command->get_name());
    return names;
}

std::vector<std::string> optionNames(const CLI::App& command) {
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options()) {
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    }
    return names;
}

// The parser's failure in the tool's own words, told from the parse itself
// (the words left over, the option missing or given twice) by the kind of
// failure, not from CLI11's English, which may change with its version. A
// failure of another kind keeps CLI11's message; tests/cli checks every
// failure the tool words itself.
std::string describe(const CLI::ParseError& error, const CLI::App& app, const CLI::App& command) {
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        // The first word left over, as the parser names it first.
        const std::vector<std::string> extras = app.remaining(true);
        if (!extras.empty()) {
            const std::string& word = extras.front();
            if (word.rfind('-', 0) == 0) {
                const std::string name = word.substr(0, word.find('='));
                return "unknown option '" + name + "'" +
                       didYouMean(nearestName(name, optionNames(command)));
            }
            return "unexpected argument '" + word + "'";
        }
    } else if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        if (app.get_subcommands().empty()) return "missing command";
        for (const CLI::Option* option : command.get_options()) {
            if (option->get_required() && option->count() == 0) {
                return "missing " + option->get_name();
            }
        }
    } else if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        // The option the failure is about is the one it begins with.
        const std::string_view message = error.what();
        for (const CLI::Option* option : command.get_options()) {
            const std::string name = option->get_name();
            if (name.empty() || message.substr(0, name.size() + 1) != name + ":") continue;
            const auto most =
                static_cast<std::size_t>(std::max(option->get_items_expected_max(), 1));
            if (option->count() > most) return name + " given more than once";
            return name + " needs a value (" + option->get_type_name() + ")";
        }
    }
    return error.what();
}

// The subcommand the arguments name (the first word that is no option), or
// a usage Failure for a word that names none.
std::string commandOf(const CLI::App& app, int argc, char** argv) {
    std::string unknownOption;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word.rfind('-', 0) == 0) {
            if (word != "-h" && unknownOption.empty()) {
                const std::vector<std::string> options = optionNames(app);
                const std::string name = word.substr(0, word.find('='));
                if (std::find(options.begin(), options.end(), name) == options.end()) {
                    unknownOption = name;
                }
            }
            continue;
        }
        const std::vector<std::string> names = commandNames(app);
        if (std::find(names.begin(), names.end(), word) != names.end()) return word;
        usageError("", "unknown command '" + word + "'" + didYouMean(nearestName(word, names)));
    }
    if (!unknownOption.empty()) {
        usageError("", "unknown option '" + unknownOption + "'" +
                           didYouMean(nearestName(unknownOption, optionNames(app))));
    }
    return {};
}

int run(int argc, char** argv) {
    CLI::App app{
        "Shows, searches, compares and converts the card database of the tamrix switch driver.",
        kProgramName};
    app.require_subcommand(1, 1);
    // The second line names the driver library the channel commands would bind,
    // then come the libraries of the other width it passed over, and last the
    // build's width, which decides the libraries it can load.
    app.set_version_flag(
        "--version",
        [] {
            const DriverBinding driver = bindTamrixDriver();
            std::string text = std::string(kProgramName) + " " + QUILLMAR_VERSION +
                               "\ndriver library: " +
                               (driver.driver ? driver.file : "none (" + driver.error + ")");
            for (const std::string& library : driver.passedOver) {
                text += "\npassed over: " + library;
            }
            return text + "\nbuild: " + std::to_string(sizeof(void*) * 8) + "-bit " + kSystemName;
        },
        "Print the version and the driver library, and exit");
    app.set_help_all_flag("--help-all", "Print the help of every command and exit");
    app.footer(programFooter());

    addCardCommands(app);
    addConvertCommand(app);
    addChannelCommands(app);
    addCheckCommand(app);
    addFindCommand(app);
    addDiffCommand(app);
    addFitCommand(app);

    // --help-all: the program's help, then every command's in full, its
    // exit status and examples among it: the manual page is made of it.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) != "--help-all") continue;
        out().write(app.help());
        for (const CLI::App* command : app.get_subcommands({})) {
            out().write("\n");
            out().write(command->help(kProgramName));
        }
        out().finish();
        return kExitSuccess;
    }
    const std::string command = commandOf(app, argc, argv);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // Through out(), so that help written to a full disk fails as loudly as data.
        out().write(command.empty() ? app.help() : app.get_subcommand(command)->help(kProgramName));
    } catch (const CLI::CallForVersion&) {
        out().line(app.version());
    } catch (const CLI::ParseError& e) {
        const CLI::App& concerned = command.empty() ? app : *app.get_subcommand(command);
        usageError(command, describe(e, app, concerned));
    }
    out().finish();
    flushErrorLines();
    return kExitSuccess;
}

}  // namespace
}  // namespace quillmar::cli

int main(int argc, char** argv) {
    using namespace quillmar::cli;
    quillmar::useUtf8Console();
    quillmar::markProgramRunning();
    std::vector<std::string> arguments = quillmar::utf8Arguments(argc, argv);
    std::vector<char*> utf8Argv;
    utf8Argv.reserve(arguments.size());
    for (std::string& argument : arguments) utf8Argv.push_back(argument.data());
    try {
        return run(static_cast<int>(utf8Argv.size()), utf8Argv.data());
    } catch (const Failure& failure) {
        const int status = failure.status();
        // What was printed before the failure still goes out, and may fail itself.
        try {
            out().finish();
        } catch (const Failure& late) {
            dropErrorLines();
            writeFailureLine(late.message());
            return kExitTrouble;
        }
        if (status == kExitTrouble) dropErrorLines();
        if (!failure.message().empty()) {
            writeFailureLine(failure.message());
        } else {
            flushErrorLines();
        }
        return status;
    } catch (const std::bad_alloc&) {
        dropErrorLines();
        // As the dialog says it, of the file being read when there is one.
        const std::string& file = lastFileRead();
        writeFailureLine((file.empty() ? std::string() : oneLine(file) + ": ") +
                         kOutOfMemoryReason);
        return kExitTrouble;
    } catch (const std::exception& e) {
        dropErrorLines();
        // Anything a command did not expect (memory running out among it) is
        // trouble with a message rather than an abort.
        writeFailureLine(e.what());
        return kExitTrouble;
    }
}
