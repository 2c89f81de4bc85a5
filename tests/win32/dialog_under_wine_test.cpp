// The native dialog as a person uses it, driven from another program by
// window messages: quillmar.exe on the sample database, every card selected
// through the card list's selection notification, the detail edits, state
// buttons and channel list read back and compared with what quillmar-cli
// show and channels print for the same card, and a channel list exported
// through the save dialog. Everything waits by polling with a deadline: a
// first start of a Wine prefix and a busy machine vary by seconds.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dialog_fixtures.h"
#include "resources/detail_edits.h"
#include "resources/resource_ids.h"
#include "temp_dir.h"
#include "win32/wide_text.h"

namespace quillmar::testing {
namespace {

using win32::toUtf8;
using win32::toWide;

constexpr auto kPatience = std::chrono::seconds(60);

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

// A path the build names in the host's form, as this program opens it: Wine
// shows the host's root as drive Z:.
std::string windowsPath(std::string path) {
    if (path.size() < 2 || path[1] != ':') path = "Z:" + path;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

std::string inQuotes(const std::string& argument) {
    return "\"" + argument + "\"";
}

std::string windowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1,
                      L'\0');
    const LRESULT length =
        SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return toUtf8(text);
}

std::vector<std::string> listLines(HWND list) {
    std::vector<std::string> lines;
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring text(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1,
                          L'\0');
        const LRESULT length =
            SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(std::max<LRESULT>(length, 0)));
        lines.push_back(toUtf8(text));
    }
    return lines;
}

// A top-level dialog of process `process` captioned `caption`.
HWND findDialog(DWORD process, const wchar_t* caption) {
    struct Search {
        DWORD process;
        const wchar_t* caption;
        HWND found;
    } search{process, caption, nullptr};
    EnumWindows(
        [](HWND window, LPARAM state) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(state);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t className[64] = {};
            GetClassNameW(window, className, 64);
            wchar_t text[256] = {};
            GetWindowTextW(window, text, 256);
            if (owner == s.process && std::wstring(className) == L"#32770" &&
                std::wstring(text) == s.caption && IsWindowVisible(window)) {
                s.found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct Output {
    DWORD exitCode = 0;
    std::vector<std::string> lines;       // stdout, CR LF or LF ended
    std::vector<std::string> errorLines;  // stderr, the same way
};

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
    while (ReadFile(pipe, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
        bytes.append(buffer, read);
    }
    return bytes;
}

// Runs a console program to its end and keeps what it printed.
Output run(const std::string& commandLine) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    CreatePipe(&outRead, &outWrite, &inherit, 0);
    // Room for every stderr line, which is read only once stdout has ended.
    CreatePipe(&errRead, &errWrite, &inherit, 1 << 16);
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    std::wstring line = toWide(commandLine);
    Output output;
    const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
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

// Wine draws on the host's X display, whose name it passes through.
bool underWineWithoutDisplay() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const bool wine = ntdll && GetProcAddress(ntdll, "wine_get_version");
    return wine && GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0;
}

// The texts of the static controls of `window` that have one: a message
// box's message.
std::vector<std::string> staticTexts(HWND window) {
    std::vector<std::string> texts;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM state) -> BOOL {
            wchar_t className[64] = {};
            GetClassNameW(child, className, 64);
            const std::string text = windowText(child);
            if (_wcsicmp(className, L"Static") == 0 && !text.empty()) {
                reinterpret_cast<std::vector<std::string>*>(state)->push_back(text);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

class NativeDialogTest : public ::testing::Test {
protected:
    void SetUp() override { start(windowsPath(QUILLMAR_SAMPLE_DIR "/Drivers/tamrix/tamrix.ini")); }

    // Starts quillmar.exe on the database `file` and waits for its dialog.
    void start(const std::string& file) {
        if (underWineWithoutDisplay())
            GTEST_SKIP() << "no X display for Wine to draw on: run the tests under xvfb-run";
        database = file;
        cli = inQuotes(windowsPath(QUILLMAR_CLI_PATH));
        std::wstring commandLine =
            toWide(inQuotes(windowsPath(QUILLMAR_PROGRAM_PATH)) + " " + inQuotes(database));
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &startup, &program));
        ASSERT_TRUE(waitFor([&] {
            dialog = findDialog(program.dwProcessId, L"Velmora");
            return dialog != nullptr;
        })) << "the dialog never showed";
    }

    void TearDown() override {
        if (dialog) PostMessageW(dialog, WM_CLOSE, 0, 0);
        if (program.hProcess) {
            EXPECT_EQ(WaitForSingleObject(program.hProcess, 60000), WAIT_OBJECT_0);
            DWORD exitCode = 1;
            GetExitCodeProcess(program.hProcess, &exitCode);
            EXPECT_EQ(exitCode, 0u);
            CloseHandle(program.hProcess);
            CloseHandle(program.hThread);
        }
    }

    HWND control(int id) const { return GetDlgItem(dialog, id); }

    // Selects `index` of the card list as a click does: the selection, then
    // the list's notification. Driver error boxes are read and closed.
    std::vector<std::string> select(LRESULT index) {
        std::vector<std::string> errors;
        HWND list = control(res::kCardList);
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        sendAnswering(dialog, WM_COMMAND, MAKEWPARAM(res::kCardList, LBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(list), [&] {
                          if (HWND box = findDialog(program.dwProcessId, L"Error Message")) {
                              errors.push_back(windowText(GetDlgItem(box, res::kErrMessageEdit)));
                              SendMessageW(box, WM_COMMAND, IDOK, 0);
                          }
                      });
        return errors;
    }

    PROCESS_INFORMATION program{};
    HWND dialog = nullptr;
    std::string database;
    std::string cli;
};

// Every card of the sample: the list and status as `list` prints them, and
// each card's details and channels as `show` and `channels` print them.
TEST_F(NativeDialogTest, ShowsWhatTheCliPrints) {
    ASSERT_TRUE(waitFor([&] { return !windowText(control(res::kStatusField)).empty(); }));
    const Output list = run(cli + " list --db " + inQuotes(database));
    ASSERT_EQ(list.exitCode, 0u);
    const std::vector<std::string> cards = listLines(control(res::kCardList));
    EXPECT_EQ(cards, list.lines);
    EXPECT_EQ(windowText(control(res::kStatusField)),
              std::to_string(list.lines.size()) + " cards loaded");

    for (std::size_t i = 0; i < cards.size(); ++i) {
        const std::string& card = cards[i];
        SCOPED_TRACE(card);
        const std::vector<std::string> errors = select(static_cast<LRESULT>(i));
        std::vector<std::string> shown;
        for (const res::DetailEditSpec& edit : res::kDetailEdits) {
            shown.push_back(std::string(res::labelOf(edit.id)) + "\t" +
                            windowText(control(edit.id)));
        }
        const Output show = run(cli + " show " + inQuotes(card) + " --db " + inQuotes(database));
        EXPECT_EQ(show.exitCode, 0u);
        EXPECT_EQ(shown, show.lines);

        // The dialog lists the driver's failures where names would stand
        // ("Err <status>" first when the card cannot be opened) and shows
        // each in the error box; the CLI prints the names alone, each box's
        // text on stderr, and exits 1.
        const Output channels =
            run(cli + " channels " + inQuotes(card) + " --db " + inQuotes(database));
        std::vector<std::string> names = listLines(control(res::kChannelList));
        std::vector<std::string> errorLines;
        for (const std::string& error : errors) {
            errorLines.push_back("quillmar-cli: " + card + ": " + error);
            // "Status <status> - <text>": the list holds <text>, and perhaps "Err <status>".
            const std::size_t dash = error.find(" - ");
            ASSERT_TRUE(error.starts_with("Status ") && dash != std::string::npos) << error;
            for (const std::string& entry :
                 {"Err " + error.substr(7, dash - 7), error.substr(dash + 3)}) {
                const auto at = std::find(names.begin(), names.end(), entry);
                if (at != names.end()) names.erase(at);
            }
        }
        EXPECT_EQ(names, channels.lines);
        EXPECT_EQ(channels.errorLines, errorLines);
        EXPECT_EQ(channels.exitCode, errors.empty() ? 0u : 1u);
    }
}

// Export List with the save dialog answered writes what `export` writes.
TEST_F(NativeDialogTest, ExportListWritesWhatTheCliWrites) {
    ASSERT_TRUE(waitFor([&] { return !windowText(control(res::kStatusField)).empty(); }));
    const std::vector<std::string> cards = listLines(control(res::kCardList));
    ASSERT_FALSE(cards.empty());
    ASSERT_EQ(select(0), std::vector<std::string>{});

    const std::string folder = windowsPath(QUILLMAR_WIN32_TEST_OUTPUT_DIR);
    const std::string exported = folder + "\\exported.csv";
    const std::string expected = folder + "\\expected.csv";
    DeleteFileW(toWide(exported).c_str());
    DeleteFileW(toWide(expected).c_str());
    bool answered = false;
    sendAnswering(dialog, WM_COMMAND, MAKEWPARAM(res::kExportListButton, BN_CLICKED),
                  reinterpret_cast<LPARAM>(control(res::kExportListButton)), [&] {
                      HWND save = findDialog(program.dwProcessId, L"Save As");
                      if (!save || answered) return;
                      // The file name box of the common dialog (cmb13, or edt1).
                      HWND name = GetDlgItem(save, 0x47C);
                      if (!name) name = GetDlgItem(save, 0x480);
                      SendMessageW(name, WM_SETTEXT, 0,
                                   reinterpret_cast<LPARAM>(toWide(exported).c_str()));
                      PostMessageW(save, WM_COMMAND, IDOK, 0);
                      answered = true;
                  });
    EXPECT_TRUE(answered);
    const Output cliExport = run(cli + " export " + inQuotes(cards[0]) + " " + inQuotes(expected) +
                                 " --db " + inQuotes(database));
    ASSERT_EQ(cliExport.exitCode, 0u);
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(bytes(exported), bytes(expected));
    EXPECT_FALSE(bytes(exported).empty());
}

// quillmar.exe started on a database too large for memory.
class HugeDatabaseTest : public NativeDialogTest {
protected:
    void SetUp() override {
        const std::string huge = folder.file("huge.ini");
        ASSERT_TRUE(makeHugeDatabase(huge)) << huge;
        start(huge);
    }

    TempDir folder;
};

// The start-up load stops with a warning saying why, instead of an exception
// unwinding through the dialog manager; after OK the dialog is open, lists
// nothing, and closes with exit status 0.
TEST_F(HugeDatabaseTest, TooLargeForMemoryIsAWarning) {
    HWND box = nullptr;
    ASSERT_TRUE(waitFor([&] {
        box = findDialog(program.dwProcessId, L"quillmar");
        return box != nullptr;
    })) << "no warning showed";
    EXPECT_EQ(staticTexts(box), std::vector<std::string>{"quillmar could not finish what it was "
                                                         "doing.\nThere is not enough memory "
                                                         "for it."});
    SendMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(waitFor([&] { return !IsWindow(box); }));
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(listLines(control(res::kCardList)), std::vector<std::string>{});
}

// The window as the screen shows it, as a 24-bit bitmap file; the number of
// different colours in it.
std::size_t saveWindowPicture(HWND window, const std::string& path) {
    RECT rect;
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    SelectObject(memory, previous);

    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = width;
    info.biHeight = height;  // bottom-up, as a bitmap file stores it
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    std::string pixels(stride * static_cast<std::size_t>(height), '\0');
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
              reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&info), sizeof(info));
    out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));

    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 2 < pixels.size(); i += 3) {
        colours.insert(static_cast<std::uint32_t>(static_cast<unsigned char>(pixels[i])) |
                       static_cast<std::uint32_t>(static_cast<unsigned char>(pixels[i + 1])) << 8 |
                       static_cast<std::uint32_t>(static_cast<unsigned char>(pixels[i + 2])) << 16);
    }
    return colours.size();
}

// The dialog on the sample with a card selected, kept in the build tree to
// look at beside the Linux one: the banner, the icon and the controls give it
// many colours, a window that failed to draw has one or two.
TEST_F(NativeDialogTest, RendersTheDialogOnTheSample) {
    ASSERT_TRUE(waitFor([&] { return !windowText(control(res::kStatusField)).empty(); }));
    ASSERT_EQ(select(0), std::vector<std::string>{});
    const std::string picture = windowsPath(QUILLMAR_WIN32_TEST_OUTPUT_DIR) + "\\dialog.bmp";
    EXPECT_GT(saveWindowPicture(dialog, picture), 16u) << picture;
}

}  // namespace
}  // namespace quillmar::testing
