// Driving Windows programs from a test program as a person would, by window
// messages, and running console programs to their end: what the tests of the
// native dialog share. Everything waits by polling with a deadline: a first
// start of a Wine prefix and a busy machine vary by seconds.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace quillmar::testing {

inline constexpr auto kPatience = std::chrono::seconds(60);

// Polls `ready` every 100 ms until it holds or the deadline passes.
template <typename Ready>
bool waitFor(Ready ready) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Sleep(100);
    }
    return true;
}

// A path the build names in the host's form, as a Windows program opens it:
// Wine shows the host's root as drive Z:.
std::string windowsPath(std::string path);
std::string inQuotes(const std::string& argument);

std::string windowText(HWND window);
std::vector<std::string> listLines(HWND list);

// A visible top-level window of process `process` of class `className`
// ("#32770" for dialogs and message boxes) captioned `caption` (any caption
// when null).
HWND findWindow(DWORD process, const wchar_t* className, const wchar_t* caption);
inline HWND findDialog(DWORD process, const wchar_t* caption) {
    return findWindow(process, L"#32770", caption);
}

struct Output {
    DWORD exitCode = 0;
    std::vector<std::string> lines;       // stdout, CR LF or LF ended
    std::vector<std::string> errorLines;  // stderr, the same way
};

// Runs a console program to its end and keeps what it printed.
Output run(const std::string& commandLine);

// Sends `message` to `window` from a thread of its own, as a person's click
// reaches a dialog, and meanwhile answers each modal box it opens with
// `answer`, until the message has been handled.
template <typename Answer>
void sendAnswering(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Answer answer) {
    std::atomic<bool> handled{false};
    std::thread sender([&] {
        SendMessageW(window, message, wParam, lParam);
        handled = true;
    });
    const bool done = waitFor([&] {
        answer();
        return handled.load();
    });
    if (!done) ADD_FAILURE() << "the dialog never finished message " << message;
    sender.join();
}

// Whether this runs under Wine with no X display to draw on.
bool underWineWithoutDisplay();

// The text of the tip that shows when the pointer rests on `control`, a
// window of process `process`: the pointer is moved there, and the tip's
// text read once the tooltip window shows. Empty when none shows.
std::string tipShownOver(DWORD process, HWND control);

// quillmar.exe as a person runs it: started with `arguments`, its main
// window found, and at the end closed as the window's close button does.
class DialogProgram {
public:
    explicit DialogProgram(const std::string& arguments);
    ~DialogProgram();
    DialogProgram(const DialogProgram&) = delete;
    DialogProgram& operator=(const DialogProgram&) = delete;

    HWND window() const { return m_window; }
    DWORD process() const { return m_program.dwProcessId; }
    HWND control(int id) const { return GetDlgItem(m_window, id); }
    // Once the start-up load has put its count into the status field.
    bool waitForCards() const;

    // Selects `index` of the card list as a click does: the selection, then
    // the list's notification. Driver error boxes are read and closed; their
    // texts are returned.
    std::vector<std::string> select(LRESULT index);

    // Closes the window and returns the program's exit code.
    DWORD close();

private:
    PROCESS_INFORMATION m_program{};
    HWND m_window = nullptr;
};

}  // namespace quillmar::testing
