// The dialog's handlers against a recording view, without any toolkit: what
// each command, selection, timer and window event shows, asks, writes and
// leaves behind. The Qt and Windows front ends only carry these calls out.
#include "app/quillmar_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>

#include "app/command_line.h"
#include "cards/card_database_reader.h"
#include "cards/card_database_writer.h"
#include "cards/card_table.h"
#include "dialog_fixtures.h"
#include "fake_switch_driver.h"
#include "fixed_clock.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "recording_view.h"
#include "resources/resource_ids.h"
#include "system_support.h"
#include "temp_dir.h"

namespace quillmar::testing {
namespace {

using Event = app::CquillmarDlg::Event;

// Three cards listed out of order; one takes values from a card that is not
// listed.
constexpr const char* kDatabase = R"([MODULE_INDEX]
1 = 40-100-004
2 = 40-100-001
3 = 40-100-002

[40-100-001]
bandwidth = 999900000
max_dc_voltage = 150
changeover = 1
configurable = 3

[40-100-004]
same_as = 40-100-005
bandwidth = 2.5e9

[40-100-005]
changeover = 1
max_dc_voltage = 200
)";

const std::vector<std::string> kListed = {"40-100-001", "40-100-002", "40-100-004"};

// The day the dialog's clock says it is: every save is dated by it.
const FixedClock kSaveDay({2031, 7, 4});

// What Save INI writes for the cards of kTable on kSaveDay.
std::string savedTableDatabase() {
    return crlf(
        "\n[IDENTIFICATION]\nmfg_id = KORVANDEL,40\nmfg_no = 10B5\ndate = 2031-07-04"
        "\nfile_format_version = 1.1\n"
        "\n[MODULE_INDEX]\n1 = 40-200-001\n2 = 40-200-002\n"
        "\n[40-200-001]\nbandwidth = 2.500000e+009\ncharacteristic_impedance = 50.00\n"
        "max_ac_voltage =  0.50\nmax_dc_voltage = 220.00\nsettling_time = 0.0005\n"
        "changeover = 1\ndisable_check = 1\nwire_mode = 2\nconfig = 4x8\n"
        "\n[40-200-002]\nsame_as = 40-200-001\nmax_ac_voltage =  1.50\nchangeover = 0\n"
        "\n");
}

class HandlerTest : public ::testing::Test {
protected:
    HandlerTest() {
        m_iviRoot.emplace(root.path().string());
        root.write("other.ini", crlf(kOtherDatabase));
        root.write("cards.csv", crlf(kTable));
    }

    std::string database() const { return root.file("Drivers/tamrix/tamrix.ini"); }
    void writeDatabase(const char* lines) { root.write("Drivers/tamrix/tamrix.ini", crlf(lines)); }

    // The dialog initialised, and its start-up timer fired once.
    void start() {
        dlg.OnInitDialog();
        ASSERT_EQ(view.timers.count(res::kStartupTimer), 1u);
        dlg.dispatch(Event::Timer, res::kStartupTimer);
    }

    // Selects the entry `name` of the card list, as a click does.
    void select(const std::string& name) {
        const auto found = std::find(view.cards.begin(), view.cards.end(), name);
        ASSERT_NE(found, view.cards.end()) << name;
        view.selected = static_cast<int>(found - view.cards.begin());
        dlg.dispatch(Event::SelChange, res::kCardList);
    }

    bool command(int id) { return dlg.dispatch(Event::Command, id); }
    bool click(int id) { return dlg.dispatch(Event::Clicked, id); }

    int cardsWithRecords() const {
        int count = 0;
        for (const CardEntry& entry : dlg.cardData().cardList) count += entry.record ? 1 : 0;
        return count;
    }

    TempDir root;
    FakeSwitchDriver driver;
    RecordingView view;
    app::CquillmarDlg dlg{view, driver, kSaveDay};

private:
    std::optional<testing::IviRootScope> m_iviRoot;
};

struct DispatchCase {
    Event event;
    int id;
    bool handled;
};

// The table binds each command and control to its handler, and nothing else:
// an id the table does not name is left to the front end.
TEST_F(HandlerTest, DispatchTableBindsOnlyItsIds) {
    const DispatchCase cases[] = {
        {Event::Command, res::kExitCommand, true},
        {Event::Command, res::kLoadIniCommand, true},
        {Event::Command, res::kToggleEditingCommand, true},
        {Event::Command, 12345, false},
        {Event::Clicked, res::kExportListButton, true},
        {Event::Clicked, res::kAddButton, true},
        {Event::Clicked, res::kCardList, false},
        {Event::SelChange, res::kCardList, true},
        {Event::SelChange, res::kChannelList, false},
        {Event::SysCommand, res::kAboutBoxCommand, true},
        {Event::Paint, 0, true},
        {Event::QueryDragIcon, 0, true},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(dlg.dispatch(c.event, c.id), c.handled);
    }
}

// A database too large for memory stops the start-up load with a warning
// saying so, instead of an exception unwinding into the toolkit's event
// loop: the wait cursor and the list's change end, nothing is listed, and
// the dialog goes on (a table still loads).
TEST_F(HandlerTest, DatabaseTooLargeForMemoryIsAWarning) {
    const std::string huge = root.file("huge.ini");
    ASSERT_TRUE(makeHugeDatabase(huge)) << huge;
    dlg.setStartupDatabase(huge);
    dlg.OnInitDialog();
    view.log.clear();
    EXPECT_TRUE(dlg.dispatch(Event::Timer, res::kStartupTimer));
    EXPECT_EQ(view.log, (std::vector<std::string>{
                            "wait", "list changing", "list changed", "wait end",
                            "warning quillmar: quillmar could not finish what it was doing.\n"
                            "There is not enough memory for it."}));
    EXPECT_FALSE(view.listChanging());
    EXPECT_EQ(view.cards, std::vector<std::string>{});

    view.answers = {root.file("cards.csv")};
    EXPECT_TRUE(command(res::kLoadCsvCommand));
    EXPECT_EQ(view.cards, (std::vector<std::string>{"40-200-001", "40-200-002"}));
}

struct FailureCase {
    const char* name;
    std::exception_ptr failure;
    std::string reason;  // the warning's second line
};

// Whatever a handler throws stops in dispatch, which reports the event as
// handled and shows the reason in a warning (text from a file made
// displayable); the next command works as ever.
TEST_F(HandlerTest, AnyFailureOfAHandlerIsAWarning) {
    const FailureCase cases[] = {
        {"no memory", std::make_exception_ptr(std::bad_alloc()),
         "There is not enough memory for it."},
        {"standard exception, code page 1252 text",
         std::make_exception_ptr(std::runtime_error("cannot read Z\xFCrich.ini")),
         "cannot read Z\xC3\xBCrich.ini"},
        {"anything else", std::make_exception_ptr(42), "An unknown error stopped it."},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingView caseView;
        app::CquillmarDlg caseDlg(caseView, driver, kSaveDay);
        caseView.fileDialogFailure = c.failure;
        EXPECT_TRUE(caseDlg.dispatch(Event::Command, res::kLoadIniCommand));
        EXPECT_EQ(
            caseView.log,
            (std::vector<std::string>{
                "list changing", "list changed", "file dialog tamrix.ini",
                "warning quillmar: quillmar could not finish what it was doing.\n" + c.reason}));

        caseView.log.clear();
        caseView.answers = {root.file("other.ini")};
        EXPECT_TRUE(caseDlg.dispatch(Event::Command, res::kLoadIniCommand));
        EXPECT_EQ(caseView.cards, (std::vector<std::string>{"40-100-001", "40-300-001"}));
    }
}

// Initialisation: the About entry, both state buttons at "same_as", Add and
// Delete hidden, "Toggle editing" grayed, the start-up timer running and the
// card list focused; nothing loaded before the timer fires.
TEST_F(HandlerTest, InitDialogSetsTheStartingState) {
    dlg.OnInitDialog();
    EXPECT_EQ(view.systemMenu,
              (std::vector<std::pair<int, std::string>>{{16, "&About quillmar..."}}));
    const std::map<int, std::string> texts = {
        {1000, "changeover same_as"}, {1034, ""}, {1002, "configurable same_as"}, {1035, ""}};
    EXPECT_EQ(view.texts, texts);
    EXPECT_EQ(view.visible, (std::map<int, bool>{{1006, false}, {1007, false}}));
    EXPECT_EQ(view.menuEnabled, (std::map<int, bool>{{32789, false}}));
    EXPECT_EQ(view.timers, (std::map<int, int>{{1000, 100}}));
    EXPECT_EQ(view.log, std::vector<std::string>{"focus 1001"});
    EXPECT_EQ(dlg.cardData().m_nIndex, 1);
}

struct StartupCase {
    const char* name;
    const char* database;  // null: none at the located path
    bool argument;         // the database is named as the program's argument
    std::vector<std::string> cards;
    const char* status;
    bool noted;  // the missing database is named outside the window
};

// The first tick loads the database under the wait cursor, lists its cards
// sorted and stops the timer; a missing one lists nothing and is named
// outside the window, with both ways to point the program at a database.
TEST_F(HandlerTest, StartupTimerLoadsOnceUnderTheWaitCursor) {
    const StartupCase cases[] = {
        {"located database", kDatabase, false, kListed, "3 cards loaded", false},
        {"no database", nullptr, false, {}, "0 cards loaded", true},
        {"named database",
         kOtherDatabase,
         true,
         {"40-100-001", "40-300-001"},
         "2 cards loaded",
         false},
        {"named database missing", nullptr, true, {}, "0 cards loaded", true},
        {"empty index", "[MODULE_INDEX]\n", false, {}, "0 cards loaded", false},
    };
    for (const StartupCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseRoot;
        const testing::IviRootScope caseIviRoot(caseRoot.path().string());
        const char* relative = c.argument ? "named.ini" : "Drivers/tamrix/tamrix.ini";
        // The path the program names: as given, or as located.
        const std::string file =
            c.argument ? caseRoot.file(relative) : toNativePath(LocateDefaultDatabase());
        if (c.database) caseRoot.write(relative, crlf(c.database));
        RecordingView caseView;
        app::CquillmarDlg caseDlg(caseView, driver, kSaveDay);
        if (c.argument) caseDlg.setStartupDatabase(file);
        caseDlg.OnInitDialog();
        caseView.log.clear();
        caseDlg.dispatch(Event::Timer, res::kStartupTimer);

        EXPECT_EQ(caseView.cards, c.cards);
        EXPECT_EQ(caseView.text(res::kStatusField), c.status);
        EXPECT_TRUE(caseView.timers.empty());
        EXPECT_FALSE(caseView.waitCursor);
        std::vector<std::string> log = {"wait", "list changing", "list changed", "wait end"};
        if (c.noted) log.push_back("note " + app::missingDatabaseMessage(file));
        EXPECT_EQ(caseView.log, log);

        // A later tick of the same id loads nothing again.
        caseView.log.clear();
        caseDlg.dispatch(Event::Timer, res::kStartupTimer);
        EXPECT_EQ(caseView.log, std::vector<std::string>{});
    }
}

// The status field is too narrow for its text: its tip has the whole text,
// and with no cards the path that was searched and why it gave none.
TEST_F(HandlerTest, StatusTipHasTheWholeTextAndThePathSearched) {
    start();
    EXPECT_EQ(view.tip(res::kStatusField),
              "0 cards loaded\nLooked in " + database() + ": " + std::strerror(ENOENT));
    writeDatabase(kDatabase);
    view.answers = {database()};
    command(res::kLoadIniCommand);
    EXPECT_EQ(view.tip(res::kStatusField), "3 cards loaded");
}

struct DetailCase {
    const char* card;
    std::map<int, std::string> texts;  // every other detail edit is empty
    std::map<int, std::string> tips;   // every other edit's tip is "not given"
};

// A selection shows the merged record in the detail edits, the state texts on
// the buttons, where each value came from in the tips, and the card's channels.
TEST_F(HandlerTest, SelectionShowsDetailsSourcesAndChannels) {
    writeDatabase(kDatabase);
    driver.models["40-100-001"].names = {"ch1", "ch2"};
    start();
    const DetailCase cases[] = {
        {"40-100-001",
         {{1008, "40-100-001"},
          {1010, "999.9 MHz"},
          {1011, "  150"},
          {1034, "YES"},
          {1035, "Type 3"},
          {1000, "changeover"},
          {1002, "configurable"}},
         {{1010, "from this card's section"},
          {1011, "from this card's section"},
          {1034, "from this card's section"},
          {1035, "from this card's section"}}},
        {"40-100-004",
         {{1008, "40-100-004"},
          {1009, "40-100-005"},
          {1010, "2.5 GHz"},
          {1011, "  200"},
          {1034, "YES"},
          {1000, "changeover"},
          {1002, "configurable same_as"}},
         {{1009, "from this card's section"},
          {1010, "from this card's section"},
          {1011, "from 40-100-005 (same-as)"},
          {1034, "from 40-100-005 (same-as)"}}},
    };
    for (const DetailCase& c : cases) {
        SCOPED_TRACE(c.card);
        select(c.card);
        for (const res::ControlSpec& row : res::kMainDialogControls) {
            if (row.kind != res::Kind::Edit && row.id != 1000 && row.id != 1002) continue;
            if (row.id == res::kStatusField) continue;
            SCOPED_TRACE(row.id);
            const auto text = c.texts.find(row.id);
            EXPECT_EQ(view.text(row.id), text == c.texts.end() ? "" : text->second);
            if (row.kind != res::Kind::Edit || row.id == res::kCardNumberEdit) continue;
            const auto tip = c.tips.find(row.id);
            EXPECT_EQ(view.tip(row.id), tip == c.tips.end() ? "not given" : tip->second);
        }
        EXPECT_EQ(view.tip(res::kCardNumberEdit), "");
    }
    select("40-100-001");
    EXPECT_EQ(view.channelLines, (std::vector<std::string>{"ch1", "ch2"}));
    EXPECT_EQ(dlg.channelList(), view.channelLines);
}

// A driver failure shows the error box once, with its lines already in the
// channel list behind it; the details shown stay.
TEST_F(HandlerTest, DriverFailureShowsTheErrorBoxBehindItsLines) {
    writeDatabase(kDatabase);
    const auto status = static_cast<DriverStatus>(0xBFFA4001);
    driver.models["40-100-001"].openStatus = status;
    start();
    view.log.clear();
    select("40-100-001");
    const std::string text = driver.textFor(status);
    EXPECT_EQ(view.log, std::vector<std::string>{"driver error Status bffa4001 - " + text +
                                                 " behind 2 lines"});
    EXPECT_EQ(view.channelLines, (std::vector<std::string>{"Err bffa4001", text}));
    EXPECT_EQ(view.text(res::kBandwidthEdit), "999.9 MHz");
}

struct LoadCase {
    const char* name;
    int command;
    const char* file;  // the file chosen; null: Cancel
    std::vector<std::string> cards;
    int records;
    const char* status;
    const char* dataFile;  // below the root; "" for none
    int index;
};

// OK loads the chosen file; Cancel leaves the list emptied, no data file, and
// the status of the list that was cleared. A CSV load makes the table the
// data file and starts the index counter again.
TEST_F(HandlerTest, LoadCommandsWithOkAndCancel) {
    const LoadCase cases[] = {
        {"Load INI, OK",
         res::kLoadIniCommand,
         "other.ini",
         {"40-100-001", "40-300-001"},
         0,
         "2 cards loaded",
         "other.ini",
         3},
        {"Load INI, Cancel", res::kLoadIniCommand, nullptr, {}, 0, "3 cards loaded", "", 4},
        {"Load CSV, OK",
         res::kLoadCsvCommand,
         "cards.csv",
         {"40-200-001", "40-200-002"},
         2,
         "2 cards loaded",
         "cards.csv",
         1},
        {"Load CSV, Cancel", res::kLoadCsvCommand, nullptr, {}, 0, "3 cards loaded", "", 4},
    };
    writeDatabase(kDatabase);
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingView caseView;
        app::CquillmarDlg caseDlg(caseView, driver, kSaveDay);
        caseDlg.OnInitDialog();
        caseDlg.dispatch(Event::Timer, res::kStartupTimer);
        ASSERT_EQ(caseDlg.cardData().m_nIndex, 4);
        caseView.log.clear();
        caseView.answers = {c.file ? std::optional(root.file(c.file)) : std::nullopt};
        caseDlg.dispatch(Event::Command, c.command);

        EXPECT_EQ(caseView.cards, c.cards);
        int records = 0;
        for (const CardEntry& entry : caseDlg.cardData().cardList) records += entry.record ? 1 : 0;
        EXPECT_EQ(records, c.records);
        EXPECT_EQ(caseView.text(res::kStatusField), c.status);
        EXPECT_EQ(caseDlg.cardData().m_strDataFile, *c.dataFile ? root.file(c.dataFile) : "");
        EXPECT_EQ(caseDlg.cardData().m_nIndex, c.index);
        // The list is emptied before the question, and the load runs under the wait cursor.
        std::vector<std::string> log = {"list changing", "list changed",
                                        "file dialog " + caseView.questions.at(0).suggestedName};
        if (c.file) {
            for (const char* line : {"wait", "list changing", "list changed", "wait end"}) {
                log.push_back(line);
            }
        }
        EXPECT_EQ(caseView.log, log);
    }
}

struct QuestionCase {
    int command;
    res::FileDialogKind kind;
    const char* name;
    const char* extension;
    const char* filter;  // the text the filter shows; it offers files of `extension`
};

// Each command asks with its own dialog: kind, offered name, extension, filter.
TEST_F(HandlerTest, EachFileCommandAsksItsQuestion) {
    const QuestionCase cases[] = {
        {res::kLoadIniCommand, res::FileDialogKind::Open, "tamrix.ini", "ini", "ini files(*.ini)"},
        {res::kLoadCsvCommand, res::FileDialogKind::Open, "tamrix.csv", "csv", "csv files(*.csv)"},
        {res::kSaveIniCommand, res::FileDialogKind::Save, "tamrix2.ini", "ini", "ini files(*.ini)"},
        {res::kSaveCsvCommand, res::FileDialogKind::Save, "tamrix.csv", "csv", "csv files(*.csv)"},
    };
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(c.command);
        view.questions.clear();
        command(c.command);
        ASSERT_EQ(view.questions.size(), 1u);
        EXPECT_EQ(view.questions[0].kind, c.kind);
        EXPECT_EQ(view.questions[0].suggestedName, c.name);
        EXPECT_EQ(view.questions[0].defaultExtension, c.extension);
        EXPECT_EQ(view.questions[0].filter.description, c.filter);
        EXPECT_EQ(view.questions[0].filter.extension, c.extension);
    }
}

// A load changes where the details come from, but the details shown stay
// until the next selection; after a CSV load no card section is found.
TEST_F(HandlerTest, SelectionAfterALoadReadsTheLoadedFile) {
    writeDatabase(kDatabase);
    start();
    select("40-100-001");
    ASSERT_EQ(view.text(res::kBandwidthEdit), "999.9 MHz");

    view.answers = {root.file("other.ini")};
    command(res::kLoadIniCommand);
    EXPECT_EQ(view.text(res::kBandwidthEdit), "999.9 MHz");
    select("40-100-001");
    EXPECT_EQ(view.text(res::kBandwidthEdit), "500.0 MHz");
    EXPECT_EQ(view.text(res::kDcVoltageEdit), "");

    view.answers = {root.file("cards.csv")};
    command(res::kLoadCsvCommand);
    select("40-200-001");
    EXPECT_EQ(view.text(res::kCardNumberEdit), "40-200-001");
    EXPECT_EQ(view.text(res::kBandwidthEdit), "");
    EXPECT_EQ(view.text(res::kChangeoverButton), "changeover same_as");
}

struct SaveCase {
    const char* name;
    int command;
    const char* file;            // null: Cancel
    const char* dataFile;        // "" for none
    std::string bytes;           // of the file written
    const char* bandwidthShown;  // of 40-200-001, selected afterwards
};

// After a CSV load every entry carries a record and both saves write them.
// Each save first forgets the data file; Save INI makes its intermediate file
// the data file, Save CSV the table. Cancel writes nothing; the list and the
// status stay.
TEST_F(HandlerTest, SavesSetTheDataFileAndWrite) {
    const SaveCase cases[] = {
        {"Save INI, OK", res::kSaveIniCommand, "saved.ini", "saved.inix", savedTableDatabase(),
         "2.5 GHz"},
        {"Save INI, Cancel", res::kSaveIniCommand, nullptr, "", "", ""},
        {"Save CSV, OK", res::kSaveCsvCommand, "saved.csv", "saved.csv", crlf(kTable), ""},
        {"Save CSV, Cancel", res::kSaveCsvCommand, nullptr, "", "", ""},
    };
    start();
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case: Windows keeps a removed file's name while the
        // store still holds it open, as it does the last data file.
        const std::string folder = std::string(c.name) + "/";
        root.write(folder + "cards.csv", crlf(kTable));
        const auto file = [&](const char* name) { return root.file(folder + name); };
        view.answers = {file("cards.csv")};
        command(res::kLoadCsvCommand);
        ASSERT_EQ(cardsWithRecords(), 2);
        view.log.clear();
        view.answers = {c.file ? std::optional(file(c.file)) : std::nullopt};
        command(c.command);
        EXPECT_EQ(dlg.cardData().m_strDataFile, *c.dataFile ? file(c.dataFile) : "");
        EXPECT_EQ(view.cards, (std::vector<std::string>{"40-200-001", "40-200-002"}));
        EXPECT_EQ(view.text(res::kStatusField), "2 cards loaded");
        if (c.file) {
            EXPECT_EQ(readBytes(file(c.file)), c.bytes);
            EXPECT_EQ(view.log.size(), 3u);  // the question, then the wait cursor around the save
        } else {
            EXPECT_FALSE(std::filesystem::exists(file("saved.ini")));
            EXPECT_FALSE(std::filesystem::exists(file("saved.csv")));
            EXPECT_EQ(view.log.size(), 1u);
        }
        // The details now come from the data file: the saved database has the
        // card's section, the table and no file have none.
        select("40-200-001");
        EXPECT_EQ(view.text(res::kBandwidthEdit), c.bandwidthShown);
    }
}

// Entries loaded from a database carry no records: Save INI writes only the
// identification section and Save CSV only the header.
TEST_F(HandlerTest, SavesOfAListWithoutRecords) {
    writeDatabase(kDatabase);
    start();
    view.answers = {root.file("ids.ini"), root.file("header.csv")};
    command(res::kSaveIniCommand);
    command(res::kSaveCsvCommand);
    EXPECT_EQ(readBytes(root.file("ids.ini")),
              crlf("\n[IDENTIFICATION]\nmfg_id = KORVANDEL,40\nmfg_no = 10B5\ndate = 2031-07-04"
                   "\nfile_format_version = 1.1\n\n"));
    EXPECT_EQ(readBytes(root.file("header.csv")), crlf(std::string(kCardTableHeader) + "\n"));
}

// An empty list writes no file at all, yet the data file still changes.
TEST_F(HandlerTest, SavesOfAnEmptyListWriteNothing) {
    start();
    ASSERT_EQ(view.cards, std::vector<std::string>{});
    view.answers = {root.file("empty.csv"), root.file("empty.ini")};
    command(res::kSaveCsvCommand);
    EXPECT_FALSE(std::filesystem::exists(root.file("empty.csv")));
    EXPECT_EQ(dlg.cardData().m_strDataFile, root.file("empty.csv"));
    command(res::kSaveIniCommand);
    EXPECT_FALSE(std::filesystem::exists(root.file("empty.ini")));
    EXPECT_FALSE(std::filesystem::exists(root.file("empty.inix")));
    EXPECT_EQ(dlg.cardData().m_strDataFile, root.file("empty.inix"));
}

// A save that fails says so in a warning titled by its command, naming the
// file and the reason; nothing is written.
TEST_F(HandlerTest, FailedSaveIsReportedWithFileAndReason) {
    for (int saveCommand : {res::kSaveIniCommand, res::kSaveCsvCommand}) {
        SCOPED_TRACE(saveCommand);
        view.answers = {root.file("cards.csv")};
        command(res::kLoadCsvCommand);
        const std::string target =
            root.file(saveCommand == res::kSaveIniCommand ? "denied.ini" : "denied.csv");
        setWriteFaultForTesting([](const std::string&) { return EACCES; });
        view.log.clear();
        view.answers = {target};
        command(saveCommand);
        setWriteFaultForTesting(nullptr);

        ASSERT_EQ(view.log.size(), 4u);
        const std::string& warning = view.log[3];
        EXPECT_EQ(warning.rfind(saveCommand == res::kSaveIniCommand ? "warning Save INI: "
                                                                    : "warning Save CSV: ",
                                0),
                  0u)
            << warning;
        EXPECT_NE(warning.find("The card list was not saved to " + target + "."), std::string::npos)
            << warning;
        EXPECT_NE(warning.find(std::strerror(EACCES)), std::string::npos) << warning;
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

// Each state button cycles -1, 0, 1, -1 from its own state, whatever the
// details view last wrote onto it, and changes no record and no other field.
TEST_F(HandlerTest, StateButtonsCycleFromTheirOwnState) {
    writeDatabase(kDatabase);
    start();
    for (const StateButtonCase& c : kStateButtons) {
        SCOPED_TRACE(c.button);
        select("40-100-001");  // shows "changeover"/"YES" and "configurable"/"Type 3"
        const CCardRecord before = dlg.cardData().m_record;
        const int other = c.button == 1000 ? 1002 : 1000;
        const std::string otherText = view.text(other);
        for (const auto& [button, edit] : c.cycle) {
            click(c.button);
            EXPECT_EQ(view.text(c.button), button);
            EXPECT_EQ(view.text(c.edit), edit);
            EXPECT_EQ(view.text(other), otherText);
            EXPECT_EQ(view.text(res::kBandwidthEdit), "999.9 MHz");
        }
        EXPECT_EQ(dlg.cardData().m_record.changeover, before.changeover);
        EXPECT_EQ(dlg.cardData().m_record.configurable, before.configurable);
    }
    EXPECT_EQ(readBytes(database()), crlf(kDatabase));
}

// Editing shows Add and Delete and enables the two save items, and only
// those; Add and Delete do nothing.
TEST_F(HandlerTest, ToggleEditingSwitchesAddDeleteAndTheSaves) {
    writeDatabase(kDatabase);
    start();
    for (bool editing : {true, false, true, false}) {
        SCOPED_TRACE(editing);
        command(res::kToggleEditingCommand);
        EXPECT_EQ(view.visible, (std::map<int, bool>{{1006, editing}, {1007, editing}}));
        EXPECT_EQ(view.menuEnabled,
                  (std::map<int, bool>{{32785, editing}, {32786, editing}, {32789, false}}));
    }
    view.log.clear();
    EXPECT_TRUE(click(res::kAddButton));
    EXPECT_TRUE(click(res::kDeleteButton));
    EXPECT_EQ(view.log, std::vector<std::string>{});
    EXPECT_EQ(view.cards, kListed);
}

struct ExportCase {
    const char* name;
    const char* select;  // null: nothing selected
    std::optional<std::string> answer;
    bool asked;
    const char* bytes;  // of the file written; null: none
};

// Export List asks only when there are channels, offers "<card>.csv", and
// writes the card name and the channels, CR LF each, under the wait cursor.
TEST_F(HandlerTest, ExportListAsksAndWrites) {
    writeDatabase(kDatabase);
    driver.models["40-100-001"].names = {"ch1", "ch2"};
    const std::string out = root.file("exported.csv");
    const ExportCase cases[] = {
        {"nothing selected", nullptr, out, false, nullptr},
        {"no channels", "40-100-002", out, false, nullptr},
        {"cancelled", "40-100-001", std::nullopt, true, nullptr},
        {"written", "40-100-001", out, true, "40-100-001\r\nch1\r\nch2\r\n"},
    };
    start();
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(out);
        if (c.select) select(c.select);
        view.questions.clear();
        view.log.clear();
        view.answers = {c.answer};
        EXPECT_TRUE(click(res::kExportListButton));
        ASSERT_EQ(view.questions.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(view.questions[0].kind, res::FileDialogKind::Save);
            EXPECT_EQ(view.questions[0].suggestedName, std::string(c.select) + ".csv");
            EXPECT_EQ(view.questions[0].defaultExtension, "csv");
            EXPECT_EQ(view.questions[0].filter.description, "csv files(*.csv)");
            EXPECT_EQ(view.questions[0].filter.extension, "csv");
        }
        if (c.bytes) {
            EXPECT_EQ(readBytes(out), c.bytes);
            EXPECT_EQ(view.log,
                      (std::vector<std::string>{"file dialog 40-100-001.csv", "wait", "wait end"}));
        } else {
            EXPECT_FALSE(std::filesystem::exists(out));
        }
    }
}

// After a reload nothing is selected: the export's first line is empty, and
// the file offered is "channels.csv". A file that cannot be written is named
// in a warning.
TEST_F(HandlerTest, ExportAfterAReloadAndToAnUnwritableFile) {
    writeDatabase(kDatabase);
    driver.models["40-100-001"].names = {"ch1"};
    start();
    select("40-100-001");
    view.answers = {database()};
    command(res::kLoadIniCommand);
    const std::string out = root.file("after-reload.csv");
    view.questions.clear();
    view.answers = {out};
    click(res::kExportListButton);
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0].suggestedName, "channels.csv");
    EXPECT_EQ(readBytes(out), "\r\nch1\r\n");

    const std::string unwritable = root.file("no-such-folder/out.csv");
    view.log.clear();
    view.answers = {unwritable};
    click(res::kExportListButton);
    ASSERT_EQ(view.log.size(), 4u);
    EXPECT_EQ(view.log[3].rfind("warning Export List: ", 0), 0u) << view.log[3];
    EXPECT_NE(view.log[3].find(unwritable), std::string::npos) << view.log[3];
}

// After a driver failure the export holds the card name and the two error lines.
TEST_F(HandlerTest, ExportAfterADriverFailureWritesTheErrorLines) {
    writeDatabase(kDatabase);
    const auto status = static_cast<DriverStatus>(0xBFFA4001);
    driver.models["40-100-004"].openStatus = status;
    start();
    select("40-100-004");
    const std::string out = root.file("failed.csv");
    view.answers = {out};
    click(res::kExportListButton);
    EXPECT_EQ(readBytes(out), "40-100-004\r\nErr bffa4001\r\n" + driver.textFor(status) + "\r\n");
}

// Exit ends the dialog with OK; the window's destruction empties the list.
TEST_F(HandlerTest, ExitEndsAndDestroyEmptiesTheList) {
    writeDatabase(kDatabase);
    start();
    view.log.clear();
    command(res::kExitCommand);
    EXPECT_EQ(view.log, std::vector<std::string>{"end 1"});
    dlg.dispatch(Event::Destroy, 0);
    EXPECT_EQ(view.cards, std::vector<std::string>{});
    EXPECT_TRUE(dlg.cardData().cardList.empty());
}

struct SysCommandCase {
    int command;
    bool about;
};

// The About entry's command opens the About box whatever the system puts in
// its low four bits; other system commands are the window system's.
TEST_F(HandlerTest, AboutCommandOpensTheAboutBox) {
    const SysCommandCase cases[] = {
        {0x0010, true}, {0x0013, true}, {0xF060, false}, {0x0020, false}};
    for (const SysCommandCase& c : cases) {
        SCOPED_TRACE(c.command);
        view.log.clear();
        dlg.dispatch(Event::SysCommand, c.command);
        EXPECT_EQ(view.log,
                  c.about ? std::vector<std::string>{"about"} : std::vector<std::string>{});
    }
}

// A minimised window dragged shows the program's icon.
TEST_F(HandlerTest, DraggedMinimisedWindowShowsTheIcon) {
    EXPECT_TRUE(dlg.dispatch(Event::QueryDragIcon, 0));
    EXPECT_EQ(view.log, std::vector<std::string>{"drag icon"});
}

// Minimised, the window paints the program's icon; otherwise the controls
// paint themselves.
TEST_F(HandlerTest, PaintDrawsTheIconOnlyWhenMinimised) {
    for (bool minimized : {false, true}) {
        SCOPED_TRACE(minimized);
        view.minimized = minimized;
        view.log.clear();
        dlg.dispatch(Event::Paint, 0);
        EXPECT_EQ(view.log,
                  minimized ? std::vector<std::string>{"icon"} : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace quillmar::testing
