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

int tell(const quillmar::app::ProgramAnswer& answer) {
    std::fputs(answer.text.c_str(), answer.error ? stderr : stdout);
    return answer.exitStatus;
}

}  // namespace

int main(int argc, char** argv) {
    using quillmar::app::ProgramCommand;
    // --help and --version are answered before Qt starts: they need no display.
    // A usage error waits until Qt has taken its own options (-platform ...).
    ProgramCommand command = quillmar::app::parseCommandLine(argumentsOf(argc, argv));
    if (command.action != ProgramCommand::Action::UsageError) {
        if (const auto answer =
                quillmar::app::answerWithoutWindow(command, quillmar::ui::kHelpNotes))
            return tell(*answer);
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
    if (const auto answer = quillmar::app::answerWithoutWindow(command, quillmar::ui::kHelpNotes))
        return tell(*answer);
    quillmar::DriverBinding binding = quillmar::bindTamrixDriver();
    if (!binding.driver) return tell(quillmar::app::missingDriverAnswer(binding.error));
    app.InitInstance(*binding.driver, command.database);
    return 0;
}
