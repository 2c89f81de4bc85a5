// quillmar.exe: shows the switch driver's card database and the channels of
// its cards in the native dialog.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "driver/tamrix_binding.h"
#include "platform/win32_support.h"
#include "win32/win32_dialog_view.h"

namespace {

// The arguments after the program name, as UTF-8.
std::vector<std::string> arguments() {
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> result;
    for (int i = 1; argv && i < count; ++i) result.push_back(quillmar::win32::narrow(argv[i]));
    if (argv) LocalFree(argv);
    return result;
}

// Text for whoever started the program: its console when it has one (a
// windowed program has none of its own), otherwise a message box.
void tell(const std::string& text, bool error) {
    FILE* stream = error ? stderr : stdout;
    if (GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE) != nullptr) {
        std::fputs(text.c_str(), stream);
        std::fflush(stream);
        return;
    }
    MessageBoxW(nullptr, quillmar::win32::widen(text).c_str(), L"quillmar",
                MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    using quillmar::app::ProgramCommand;
    const ProgramCommand command = quillmar::app::parseCommandLine(arguments());
    switch (command.action) {
        case ProgramCommand::Action::Help:
            tell(quillmar::app::helpText("quillmar-cli shows the same database in a console.\n"),
                 false);
            return 0;
        case ProgramCommand::Action::Version:
            tell(quillmar::app::versionText(), false);
            return 0;
        case ProgramCommand::Action::UsageError:
            tell("quillmar: " + command.error + "\nTry 'quillmar --help'.\n", true);
            return 2;
        case ProgramCommand::Action::Run:
            break;
    }
    // Like the original, the program does not start without its driver, and
    // names the library it could not bind.
    quillmar::DriverBinding binding = quillmar::bindTamrixDriver();
    if (!binding.driver) {
        MessageBoxW(nullptr, quillmar::win32::widen(binding.error).c_str(), L"quillmar",
                    MB_OK | MB_ICONERROR);
        return 1;
    }
    quillmar::win32::Win32DialogView dialog(*binding.driver, instance);
    dialog.setStartupDatabase(command.database);
    return dialog.DoModal() == -1 ? 1 : 0;
}
