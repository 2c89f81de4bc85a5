/*
 * Starts the command-line program and the dialog program as separate processes and drives them
 * from outside, as a user would. Command lines go through run, which collects both output streams
 * and the exit code. The dialog is found by polling its process's windows, then read and operated
 * with window messages, and a DialogProgram owns the process from its constructor until close.
 * Text crosses the Windows API as wide strings and reaches the tests through narrow.
 */
#include "wine_driving.h"

#include <algorithm>
#include <sstream>

#include "platform/win32_support.h"
#include "resources/resource_ids.h"

namespace quillmar::testing {
namespace {

using win32::narrow;
using win32::widen;

// Takes CRLF and LF endings alike and keeps blank lines, while a final line end adds no extra
// entry: "a\r\n\r\nb\n" gives "a", "" and "b".
std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::istringstream stream(bytes);
    for (std::string text; std::getline(stream, text);) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        lines.push_back(text);
    }
    return lines;
}

std::string readToEnd(HANDLE pipe) {
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    // ReadFile fails once the last write handle to the pipe is closed, so the loop ends only if
    // this process has closed its own copy too.
    while (ReadFile(pipe, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
        bytes.append(buffer, read);
    }
    return bytes;
}

// Moves the pointer to the middle of `window` as a mouse does.
void pointAt(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    const int x = (rect.left + rect.right) / 2;
    const int y = (rect.top + rect.bottom) / 2;
    SetCursorPos(x, y);
    INPUT move{};
    move.type = INPUT_MOUSE;
    // Absolute mouse input runs from 0 to 65535 across the screen, whatever its size: on a screen
    // 1024 wide, x = 512 becomes 512 * 65535 / 1023 = 32799. The max keeps the divisor from being
    // zero.
    move.mi.dx = x * 65535 / std::max(GetSystemMetrics(SM_CXSCREEN) - 1, 1);
    move.mi.dy = y * 65535 / std::max(GetSystemMetrics(SM_CYSCREEN) - 1, 1);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &move, sizeof(move));
}

}  // namespace

// A path without a drive gets Z:, where Wine by default maps the Unix root: "/tmp/a" becomes
// "Z:\tmp\a", while "C:/a" only has its slashes turned.
std::string windowsPath(std::string path) {
    if (path.size() < 2 || path[1] != ':') path = "Z:" + path;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

// Nothing is escaped, so the argument must hold no quotes and not end in a backslash.
std::string inQuotes(const std::string& argument) {
    return "\"" + argument + "\"";
}

// Sends WM_GETTEXT itself because GetWindowTextW does not fetch the text of a control in another
// process. The buffer has one place more than the length for the terminator, which the resize then
// drops.
std::string windowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1,
                      L'\0');
    const LRESULT length =
        SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return narrow(text);
}

std::vector<std::string> listLines(HWND list) {
    std::vector<std::string> lines;
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring text(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1,
                          L'\0');
        const LRESULT length =
            SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        // A failed LB_GETTEXT returns LB_ERR, which is -1; clamped to 0, it gives an empty line
        // and the later entries keep their positions.
        text.resize(static_cast<std::size_t>(std::max<LRESULT>(length, 0)));
        lines.push_back(narrow(text));
    }
    return lines;
}

namespace {

// What findWindow looks for, and what it found.
struct WindowSearch {
    DWORD process;
    const wchar_t* className;
    // Null accepts any caption, as the search for a tooltip needs.
    const wchar_t* caption;
    HWND found;
};

// Returning FALSE ends the enumeration, so the first visible match is kept. Names are compared as
// cut to the buffers, so a class name over 63 characters or a caption over 255 never matches.
BOOL CALLBACK matchWindow(HWND window, LPARAM state) {
    auto& search = *reinterpret_cast<WindowSearch*>(state);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    if (owner == search.process && std::wstring(name) == search.className &&
        (!search.caption || std::wstring(text) == search.caption) && IsWindowVisible(window)) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND findWindow(DWORD process, const wchar_t* className, const wchar_t* caption) {
    WindowSearch search{process, className, caption, nullptr};
    EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

Output run(const std::string& commandLine) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    CreatePipe(&outRead, &outWrite, &inherit, 0);
    // Room for every stderr line, which is read only once stdout has ended.
    CreatePipe(&errRead, &errWrite, &inherit, 1 << 16);
    // The child is to inherit the write ends alone, so the read ends are taken out of inheritance
    // before it starts.
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets a modifiable copy.
    std::wstring line = widen(commandLine);
    Output output;
    const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    // Must come before the reads: while this process holds a write end, readToEnd would wait
    // forever, even after the child has exited.
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (!started) {
        ADD_FAILURE() << "cannot start " << commandLine;
        CloseHandle(outRead);
        CloseHandle(errRead);
        return output;
    }
    output.lines = linesOf(readToEnd(outRead));
    output.errorLines = linesOf(readToEnd(errRead));
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &output.exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(outRead);
    CloseHandle(errRead);
    return output;
}

bool underWineWithoutDisplay() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const bool wine = ntdll && GetProcAddress(ntdll, "wine_get_version");
    // With no buffer the call returns the size needed, terminator included, so 0 means that
    // DISPLAY is not set.
    return wine && GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0;
}

std::string tipShownOver(DWORD process, HWND control) {
    std::string tip;
    // A tip shows after the pointer has rested a moment; the pointer is moved
    // again now and then, as a hand does, in case a move went unseen.
    int moves = 0;
    waitFor([&] {
        // Moves on polls 0, 20, 40 and so on, leaving the pointer at rest in between so that the
        // tip can appear.
        if (moves++ % 20 == 0) pointAt(control);
        HWND shown = findWindow(process, L"tooltips_class32", nullptr);
        if (shown) tip = windowText(shown);
        return !tip.empty();
    });
    return tip;
}

DialogProgram::DialogProgram(const std::string& arguments) {
    std::wstring commandLine = widen(inQuotes(windowsPath(QUILLMAR_PROGRAM_PATH)) +
                                     (arguments.empty() ? "" : " " + arguments));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &m_program)) {
        ADD_FAILURE() << "cannot start quillmar.exe";
        return;
    }
    if (!waitFor([&] {
            m_window = findDialog(m_program.dwProcessId, L"Velmora");
            return m_window != nullptr;
        })) {
        ADD_FAILURE() << "the dialog never showed";
    }
}

DialogProgram::~DialogProgram() {
    if (m_program.hProcess) close();
}

bool DialogProgram::waitForCards() const {
    return waitFor([&] { return !windowText(control(res::kStatusField)).empty(); });
}

// LB_SETCURSEL does not notify the list's parent, so LBN_SELCHANGE is sent by hand. Error boxes
// that come up while it is handled are read and dismissed by the callback, and their texts are
// returned in order.
std::vector<std::string> DialogProgram::select(LRESULT index) {
    std::vector<std::string> errors;
    HWND list = control(res::kCardList);
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    sendAnswering(m_window, WM_COMMAND, MAKEWPARAM(res::kCardList, LBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(list), [&] {
                      if (HWND box = findDialog(m_program.dwProcessId, L"Error Message")) {
                          errors.push_back(windowText(GetDlgItem(box, res::kErrMessageEdit)));
                          SendMessageW(box, WM_COMMAND, IDOK, 0);
                      }
                  });
    return errors;
}

// Posts WM_CLOSE so as not to block on the dialog, then waits up to 60 seconds for the process to
// end. Clearing the handles makes a second call return 1 at once and leaves the destructor nothing
// to do.
DWORD DialogProgram::close() {
    if (!m_program.hProcess) return 1;
    if (m_window) PostMessageW(m_window, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(m_program.hProcess, 60000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(m_program.hProcess, &exitCode);
    CloseHandle(m_program.hProcess);
    CloseHandle(m_program.hThread);
    m_program = {};
    m_window = nullptr;
    return exitCode;
}

}  // namespace quillmar::testing
