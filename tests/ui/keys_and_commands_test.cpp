// Keys, menu, About box, driver error dialog and Export List, through the
// real dialog; every modal dialog is handed to the test and closed by it.
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include "platform/file_io.h"
#include "quillmar/version.h"
#include "ui/about_dlg.h"
#include "ui/err_message.h"
#include "ui_test_support.h"

namespace quillmar::testing {
namespace {

QAction* menuCommand(const QWidget& dialog, int id) {
    return dialog.findChild<QAction*>(QString::number(id));
}

// Presses OK of a modal dialog handed over by the seam, as a user would.
int pressOk(QDialog& dialog) {
    dialog.show();
    QTest::mouseClick(control<QPushButton>(dialog, 1), Qt::LeftButton);
    return dialog.result();
}

// Enter in the card list, the channel list or any edit is swallowed: no
// default button fires and the dialog stays open with its cards.
TEST_F(DialogTest, EnterInListsAndEditsKeepsTheDialogOpen) {
    root.writeDatabase(kTestDatabase);
    driver.models["40-100-001"].names = {"ch1"};
    bool saveAsked = false;
    ScopedSaveFileDialog seam([&](QWidget*, const ui::SaveFileRequest&) {
        saveAsked = true;
        return QString();
    });
    auto dialog = start();
    clickEntry(*control<QListView>(*dialog, 1001), "40-100-001");

    std::vector<int> ids = {1001, 1033};
    ids.insert(ids.end(), std::begin(kDetailEditIds), std::end(kDetailEditIds));
    for (int id : ids) {
        SCOPED_TRACE(id);
        QWidget* target = control<QWidget>(*dialog, id);
        target->setFocus();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(target, key);
            EXPECT_TRUE(dialog->isVisible());
        }
    }
    EXPECT_FALSE(saveAsked);
    EXPECT_EQ(listLines(*control<QListView>(*dialog, 1001)).size(), 7u);
    EXPECT_EQ(control<QLineEdit>(*dialog, 1008)->text().toStdString(), "40-100-001");
}

// Escape, Exit and the window's close end the dialog, and ending it frees
// the card list.
TEST_F(DialogTest, EscapeExitAndCloseEndTheDialogAndClearTheList) {
    struct Case {
        const char* name;
        std::function<void(ui::QtDialogView&)> end;
        int result;
    };
    const Case cases[] = {
        {"Escape in the card list",
         [](ui::QtDialogView& d) { QTest::keyClick(control<QListView>(d, 1001), Qt::Key_Escape); },
         QDialog::Rejected},
        {"Escape in a detail edit",
         [](ui::QtDialogView& d) {
             control<QLineEdit>(d, 1010)->setFocus();
             QTest::keyClick(control<QLineEdit>(d, 1010), Qt::Key_Escape);
         },
         QDialog::Rejected},
        {"File > Exit", [](ui::QtDialogView& d) { menuCommand(d, 32775)->trigger(); },
         QDialog::Accepted},
        {"window close", [](ui::QtDialogView& d) { d.close(); }, QDialog::Rejected},
    };
    root.writeDatabase(kTestDatabase);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = start();
        QListView* cards = control<QListView>(*dialog, 1001);
        ASSERT_EQ(listLines(*cards).size(), 7u);
        c.end(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), c.result);
        EXPECT_EQ(listLines(*cards), std::vector<std::string>{});
    }
}

// Enter on the focused Export List button presses it; the dialog stays open.
TEST_F(DialogTest, EnterOnFocusedExportListPressesIt) {
    root.writeDatabase(kTestDatabase);
    driver.models["40-100-001"].names = {"ch1"};
    int asked = 0;
    ScopedSaveFileDialog seam([&](QWidget*, const ui::SaveFileRequest&) {
        ++asked;
        return QString();  // cancelled
    });
    auto dialog = start();
    clickEntry(*control<QListView>(*dialog, 1001), "40-100-001");
    QPushButton* exportList = control<QPushButton>(*dialog, 1004);
    exportList->setFocus();
    QTest::keyClick(exportList, Qt::Key_Return);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(dialog->isVisible());
}

// Tab walks the controls in the template's order, skipping the hidden and
// disabled ones (Add, Delete, the status field and the two state buttons).
TEST_F(DialogTest, TabFollowsTheTemplatesOrder) {
    root.writeDatabase(kTestDatabase);
    auto dialog = start();
    QApplication::setActiveWindow(dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    control<QWidget>(*dialog, 1001)->setFocus();
    const std::vector<int> expected = {1008, 1009, 1010, 1011, 1012, 1013, 1014, 1015,
                                       1016, 1017, 1018, 1019, 1020, 1021, 1022, 1024,
                                       1026, 1033, 1034, 1035, 1036, 1004, 1001};
    std::vector<int> visited;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget()->objectName().toInt());
    }
    EXPECT_EQ(visited, expected);
}

struct MenuItemCase {
    int id;
    const char* popup;
    const char* text;
    bool enabled;
};

// The menu as the program starts: the file commands and "Toggle editing"
// grayed, Exit and the About entry enabled; Add and Delete hidden.
TEST_F(DialogTest, MenuItemsStartInTheirInitialStates) {
    root.writeDatabase(kTestDatabase);
    auto dialog = start();
    const MenuItemCase items[] = {
        {32783, "&File", "Load INI", false},
        {32784, "&File", "Load CSV", false},
        {32785, "&File", "Save INI", false},
        {32786, "&File", "Save CSV", false},
        {32775, "&File", "Exit", true},
        {32789, "&Edit", "Toggle editing", false},
        {16, "&Help", "&About quillmar...", true},
    };
    QMenuBar* menuBar = dialog->findChild<QMenuBar*>();
    ASSERT_NE(menuBar, nullptr);
    std::vector<std::string> popups;
    for (QAction* popup : menuBar->actions()) popups.push_back(popup->text().toStdString());
    EXPECT_EQ(popups, (std::vector<std::string>{"&File", "&Edit", "&Help"}));
    for (const MenuItemCase& item : items) {
        SCOPED_TRACE(item.text);
        QAction* action = menuCommand(*dialog, item.id);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text().toStdString(), item.text);
        EXPECT_EQ(action->isEnabled(), item.enabled);
        auto* popup = qobject_cast<QMenu*>(action->parent());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->title().toStdString(), item.popup);
    }
    EXPECT_TRUE(control<QPushButton>(*dialog, 1006)->isHidden());
    EXPECT_TRUE(control<QPushButton>(*dialog, 1007)->isHidden());
    EXPECT_TRUE(control<QPushButton>(*dialog, 1000)->isHidden());
    EXPECT_TRUE(control<QPushButton>(*dialog, 1002)->isHidden());
    EXPECT_FALSE(control<QPushButton>(*dialog, 1000)->isEnabled());
    EXPECT_FALSE(control<QPushButton>(*dialog, 1002)->isEnabled());
}

// "&About quillmar..." opens the About box; the test presses its OK.
TEST_F(DialogTest, AboutEntryOpensTheAboutBox) {
    root.writeDatabase(kTestDatabase);
    auto dialog = start();
    int shown = 0;
    ScopedModalRunner runner([&](QDialog& box) {
        ++shown;
        EXPECT_NE(qobject_cast<ui::CAboutDlg*>(&box), nullptr);
        EXPECT_EQ(box.windowTitle().toStdString(), "About quillmar");
        std::vector<std::string> texts;
        for (QLabel* label : box.findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) texts.push_back(label->text().toStdString());
        }
        EXPECT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts.at(0), "quillmar Version 1.0");
        // The release and the Qt the program runs on.
        EXPECT_EQ(texts.at(1), "Build " QUILLMAR_VERSION ", Qt " + std::string(qVersion()));
        EXPECT_TRUE(control<QPushButton>(box, 1)->isDefault());
        const int result = pressOk(box);
        EXPECT_FALSE(box.isVisible());
        return result;
    });
    menuCommand(*dialog, 16)->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(dialog->isVisible());
}

struct DriverFailureCase {
    const char* name;
    DriverScript script;
    std::vector<std::string> channelLines;
    std::vector<std::string> dialogTexts;
};

// A driver failure puts its lines into the channel list and shows the error
// dialog once per failure, with the lines already listed behind it.
TEST_F(DialogTest, DriverFailuresShowTheErrorDialog) {
    const auto text = [&](DriverStatus status) { return driver.textFor(status); };
    const DriverFailureCase cases[] = {
        {"open fails",
         {.openStatus = static_cast<DriverStatus>(0xBFFA4001)},
         {"Err bffa4001", text(static_cast<DriverStatus>(0xBFFA4001))},
         {"Status bffa4001 - " + text(static_cast<DriverStatus>(0xBFFA4001))}},
        {"open warns",
         {.openStatus = 0x3FFA0001, .names = {"ch1"}},
         {"Err 3ffa0001", text(0x3FFA0001)},
         {"Status 3ffa0001 - " + text(0x3FFA0001)}},
        {"one channel index fails",
         {.names = {"ch1", "ch2", "ch3"}, .failures = {{2, static_cast<DriverStatus>(0xBFFA0010)}}},
         {"ch1", text(static_cast<DriverStatus>(0xBFFA0010)), "ch3"},
         {"Status bffa0010 - " + text(static_cast<DriverStatus>(0xBFFA0010))}},
    };
    root.writeDatabase(kTestDatabase);
    for (const DriverFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        driver.models["40-100-001"] = c.script;
        auto dialog = start();
        QListView* channels = control<QListView>(*dialog, 1033);
        std::vector<std::string> shown;
        ScopedModalRunner runner([&](QDialog& box) {
            EXPECT_NE(qobject_cast<ui::CErrMessage*>(&box), nullptr);
            EXPECT_EQ(box.windowTitle().toStdString(), "Error Message");
            QLineEdit* message = control<QLineEdit>(box, 1008);
            EXPECT_TRUE(message->isReadOnly());
            shown.push_back(message->text().toStdString());
            // The failure's line is in the channel list while the dialog shows.
            EXPECT_FALSE(listLines(*channels).empty());
            return pressOk(box);
        });
        clickEntry(*control<QListView>(*dialog, 1001), "40-100-001");
        EXPECT_EQ(shown, c.dialogTexts);
        EXPECT_EQ(listLines(*channels), c.channelLines);
        // The details already shown stay.
        EXPECT_EQ(control<QLineEdit>(*dialog, 1010)->text().toStdString(), "999.9 MHz");
        EXPECT_TRUE(dialog->isVisible());
    }
}

// The error dialog keeps at most 999 bytes of its message, as its buffer of
// 1000 does, without cutting a character in two.
TEST(ErrMessageTest, KeepsAtMost999BytesOfItsMessage) {
    ensureApplication();
    const std::string ascii(1200, 'x');
    const std::string cutInsideUmlaut = std::string(998, 'x') + "\xC3\xA4" + "tail";
    EXPECT_EQ(control<QLineEdit>(ui::CErrMessage(ascii), 1008)->text().toStdString(),
              std::string(999, 'x'));
    EXPECT_EQ(control<QLineEdit>(ui::CErrMessage(cutInsideUmlaut), 1008)->text().toStdString(),
              std::string(998, 'x'));
    EXPECT_EQ(control<QLineEdit>(ui::CErrMessage("short"), 1008)->text().toStdString(), "short");
}

// Export List writes the card name and the listed channels, each line ended
// by CR LF, to the file the save dialog gives, under the wait cursor.
TEST_F(DialogTest, ExportListWritesTheChannelList) {
    root.writeDatabase(kTestDatabase);
    driver.models["40-100-001"].names = {"ch1", "ch2", "ch3"};
    const std::string out = root.dir().file("exported.csv");
    std::vector<ui::SaveFileRequest> requests;
    ScopedSaveFileDialog seam([&](QWidget*, const ui::SaveFileRequest& request) {
        requests.push_back(request);
        return QString::fromStdString(out);
    });
    bool waitCursorWhileWriting = false;
    setWriteFaultForTesting([&](const std::string&) {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        waitCursorWhileWriting = cursor && cursor->shape() == Qt::WaitCursor;
        return 0;
    });
    auto dialog = start();
    clickEntry(*control<QListView>(*dialog, 1001), "40-100-001");
    QTest::mouseClick(control<QPushButton>(*dialog, 1004), Qt::LeftButton);
    setWriteFaultForTesting(nullptr);

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].suggestedName.toStdString(), "40-100-001.csv");
    EXPECT_EQ(requests[0].defaultSuffix.toStdString(), "csv");
    EXPECT_EQ(requests[0].filter.toStdString(), "csv files(*.csv) (*.[cC][sS][vV])");
    EXPECT_EQ(readBytes(out), "40-100-001\r\nch1\r\nch2\r\nch3\r\n");
    EXPECT_TRUE(waitCursorWhileWriting);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A file that cannot be written is reported in a message naming it.
TEST_F(DialogTest, ExportToAnUnwritableFileSaysSo) {
    root.writeDatabase(kTestDatabase);
    driver.models["40-100-001"].names = {"ch1"};
    const std::string out = root.dir().file("no-such-folder/out.csv");
    ScopedSaveFileDialog seam(
        [&](QWidget*, const ui::SaveFileRequest&) { return QString::fromStdString(out); });
    std::vector<std::string> messages;
    ScopedModalRunner runner([&](QDialog& box) {
        auto* messageBox = qobject_cast<QMessageBox*>(&box);
        EXPECT_NE(messageBox, nullptr);
        if (messageBox) messages.push_back(messageBox->text().toStdString());
        return static_cast<int>(QMessageBox::Ok);
    });
    auto dialog = start();
    clickEntry(*control<QListView>(*dialog, 1001), "40-100-001");
    QTest::mouseClick(control<QPushButton>(*dialog, 1004), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(out), std::string::npos) << messages[0];
    EXPECT_TRUE(dialog->isVisible());
}

}  // namespace
}  // namespace quillmar::testing
