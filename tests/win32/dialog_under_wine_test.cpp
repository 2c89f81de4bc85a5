// The native dialog as a person uses it, driven from another program by
// window messages: quillmar.exe on the sample database, every card selected
// through the card list's selection notification, the detail edits, state
// buttons and channel list read back and compared with what quillmar-cli
// show and channels print for the same card, and a channel list exported
// through the save dialog.
#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dialog_fixtures.h"
#include "platform/win32_support.h"
#include "resources/detail_edits.h"
#include "resources/resource_ids.h"
#include "system_support.h"
#include "temp_dir.h"
#include "wine_driving.h"

namespace quillmar::testing {
namespace {

using win32::narrow;
using win32::widen;

// Adds the text of `child` to the list at `state` when it is a static
// control with a text.
BOOL CALLBACK addStaticText(HWND child, LPARAM state) {
    wchar_t className[64] = {};
    GetClassNameW(child, className, 64);
    const std::string text = windowText(child);
    if (_wcsicmp(className, L"Static") == 0 && !text.empty()) {
        reinterpret_cast<std::vector<std::string>*>(state)->push_back(text);
    }
    return TRUE;
}

// The texts of the static controls of `window` that have one: a message
// box's message.
std::vector<std::string> staticTexts(HWND window) {
    std::vector<std::string> texts;
    EnumChildWindows(window, addStaticText, reinterpret_cast<LPARAM>(&texts));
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
        program = std::make_unique<DialogProgram>(inQuotes(database));
        dialog = program->window();
        ASSERT_NE(dialog, nullptr);
    }

    void TearDown() override {
        if (program) {
            EXPECT_EQ(program->close(), 0u);
        }
    }

    HWND control(int id) const { return program->control(id); }
    std::vector<std::string> select(LRESULT index) { return program->select(index); }

    // No IVI root while the programs run: the driver they bind is the one
    // beside them, whatever a suite running at the same time sets.
    const IviRootScope noRoot{std::nullopt};
    std::unique_ptr<DialogProgram> program;
    HWND dialog = nullptr;
    std::string database;
    std::string cli;
};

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
        box = findDialog(program->process(), L"quillmar");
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
    DeleteFileW(widen(exported).c_str());
    DeleteFileW(widen(expected).c_str());
    bool answered = false;
    std::string shownFilter;
    sendAnswering(dialog, WM_COMMAND, MAKEWPARAM(res::kExportListButton, BN_CLICKED),
                  reinterpret_cast<LPARAM>(control(res::kExportListButton)), [&] {
                      HWND save = findDialog(program->process(), L"Save As");
                      if (!save || answered) return;
                      // The file type box (cmb1) shows the filter's text.
                      shownFilter = windowText(GetDlgItem(save, 0x470));
                      // The file name box of the common dialog (cmb13, or edt1).
                      HWND name = GetDlgItem(save, 0x47C);
                      if (!name) name = GetDlgItem(save, 0x480);
                      SendMessageW(name, WM_SETTEXT, 0,
                                   reinterpret_cast<LPARAM>(widen(exported).c_str()));
                      PostMessageW(save, WM_COMMAND, IDOK, 0);
                      answered = true;
                  });
    EXPECT_TRUE(answered);
    EXPECT_EQ(shownFilter, "csv files(*.csv)");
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

// Export List's first folder is the user's documents, not the folder the
// program was started in (its install folder, from the Start menu): a bare
// file name lands there.
TEST_F(NativeDialogTest, ExportListOpensInTheDocumentsFolder) {
    ASSERT_TRUE(program->waitForCards());
    ASSERT_EQ(select(0), std::vector<std::string>{});
    PWSTR folder = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &folder)));
    const std::filesystem::path documents(folder);
    CoTaskMemFree(folder);
    const std::wstring name =
        L"quillmar first folder " + std::to_wstring(GetCurrentProcessId()) + L".csv";
    std::error_code ignored;
    std::filesystem::remove(documents / name, ignored);
    bool answered = false;
    sendAnswering(dialog, WM_COMMAND, MAKEWPARAM(res::kExportListButton, BN_CLICKED),
                  reinterpret_cast<LPARAM>(control(res::kExportListButton)), [&] {
                      HWND save = findDialog(program->process(), L"Save As");
                      if (!save || answered) return;
                      HWND box = GetDlgItem(save, 0x47C);
                      if (!box) box = GetDlgItem(save, 0x480);
                      SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
                      PostMessageW(save, WM_COMMAND, IDOK, 0);
                      answered = true;
                  });
    EXPECT_TRUE(answered);
    EXPECT_TRUE(std::filesystem::exists(documents / name)) << narrow(documents.wstring());
    std::filesystem::remove(documents / name, ignored);
}

// The About box names the build's width, which decides the driver libraries
// it can load, and its tip the library bound, as --version does.
TEST_F(NativeDialogTest, AboutNamesTheWidthAndTheDriverLibrary) {
    ASSERT_TRUE(program->waitForCards());
    const Output version = run(cli + " --version");
    ASSERT_EQ(version.lines.size(), 3u);
    EXPECT_EQ(version.lines[2], "build: " + std::to_string(sizeof(void*) * 8) + "-bit Windows");
    const std::string library = version.lines[1].substr(version.lines[1].find(": ") + 2);
    std::string build;
    std::string tip;
    sendAnswering(dialog, WM_SYSCOMMAND, res::kAboutBoxCommand, 0, [&] {
        HWND about = findDialog(program->process(), L"About quillmar");
        if (!about || !build.empty()) return;
        HWND line = GetDlgItem(about, res::kAboutBuildText);
        build = windowText(line);
        tip = tipShownOver(program->process(), line);
        PostMessageW(about, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(build, "Build " QUILLMAR_VERSION_FOR_TESTS ", " + std::to_string(sizeof(void*) * 8) +
                         "-bit Windows");
    EXPECT_EQ(tip, "Driver library: " + library);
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
