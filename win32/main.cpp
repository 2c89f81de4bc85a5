// quillmar.exe: shows the switch driver's card database and the channels of
// its cards in the native dialog.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "driver/tamrix_binding.h"
#include "platform/program_arguments.h"
#include "platform/win32_support.h"
#include "win32/win32_dialog_view.h"

namespace {

// Text for whoever started the program: its console when it has one (a windowed
// program has none of its own), otherwise a message box.
int tell(const quillmar::app::ProgramAnswer& answer) {
    FILE* stream = answer.error ? stderr : stdout;
    if (GetStdHandle(answer.error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE) != nullptr) {
        std::fputs(answer.text.c_str(), stream);
        std::fflush(stream);
    } else {
        MessageBoxW(nullptr, quillmar::win32::widen(answer.text).c_str(), L"quillmar",
                    MB_OK | (answer.error ? MB_ICONERROR : MB_ICONINFORMATION));
    }
    return answer.exitStatus;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    quillmar::markProgramRunning();
    std::vector<std::string> arguments = quillmar::utf8Arguments(__argc, __argv);
    if (!arguments.empty()) arguments.erase(arguments.begin());  // the program's name
    const quillmar::app::ProgramCommand command = quillmar::app::parseCommandLine(arguments);
    if (const auto answer = quillmar::app::answerWithoutWindow(
            command, "quillmar-cli shows the same database in a console.\n"))
        return tell(*answer);
    // Like the original, the program does not start without its driver, and
    // names the library it could not bind: in a box, since that is what the
    // program shows instead of its window, and on the console when it has one.
    quillmar::DriverBinding binding = quillmar::bindTamrixDriver();
    if (!binding.driver) {
        const quillmar::app::ProgramAnswer answer =
            quillmar::app::missingDriverAnswer(binding.error);
        if (GetStdHandle(STD_ERROR_HANDLE) != nullptr) {
            std::fputs(answer.text.c_str(), stderr);
            std::fflush(stderr);
        }
        MessageBoxW(nullptr, quillmar::win32::widen(binding.error).c_str(), L"quillmar",
                    MB_OK | MB_ICONERROR);
        return answer.exitStatus;
    }
    quillmar::win32::Win32DialogView dialog(*binding.driver, instance);
    dialog.setStartupDatabase(command.database);
    dialog.setDriverFile(binding.file);
    return dialog.DoModal() == -1 ? 1 : 0;
}
