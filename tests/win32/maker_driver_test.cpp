// quillmar as a Windows user with the maker's driver runs it: the maker's
// library (a stand-in written from the five entry points alone) in the Bin
// folder of an IVI root below "Program Files (x86)", the root set in the
// registry view these programs read (a 32-bit program on 64-bit Windows
// reads the 32-bit one), and the database found there. The CLI and the
// dialog list the library's channel names and its failures as the dialog
// does, close every session they open and break none of its argument
// checks; a library of the other width, a database or file held by another
// program are each named with what to do.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32_support.h"
#include "resources/resource_ids.h"
#include "wine_driving.h"

namespace quillmar::testing {
namespace {

using win32::narrow;
using win32::widen;
using Lines = std::vector<std::string>;

constexpr int kProgramBits = sizeof(void*) * 8;

// The library's texts for its statuses, as it writes them.
const std::string kWarningText = "Maker warning: the simulated card answered late";
const std::string kOpenFailureText = "Maker error: the simulated card refuses to open";
std::string nameFailureText() {
    std::string text(255, '.');
    const std::string head = "Maker error: the channel has no name";
    text.replace(0, head.size(), head);
    text.back() = '!';
    return text;
}

// What each card of the test database brings: the channel list as the
// dialog shows it, and the error boxes' texts.
struct CardCase {
    const char* card;
    Lines channelList;
    Lines errors;
};

std::vector<CardCase> cardCases() {
    const std::string gap = nameFailureText();
    return {
        {"MK-4", {"MK-4/K1 (maker)", "MK-4/K2 (maker)", "MK-4/K3 (maker)", "MK-4/K4 (maker)"}, {}},
        {"MK-FAIL", {"Err bffa0011", kOpenFailureText}, {"Status bffa0011 - " + kOpenFailureText}},
        {"MK-GAP", {"MK-GAP/K1 (maker)", gap, "MK-GAP/K3 (maker)"}, {"Status bffa4002 - " + gap}},
        {"MK-LONG", {std::string(99, 'L'), "MK-LONG/K2 (maker)"}, {}},
        {"MK-NEG", {}, {}},
        {"MK-NONE", {}, {}},
        {"MK-WARN", {"Err 3ffa4001", kWarningText}, {"Status 3ffa4001 - " + kWarningText}},
    };
}

std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the library's call record says of a run.
struct Calls {
    Lines broken;                      // argument checks that failed
    std::set<std::string> open;        // sessions opened and never closed
    std::map<std::string, int> names;  // name questions per model
    std::map<std::string, int> inits;  // opens per model
    int closes = 0;
};

Calls callsIn(const std::string& log) {
    Calls calls;
    std::map<std::string, std::string> modelOf;  // by session
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string call, first, second, third;
        words >> call >> first >> second >> third;
        if (call == "broken") {
            calls.broken.push_back(line);
        } else if (call == "init") {
            ++calls.inits[first];
            if (third != "0") {
                calls.open.insert(third);
                modelOf[third] = first;
            }
        } else if (call == "name") {
            ++calls.names[modelOf[first]];
        } else if (call == "close") {
            ++calls.closes;
            calls.open.erase(first);
        }
    }
    return calls;
}

// Which registry view holds the IVI root: the one of the programs' own
// width, or the other one (a 32-bit installer writes the 32-bit view, which
// 64-bit programs do not read).
enum class RootView { OwnWidth, OtherWidth };

// An IVI root as the maker's installer lays it out, below a folder with
// spaces and parentheses, with `library` as its Bin\tamrix32.dll and a
// database of the stand-in's models; set in the registry for the programs
// under test while it lives, in the view `view` names.
class MakerSetup {
public:
    explicit MakerSetup(const std::string& library, RootView view = RootView::OwnWidth)
        : m_view(view) {
        wchar_t temporary[MAX_PATH];
        GetTempPathW(MAX_PATH, temporary);
        static int counter = 0;
        m_top = std::filesystem::path(temporary) /
                ("quillmar maker " + std::to_string(GetCurrentProcessId()) + "-" +
                 std::to_string(counter++));
        m_root = m_top / "Program Files (x86)" / "IVI Foundation" / "IVI";
        std::filesystem::create_directories(m_root / "Bin");
        std::filesystem::create_directories(m_root / "Drivers" / "tamrix");
        std::filesystem::copy_file(widen(windowsPath(library)), m_root / "Bin" / "tamrix32.dll");
        std::string index = "[MODULE_INDEX]\r\n";
        int position = 0;
        for (const CardCase& c : cardCases()) {
            index += std::to_string(++position) + " = " + c.card + "\r\n";
        }
        std::ofstream(database(), std::ios::binary) << index;
        m_log = m_top / "calls.log";
        SetEnvironmentVariableW(L"QUILLMAR_MAKER_DRIVER_LOG", m_log.wstring().c_str());

        // One root at a time in the prefix's registry, as the other suites keep it.
        m_lock = CreateMutexW(nullptr, FALSE, L"Local\\quillmar-test-ivi-root");
        WaitForSingleObject(m_lock, INFINITE);
        setRegistryRoot(narrow(m_root.wstring()), m_view);
    }

    ~MakerSetup() {
        setRegistryRoot({}, m_view);
        ReleaseMutex(m_lock);
        CloseHandle(m_lock);
        SetEnvironmentVariableW(L"QUILLMAR_MAKER_DRIVER_LOG", nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_top, ignored);
    }

    MakerSetup(const MakerSetup&) = delete;
    MakerSetup& operator=(const MakerSetup&) = delete;

    std::filesystem::path root() const { return m_root; }
    std::filesystem::path database() const { return m_root / "Drivers" / "tamrix" / "tamrix.ini"; }
    std::string path(const std::filesystem::path& file) const { return narrow(file.wstring()); }
    std::filesystem::path file(const char* name) const { return m_top / name; }
    Calls calls() const { return callsIn(bytesOf(m_log)); }

private:
    // The value in the registry view of this build's width, which the
    // programs under test read (WOW6432Node for a 32-bit build), or in the
    // other one.
    static void setRegistryRoot(const std::string& root, RootView which) {
        const bool view32 = (kProgramBits == 32) == (which == RootView::OwnWidth);
        const REGSAM view = view32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\IVI", 0, nullptr, 0,
                                  KEY_SET_VALUE | view, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        if (root.empty()) {
            RegDeleteValueW(key, L"IviStandardRootDir");
        } else {
            const std::wstring value = widen(root);
            RegSetValueExW(key, L"IviStandardRootDir", 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        }
        RegCloseKey(key);
    }

    RootView m_view;
    std::filesystem::path m_top;
    std::filesystem::path m_root;
    std::filesystem::path m_log;
    HANDLE m_lock = nullptr;
};

// A file held open by "another program": this one, without the sharing
// that would let anyone else read, write or replace it (`share` widens it).
class HeldFile {
public:
    explicit HeldFile(const std::filesystem::path& path, DWORD share = 0)
        : m_handle(CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {
        EXPECT_NE(m_handle, INVALID_HANDLE_VALUE);
    }
    ~HeldFile() { CloseHandle(m_handle); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    HANDLE m_handle;
};

std::string cli() {
    return inQuotes(windowsPath(QUILLMAR_CLI_PATH));
}

class MakerDriverTest : public ::testing::Test {
protected:
    MakerSetup setup{QUILLMAR_MAKER_DRIVER_PATH};
};

TEST_F(MakerDriverTest, VersionNamesTheMakersLibrary) {
    const Output version = run(cli() + " --version");
    EXPECT_EQ(version.exitCode, 0u);
    ASSERT_EQ(version.lines.size(), 3u);
    EXPECT_EQ(version.lines[1],
              "driver library: " + setup.path(setup.root() / "Bin" / "tamrix32.dll"));
}

// channels prints the library's names on stdout and each error box's text
// on stderr; export writes the dialog's list, failures included.
TEST_F(MakerDriverTest, CliListsTheMakersChannelsAndFailures) {
    for (const CardCase& c : cardCases()) {
        SCOPED_TRACE(c.card);
        const Output channels = run(cli() + " channels " + c.card);
        Lines names;
        for (const std::string& entry : c.channelList) {
            const bool failure = entry.starts_with("Err ") || entry.starts_with("Maker ");
            if (!failure) names.push_back(entry);
        }
        Lines errorLines;
        for (const std::string& error : c.errors) {
            errorLines.push_back(std::string("quillmar-cli: ") + c.card + ": " + error);
        }
        EXPECT_EQ(channels.lines, names);
        EXPECT_EQ(channels.errorLines, errorLines);
        EXPECT_EQ(channels.exitCode, c.errors.empty() ? 0u : 1u);
    }
    const std::filesystem::path exported = setup.file("MK-FAIL.csv");
    const Output exporting = run(cli() + " export MK-FAIL " + inQuotes(setup.path(exported)));
    EXPECT_EQ(exporting.exitCode, 1u);
    EXPECT_EQ(bytesOf(exported), "MK-FAIL\r\nErr bffa0011\r\n" + kOpenFailureText + "\r\n");

    Calls calls = setup.calls();
    EXPECT_EQ(calls.broken, Lines{});
    EXPECT_EQ(calls.open, std::set<std::string>{});
    EXPECT_EQ(calls.names["MK-GAP"], 3);  // the failing index does not end the walk
    EXPECT_EQ(calls.names["MK-NONE"] + calls.names["MK-NEG"], 0);
    // Every open that gave a session was closed, counts of none and below too.
    EXPECT_EQ(calls.closes, 5);
}

// The dialog finds the database and the library through the registry and
// shows what the CLI does, the failures in the list and in error boxes.
TEST_F(MakerDriverTest, DialogListsTheMakersChannelsAndFailures) {
    if (underWineWithoutDisplay()) GTEST_SKIP() << "no X display: run the tests under xvfb-run";
    DialogProgram program("");
    ASSERT_NE(program.window(), nullptr);
    ASSERT_TRUE(program.waitForCards());
    const std::vector<CardCase> cases = cardCases();
    EXPECT_EQ(windowText(program.control(res::kStatusField)),
              std::to_string(cases.size()) + " cards loaded");
    const Lines cards = listLines(program.control(res::kCardList));
    ASSERT_EQ(cards.size(), cases.size());
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const auto c = std::find_if(cases.begin(), cases.end(),
                                    [&](const CardCase& known) { return cards[i] == known.card; });
        ASSERT_NE(c, cases.end()) << cards[i];
        SCOPED_TRACE(c->card);
        EXPECT_EQ(program.select(static_cast<LRESULT>(i)), c->errors);
        EXPECT_EQ(listLines(program.control(res::kChannelList)), c->channelList);
    }
    EXPECT_EQ(program.close(), 0u);
    const Calls calls = setup.calls();
    EXPECT_EQ(calls.broken, Lines{});
    EXPECT_EQ(calls.open, std::set<std::string>{});
    EXPECT_EQ(calls.closes, 5);
}

// Held by another program, the database is refused as such, with no advice
// to point the IVI root elsewhere: in the window, the status field's tip
// says it.
TEST_F(MakerDriverTest, DatabaseHeldByAnotherProgramIsNamedAsSuch) {
    const HeldFile held(setup.database());
    const Output list = run(cli() + " list");
    EXPECT_EQ(list.exitCode, 2u);
    EXPECT_EQ(list.errorLines,
              Lines{"quillmar-cli: " + setup.path(setup.database()) + ": Used by another program"});

    if (underWineWithoutDisplay()) GTEST_SKIP() << "no X display: run the tests under xvfb-run";
    DialogProgram program("");
    ASSERT_TRUE(program.waitForCards());
    HWND status = program.control(res::kStatusField);
    EXPECT_EQ(windowText(status), "0 cards loaded");
    EXPECT_FALSE(IsWindowEnabled(status));
    EXPECT_EQ(
        tipShownOver(program.process(), status),
        "0 cards loaded\nLooked in " + setup.path(setup.database()) + ": Used by another program");
}

// A save onto a database another program holds is refused, and the file
// stays as it was, with nothing left beside it; so does an export.
TEST_F(MakerDriverTest, WritesOntoFilesInUseAreRefusedAndChangeNothing) {
    const std::string before = bytesOf(setup.database());
    const std::filesystem::path exported = setup.file("in use.csv");
    {
        const HeldFile database(setup.database(), FILE_SHARE_READ);
        const Output convert =
            run(cli() + " convert " +
                inQuotes(windowsPath(QUILLMAR_SAMPLE_DIR "/Drivers/tamrix/tamrix.ini")) + " " +
                inQuotes(setup.path(setup.database())));
        EXPECT_EQ(convert.exitCode, 2u);
        ASSERT_FALSE(convert.errorLines.empty());
        EXPECT_NE(convert.errorLines.back().find("Used by another program"), std::string::npos)
            << convert.errorLines.back();

        const HeldFile target(exported);
        const Output exporting = run(cli() + " export MK-4 " + inQuotes(setup.path(exported)));
        EXPECT_EQ(exporting.exitCode, 2u);
        ASSERT_EQ(exporting.errorLines.size(), 1u);
        EXPECT_NE(exporting.errorLines[0].find("Used by another program"), std::string::npos)
            << exporting.errorLines[0];
    }
    EXPECT_EQ(bytesOf(setup.database()), before);
    // No temporary file of the save, nor the database moved aside, stays.
    for (const auto& entry : std::filesystem::directory_iterator(setup.database().parent_path())) {
        const std::string name = narrow(entry.path().filename().wstring());
        EXPECT_TRUE(name == "tamrix.ini" || name == "tamrix.inix") << name;
    }
}

// The maker's library built for the other width: the programs name the file,
// its width and the quillmar to install, and never fall back to the
// simulator beside them; the library is never loaded. So too where the root
// is set only in the other width's registry view, as the maker's installer
// of that width leaves it.
class OtherWidthDriverTest : public ::testing::TestWithParam<RootView> {};

INSTANTIATE_TEST_SUITE_P(Views, OtherWidthDriverTest,
                         ::testing::Values(RootView::OwnWidth, RootView::OtherWidth),
                         [](const auto& info) {
                             return info.param == RootView::OwnWidth ? "RootInOwnView"
                                                                     : "RootInOtherView";
                         });

TEST_P(OtherWidthDriverTest, ProgramsNameTheLibraryItsWidthAndTheFix) {
    const MakerSetup setup(QUILLMAR_OTHER_WIDTH_DRIVER_PATH, GetParam());
    const std::string bits = std::to_string(QUILLMAR_OTHER_WIDTH_BITS);
    const std::string message =
        "The switch driver library " + setup.path(setup.root() / "Bin" / "tamrix32.dll") +
        " is a " + bits + "-bit library, which this " + std::to_string(kProgramBits) +
        "-bit quillmar cannot load. Install the " + bits + "-bit quillmar (quillmar-" +
        QUILLMAR_VERSION_FOR_TESTS "-win" + bits + ".exe) to use it.";

    const Output channels = run(cli() + " channels MK-4");
    EXPECT_EQ(channels.exitCode, 2u);
    EXPECT_EQ(channels.errorLines, Lines{"quillmar-cli: tamrix32.dll: " + message});
    const Output version = run(cli() + " --version");
    ASSERT_EQ(version.lines.size(), 3u);
    EXPECT_EQ(version.lines[1], "driver library: none (" + message + ")");

    if (underWineWithoutDisplay()) GTEST_SKIP() << "no X display: run the tests under xvfb-run";
    std::wstring commandLine = widen(inQuotes(windowsPath(QUILLMAR_PROGRAM_PATH)));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION program{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &program));
    HWND box = nullptr;
    EXPECT_TRUE(waitFor([&] { return (box = findDialog(program.dwProcessId, L"quillmar")); }));
    if (box) {
        // A message box's text is its static control, id 0xFFFF.
        const std::string shown = windowText(GetDlgItem(box, 0xFFFF));
        EXPECT_EQ(shown, message);
        EXPECT_EQ(shown.find("%1"), std::string::npos);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    EXPECT_EQ(WaitForSingleObject(program.hProcess, 60000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    GetExitCodeProcess(program.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 1u);
    CloseHandle(program.hProcess);
    CloseHandle(program.hThread);
    EXPECT_EQ(setup.calls().inits, (std::map<std::string, int>{}));
}

// Both widths of quillmar installed, one's folder on PATH: the other's
// simulated library found there is passed over (and --version says so),
// never refused as if it were the maker's; the program's own one serves.
TEST(SearchPathDriverTest, LibraryOfTheOtherWidthOnPathIsPassedOver) {
    wchar_t temporary[MAX_PATH];
    GetTempPathW(MAX_PATH, temporary);
    const std::filesystem::path folder =
        std::filesystem::path(temporary) /
        ("quillmar other width " + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(widen(windowsPath(QUILLMAR_OTHER_WIDTH_DRIVER_PATH)),
                               folder / "tamrix32.dll",
                               std::filesystem::copy_options::overwrite_existing);
    std::wstring path(32767, L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), static_cast<DWORD>(path.size())));
    SetEnvironmentVariableW(L"PATH", (folder.wstring() + L";" + path).c_str());

    const Output version = run(cli() + " --version");
    const Output channels =
        run(cli() + " channels 40-110-021 --db " +
            inQuotes(windowsPath(QUILLMAR_SAMPLE_DIR "/Drivers/tamrix/tamrix.ini")));
    SetEnvironmentVariableW(L"PATH", path.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);

    EXPECT_EQ(version.exitCode, 0u);
    ASSERT_EQ(version.lines.size(), 4u);
    const std::string simulator = narrow(
        std::filesystem::path(widen(windowsPath(QUILLMAR_CLI_PATH))).parent_path().wstring());
    EXPECT_EQ(version.lines[1], "driver library: " + simulator + "\\tamrix32.dll");
    EXPECT_EQ(version.lines[2], "passed over: " + narrow((folder / "tamrix32.dll").wstring()) +
                                    " (a " + std::to_string(QUILLMAR_OTHER_WIDTH_BITS) +
                                    "-bit library)");
    EXPECT_EQ(channels.exitCode, 0u);
    EXPECT_EQ(channels.lines.size(), 32u);
}

}  // namespace
}  // namespace quillmar::testing
