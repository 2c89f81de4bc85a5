// What a Linux desktop user meets beyond the dialog's own behaviour: the
// database argument, the status field's tooltip, a selection that stays,
// code page 1252 text, driver texts that fit, and --help without a display.
#include <QtGui/QHelpEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>
#include <QtWidgets/QToolTip>

#include <cerrno>
#include <cstring>

#include "app/command_line.h"
#include "cards/card_database_reader.h"
#include "driver/tamrix_binding.h"
#include "quillmar/version.h"
#include "run_program.h"
#include "ui/err_message.h"
#include "ui/quillmar_app.h"
#include "ui_test_support.h"

namespace quillmar::testing {
namespace {

// The text the widget shows when the pointer rests on it, as a person sees it.
std::string shownToolTip(QWidget& widget) {
    QHelpEvent help(QEvent::ToolTip, widget.rect().center(),
                    widget.mapToGlobal(widget.rect().center()));
    QApplication::sendEvent(&widget, &help);
    const std::string text = QToolTip::text().toStdString();
    QToolTip::hideText();
    return text;
}

// Whether a one-line edit shows all of its text at once: the width QLineEdit
// lays its text out in, less its own margin of 2 pixels a side.
bool showsWholeText(const QLineEdit& edit) {
    QStyleOptionFrame frame;
    frame.initFrom(&edit);
    frame.rect = edit.rect();
    frame.lineWidth = edit.hasFrame()
                          ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &edit)
                          : 0;
    const QRect contents =
        edit.style()->subElementRect(QStyle::SE_LineEditContents, &frame, &edit) -
        edit.textMargins();
    return edit.fontMetrics().horizontalAdvance(edit.text()) + 1 <= contents.width() - 2 * 2;
}

std::unique_ptr<ui::QtDialogView> startOn(SwitchDriver& driver, const std::string& database) {
    auto dialog = std::make_unique<ui::QtDialogView>(driver);
    dialog->setStartupDatabase(database);
    dialog->show();
    QLineEdit* status = control<QLineEdit>(*dialog, 1032);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !status->text().isEmpty(); }, 60000));
    return dialog;
}

struct ArgumentCase {
    const char* name;
    std::string database;  // empty: none given, the located one is read
    std::vector<std::string> cards;
    std::string status;
    std::string missingPath;  // named on stderr and in the tooltip; empty: found
};

// The argument names the database the start-up load reads instead of the
// located one; a missing one lists nothing and says on stderr where it looked
// and how to point the program at a database.
TEST_F(DialogTest, ArgumentOpensTheNamedDatabase) {
    root.writeDatabase(kTestDatabase);
    const std::string other = root.dir().write(
        "elsewhere/cards.ini",
        "[MODULE_INDEX]\r\n1=41-000-002\r\n2=41-000-001\r\n[41-000-001]\r\nconfig=elsewhere\r\n");
    const std::string missing = root.dir().file("nowhere/cards.ini");
    const ArgumentCase cases[] = {
        {"no argument", "", kTestCardsInListOrder, "7 cards loaded", ""},
        {"another file", other, {"41-000-001", "41-000-002"}, "2 cards loaded", ""},
        {"a file that does not exist", missing, {}, "0 cards loaded", missing},
    };
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStderr();
        auto dialog = startOn(driver, c.database);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(listLines(*control<QListView>(*dialog, 1001)), c.cards);
        EXPECT_EQ(control<QLineEdit>(*dialog, 1032)->text().toStdString(), c.status);
        EXPECT_EQ(dialog->cardData().m_strDataFile,
                  c.database.empty() ? LocateDefaultDatabase() : c.database);
        const std::string line = app::missingDatabaseMessage(c.missingPath);
        if (c.missingPath.empty()) {
            EXPECT_EQ(err.find("no card database"), std::string::npos) << err;
        } else {
            EXPECT_NE(err.find(line + "\n"), std::string::npos) << err;
        }
    }
    // A selection reads the named file, not the located one.
    auto dialog = startOn(driver, other);
    clickEntry(*control<QListView>(*dialog, 1001), "41-000-001");
    EXPECT_EQ(control<QLineEdit>(*dialog, 1026)->text().toStdString(), "elsewhere");
}

// With no database below the IVI root the list stays empty, and stderr names
// the path searched and both ways to point the program at a database.
TEST_F(DialogTest, MissingLocatedDatabaseIsNamedOnStderr) {
    ::testing::internal::CaptureStderr();
    auto dialog = start();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string path = root.dir().file("Drivers/tamrix/tamrix.ini");
    EXPECT_NE(err.find("quillmar: no card database at " + path + "; "), std::string::npos) << err;
    EXPECT_NE(err.find("IVI_STANDARD_ROOT_DIR"), std::string::npos) << err;
    EXPECT_NE(err.find("quillmar DATABASE"), std::string::npos) << err;
    EXPECT_EQ(listLines(*control<QListView>(*dialog, 1001)), std::vector<std::string>{});
}

// The status field is too narrow for its text: its tooltip has the whole
// text, and with no cards the path that was searched.
TEST_F(DialogTest, StatusTooltipHasTheWholeTextAndThePathSearched) {
    root.writeDatabase(kTestDatabase);
    {
        auto dialog = start();
        QLineEdit* status = control<QLineEdit>(*dialog, 1032);
        EXPECT_EQ(shownToolTip(*status), "7 cards loaded");
        EXPECT_FALSE(showsWholeText(*status));  // why the tooltip is there
    }
    const std::string missing = root.dir().file("nowhere/tamrix.ini");
    ::testing::internal::CaptureStderr();
    auto dialog = startOn(driver, missing);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(shownToolTip(*control<QLineEdit>(*dialog, 1032)),
              "0 cards loaded\nLooked in " + missing + ": " + std::strerror(ENOENT));
}

// A single-selection list never ends up without its selection: a click or a
// Ctrl+click on the selected entry and Ctrl+Space keep it, and select nothing anew.
TEST_F(DialogTest, SelectionStaysOnClickCtrlClickAndCtrlSpace) {
    root.writeDatabase(kTestDatabase);
    driver.models["40-100-004"].names = {"ch1"};
    auto dialog = start();
    QListView* cards = control<QListView>(*dialog, 1001);
    clickEntry(*cards, "40-100-004");
    const QModelIndex entry = cards->selectionModel()->selectedIndexes().value(0);
    ASSERT_TRUE(entry.isValid());
    const QPoint center = cards->visualRect(entry).center();

    const struct {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"click", [&] { QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, center); }},
        {"Ctrl+click",
         [&] {
             QTest::mouseClick(cards->viewport(), Qt::LeftButton, Qt::ControlModifier, center);
         }},
        {"Ctrl+Space", [&] { QTest::keyClick(cards, Qt::Key_Space, Qt::ControlModifier); }},
        {"Space", [&] { QTest::keyClick(cards, Qt::Key_Space); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the entry selected, whatever the one before did.
        if (!cards->selectionModel()->isSelected(entry)) clickEntry(*cards, "40-100-004");
        const std::size_t selections = driver.optionStrings.size();
        c.act();
        const QModelIndexList selected = cards->selectionModel()->selectedIndexes();
        EXPECT_EQ(selected.size(), 1);
        EXPECT_TRUE(cards->selectionModel()->isSelected(entry));
        // Nothing was selected anew: the details and the driver were not asked again.
        EXPECT_EQ(driver.optionStrings.size(), selections);
    }
    // Export List still has its card.
    std::vector<ui::SaveFileRequest> requests;
    ScopedSaveFileDialog seam([&](QWidget*, const ui::SaveFileRequest& request) {
        requests.push_back(request);
        return QString();
    });
    QTest::mouseClick(control<QPushButton>(*dialog, 1004), Qt::LeftButton);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].suggestedName.toStdString(), "40-100-004.csv");
}

// A database from Windows in code page 1252 shows its text as written, in the
// list, the fields, the tooltips and the channel list; UTF-8 values stay as
// they are; and the files written keep the database's bytes.
TEST_F(DialogTest, CodePage1252TextShowsRight) {
    root.writeDatabase(
        "[MODULE_INDEX]\n1 = Z\xFCrich-1\n2 = 40-100-001\n"
        "[Z\xFCrich-1]\nsame_as = B\xE4rn\nconfig = \xB5s Z\xFCrich\n"
        "[B\xE4rn]\nmax_dc_voltage = 200\n"
        "[40-100-001]\nconfig = 1 x 16 \xC2\xB5s\n");
    driver.models["Z\xFCrich-1"].names = {"K\xFChler", "ch2"};
    const std::string out = root.dir().file("exported.csv");
    std::vector<ui::SaveFileRequest> requests;
    ScopedSaveFileDialog seam([&](QWidget*, const ui::SaveFileRequest& request) {
        requests.push_back(request);
        return QString::fromStdString(out);
    });
    auto dialog = start();
    QListView* cards = control<QListView>(*dialog, 1001);
    EXPECT_EQ(listLines(*cards), (std::vector<std::string>{"40-100-001", "Z\xC3\xBCrich-1"}));

    clickEntry(*cards, "Z\xC3\xBCrich-1");
    EXPECT_EQ(control<QLineEdit>(*dialog, 1008)->text().toStdString(), "Z\xC3\xBCrich-1");
    EXPECT_EQ(control<QLineEdit>(*dialog, 1009)->text().toStdString(), "B\xC3\xA4rn");
    EXPECT_EQ(control<QLineEdit>(*dialog, 1026)->text().toStdString(), "\xC2\xB5s Z\xC3\xBCrich");
    EXPECT_EQ(control<QLineEdit>(*dialog, 1011)->text().toStdString(), "  200");
    EXPECT_EQ(control<QLineEdit>(*dialog, 1011)->toolTip().toStdString(),
              "from B\xC3\xA4rn (same-as)");
    EXPECT_EQ(listLines(*control<QListView>(*dialog, 1033)),
              (std::vector<std::string>{"K\xC3\xBChler", "ch2"}));

    QTest::mouseClick(control<QPushButton>(*dialog, 1004), Qt::LeftButton);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].suggestedName.toStdString(), "Z\xC3\xBCrich-1.csv");
    EXPECT_EQ(readBytes(out), "Z\xFCrich-1\r\nK\xFChler\r\nch2\r\n");

    clickEntry(*cards, "40-100-001");
    EXPECT_EQ(control<QLineEdit>(*dialog, 1026)->text().toStdString(), "1 x 16 \xC2\xB5s");
}

// The real driver's text for a refused model names the model, and the error
// dialog's one-line field shows the whole message at the default font.
TEST_F(DialogTest, ErrorDialogShowsTheWholeDriverText) {
    DriverBinding binding = bindTamrixDriverFile(QUILLMAR_TAMRIX_LIBRARY);
    ASSERT_NE(binding.driver, nullptr) << binding.error;
    root.writeDatabase("[MODULE_INDEX]\n1 = 49-100-001\n2 = 40-110-021\n");
    auto dialog = startOn(*binding.driver, "");
    std::vector<std::string> shown;
    ScopedModalRunner runner([&](QDialog& box) {
        box.show();
        QLineEdit* message = control<QLineEdit>(box, 1008);
        shown.push_back(message->text().toStdString());
        EXPECT_TRUE(showsWholeText(*message)) << shown.back();
        return int(QDialog::Accepted);
    });
    clickEntry(*control<QListView>(*dialog, 1001), "49-100-001");
    EXPECT_EQ(shown,
              std::vector<std::string>{"Status bffa4002 - tamrix: unknown model 49-100-001"});
    EXPECT_EQ(listLines(*control<QListView>(*dialog, 1033)),
              (std::vector<std::string>{"Err bffa4002", "tamrix: unknown model 49-100-001"}));
}

// Every text the driver has, known status or not, fits the field together with
// its "Status %x - " prefix; a text as long as the driver's first ones did not.
TEST(ErrMessageTest, EveryDriverTextFitsTheField) {
    ensureApplication();
    DriverBinding binding = bindTamrixDriverFile(QUILLMAR_TAMRIX_LIBRARY);
    ASSERT_NE(binding.driver, nullptr) << binding.error;
    // Refuses a long model first, so its cut text is among them.
    DriverSession session = 0;
    binding.driver->initWithOptions("PXI4::12::INSTR", false, false,
                                    "Simulate=1,DriverSetup=Model:40-110-021-LEADFREE-VARIANT;",
                                    session);
    const std::uint32_t statuses[] = {0,          0xBFFA0010, 0xBFFA0012, 0xBFFA0045, 0xBFFA0049,
                                      0xBFFA004A, 0xBFFA004B, 0xBFFA004C, 0xBFFA0056, 0xBFFA0058,
                                      0xBFFA1190, 0xBFFA4001, 0xBFFA4002, 0xBFFA4003, 0xBFFF0011,
                                      0x3FFF0085, 0xBFFA9999, 0x80000000, 0x00000001};
    for (const std::uint32_t status : statuses) {
        char text[1000] = {};
        binding.driver->errorMessage(0, static_cast<DriverStatus>(status), text);
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", status);
        const std::string message = std::string("Status ") + hex + " - " + text;
        SCOPED_TRACE(message);
        ui::CErrMessage dialog(message);
        dialog.show();
        EXPECT_TRUE(showsWholeText(*control<QLineEdit>(dialog, 1008)));
    }
    ui::CErrMessage tooLong(
        "Status bffa4002 - tamrix: unknown card model: the simulation knows models of the form "
        "NN-NNN-NNN (optionally -suffix) of families 40 to 68 whose second digit is not 9.");
    tooLong.show();
    EXPECT_FALSE(showsWholeText(*control<QLineEdit>(tooLong, 1008)));
}

// The program as a desktop or a package tool starts it: --help and --version
// need no display; a usage error says so and exits 2 without opening a window.
TEST(ProgramProcessTest, HelpAndVersionNeedNoDisplay) {
    RunOptions noDisplay;
    noDisplay.environment = {{"DISPLAY", std::nullopt},
                             {"WAYLAND_DISPLAY", std::nullopt},
                             {"QT_QPA_PLATFORM", std::nullopt}};
    const RunResult help = runProgram(QUILLMAR_PROGRAM_PATH, {"--help"}, noDisplay);
    EXPECT_EQ(help.exitCode, 0) << ::testing::PrintToString(help);
    EXPECT_EQ(help.out, app::helpText(ui::kHelpNotes));
    EXPECT_EQ(help.out.rfind("Usage: quillmar [OPTION]... [DATABASE]\n", 0), 0u);
    EXPECT_EQ(help.err, "");

    const RunResult version = runProgram(QUILLMAR_PROGRAM_PATH, {"--version"}, noDisplay);
    EXPECT_EQ(version.exitCode, 0) << ::testing::PrintToString(version);
    EXPECT_EQ(version.out, std::string("quillmar ") + QUILLMAR_VERSION + "\n");
    EXPECT_EQ(version.err, "");

    // Without --help or --version it still needs a display.
    const RunResult run = runProgram(QUILLMAR_PROGRAM_PATH, {}, noDisplay);
    EXPECT_EQ(run.exitCode, 1) << ::testing::PrintToString(run);
    EXPECT_NE(run.err.find("xvfb-run"), std::string::npos);

    RunOptions offscreen;
    offscreen.environment = {{"QT_QPA_PLATFORM", "offscreen"}};
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--bogus"}, std::vector<std::string>{"a.ini", "b.ini"}}) {
        SCOPED_TRACE(arguments.front());
        const RunResult bad = runProgram(QUILLMAR_PROGRAM_PATH, arguments, offscreen);
        EXPECT_EQ(bad.exitCode, 2) << ::testing::PrintToString(bad);
        EXPECT_EQ(RunResult::lastLine(bad.err), "Try 'quillmar --help'.");
    }
}

}  // namespace
}  // namespace quillmar::testing
