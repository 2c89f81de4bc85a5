// quillmar: shows the switch driver's card database and the channels of its cards.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "driver/tamrix_binding.h"
#include "ui/quillmar_app.h"

namespace {

std::vector<std::string> argumentsOf(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

}  // namespace

int main(int argc, char** argv) {
    using quillmar::app::ProgramCommand;
    // --help and --version are answered before Qt starts: they need no display.
    ProgramCommand command = quillmar::app::parseCommandLine(argumentsOf(argc, argv));
    if (command.action == ProgramCommand::Action::Help) {
        std::fputs(quillmar::app::helpText(quillmar::ui::kHelpNotes).c_str(), stdout);
        return 0;
    }
    if (command.action == ProgramCommand::Action::Version) {
        std::fputs(quillmar::app::versionText().c_str(), stdout);
        return 0;
    }

    const std::string display =
        quillmar::ui::missingDisplayMessage(std::getenv, argc > 0 ? argv[0] : "quillmar");
    if (!display.empty()) {
        std::fprintf(stderr, "%s\n", display.c_str());
        return 1;
    }

    quillmar::ui::CquillmarApp app(argc, argv);
    // Qt has taken its own options (-platform and the like) out of argv.
    command = quillmar::app::parseCommandLine(argumentsOf(argc, argv));
    if (command.action == ProgramCommand::Action::UsageError) {
        std::fprintf(stderr, "quillmar: %s\nTry 'quillmar --help'.\n", command.error.c_str());
        return 2;
    }
    // Like the original, the program does not start without its driver.
    quillmar::DriverBinding binding = quillmar::bindTamrixDriver();
    if (!binding.driver) {
        std::fprintf(stderr, "quillmar: %s\n", binding.error.c_str());
        return 1;
    }
    app.InitInstance(*binding.driver, command.database);
    return 0;
}
