#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/program_arguments.h"
#include "platform/win32_support.h"

namespace quillmar {

const char* const kSystemName = "Windows";

std::vector<std::string> utf8Arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) arguments.push_back(win32::narrow(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

void useUtf8Console() {
    ::SetConsoleOutputCP(CP_UTF8);
}

void markProgramRunning() {
    // The installers look for this name (cmake/packaging-windows.cmake); the
    // handle is the process's until it ends, when Windows closes it.
    static const HANDLE mark = ::CreateMutexW(
        nullptr, FALSE,
        win32::kProgramBits == 64 ? L"quillmar-running-win64" : L"quillmar-running-win32");
    (void)mark;
}

}  // namespace quillmar
