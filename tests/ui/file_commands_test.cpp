// Load INI, Load CSV, Save INI, Save CSV, Toggle editing and the two state
// buttons through the real dialog. As delivered nothing reaches them (their
// items are grayed, the buttons hidden and disabled); each test enables the
// one item or button it uses, as nothing in the program does.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include "cards/card_database_writer.h"
#include "dialog_fixtures.h"
#include "platform/file_io.h"
#include "ui_test_support.h"

namespace quillmar::testing {
namespace {

constexpr int kLoadIni = 32783;
constexpr int kLoadCsv = 32784;
constexpr int kSaveIni = 32785;
constexpr int kSaveCsv = 32786;
constexpr int kToggleEditing = 32789;

// A row of kTable's form for a card whose name begins with 1: skipped on reading.
constexpr const char* kTableSkippedRow =
    "10-100-001,-,1.000000e+000,-1.00,-1.00,-1.00,-1.00,-1.00,-1.00,-1.00,-1.00,-1.00,-1.00,"
    "-1.00, -1.0,-1,-1,',-1,-1\n";

QAction* menuCommand(const QWidget& dialog, int id) {
    return dialog.findChild<QAction*>(QString::number(id));
}

// Runs a menu command that is grayed as delivered.
void runGrayed(const QWidget& dialog, int id) {
    QAction* action = menuCommand(dialog, id);
    action->setEnabled(true);
    action->trigger();
}

// Switches editing on, which enables the two save items, and runs one of them.
void runSave(const QWidget& dialog, int id) {
    runGrayed(dialog, kToggleEditing);
    QAction* save = menuCommand(dialog, id);
    ASSERT_TRUE(save->isEnabled());
    save->trigger();
}

// Clicks a state button, which the template hides and disables.
void clickStateButton(const QWidget& dialog, int id) {
    QPushButton* button = control<QPushButton>(dialog, id);
    button->setEnabled(true);
    button->show();
    QTest::mouseClick(button, Qt::LeftButton);
}

std::string text(const QWidget& dialog, int id) {
    return control<QLineEdit>(dialog, id)->text().toStdString();
}

std::string buttonText(const QWidget& dialog, int id) {
    return control<QPushButton>(dialog, id)->text().toStdString();
}

std::vector<std::string> cards(const QWidget& dialog) {
    return listLines(*control<QListView>(dialog, 1001));
}

// The dialog on kTestDatabase, with both file dialogs answered by the test and
// every other modal dialog (a save failure's message) recorded and closed.
class FileCommandsTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        root.writeDatabase(kTestDatabase);
        root.dir().write("other.ini", crlf(kOtherDatabase));
        root.dir().write("cards.csv", crlf(std::string(kTable) + kTableSkippedRow));
    }

    std::string file(std::string_view name) const { return root.dir().file(name); }

    // The next file dialog's answer: a path is OK, nothing is Cancel.
    void answer(std::optional<std::string> path) {
        m_answer = path ? QString::fromStdString(*path) : QString();
    }

    struct Asked {
        bool open;
        ui::FileRequest request;
    };
    std::vector<Asked> asked;
    std::vector<std::string> messages;

private:
    QString m_answer;
    ScopedOpenFileDialog m_openSeam{[this](QWidget*, const ui::OpenFileRequest& request) {
        asked.push_back({true, request});
        return m_answer;
    }};
    ScopedSaveFileDialog m_saveSeam{[this](QWidget*, const ui::SaveFileRequest& request) {
        asked.push_back({false, request});
        return m_answer;
    }};
    ScopedModalRunner m_messageSeam{[this](QDialog& box) {
        auto* message = qobject_cast<QMessageBox*>(&box);
        messages.push_back(message ? message->text().toStdString() : "(not a message box)");
        return static_cast<int>(QMessageBox::Ok);
    }};
};

struct FileDialogCase {
    int command;
    bool open;
    const char* name;
    const char* suffix;
    const char* filter;
};

// Each command asks with its own dialog: kind, default name, extension and a
// filter whose pattern matches the extension in any letter case.
TEST_F(FileCommandsTest, EachCommandAsksWithItsFileDialog) {
    const FileDialogCase cases[] = {
        {kLoadIni, true, "tamrix.ini", "ini", "ini files(*.ini) (*.[iI][nN][iI])"},
        {kLoadCsv, true, "tamrix.csv", "csv", "csv files(*.csv) (*.[cC][sS][vV])"},
        {kSaveIni, false, "tamrix2.ini", "ini", "ini files(*.ini) (*.[iI][nN][iI])"},
        {kSaveCsv, false, "tamrix.csv", "csv", "csv files(*.csv) (*.[cC][sS][vV])"},
    };
    auto dialog = start();
    for (const FileDialogCase& c : cases) {
        SCOPED_TRACE(c.command);
        asked.clear();
        answer(std::nullopt);
        if (c.open) {
            runGrayed(*dialog, c.command);
        } else {
            menuCommand(*dialog, c.command)->setEnabled(true);
            menuCommand(*dialog, c.command)->trigger();
        }
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].open, c.open);
        EXPECT_EQ(asked[0].request.suggestedName.toStdString(), c.name);
        EXPECT_EQ(asked[0].request.defaultSuffix.toStdString(), c.suffix);
        EXPECT_EQ(asked[0].request.filter.toStdString(), c.filter);
    }
    EXPECT_EQ(messages, std::vector<std::string>{});
}

// A save that fails says so, naming the file and the reason; the original's
// silence looked like success. Nothing is written.
TEST_F(FileCommandsTest, FailedSaveIsReportedWithFileAndReason) {
    for (int command : {kSaveIni, kSaveCsv}) {
        SCOPED_TRACE(command);
        messages.clear();
        auto dialog = start();
        answer(file("cards.csv"));
        runGrayed(*dialog, kLoadCsv);
        const std::string target = file(command == kSaveIni ? "denied.ini" : "denied.csv");
        setWriteFaultForTesting([](const std::string&) { return EACCES; });
        answer(target);
        runSave(*dialog, command);
        setWriteFaultForTesting(nullptr);

        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(target), std::string::npos) << messages[0];
        EXPECT_NE(messages[0].find(std::strerror(EACCES)), std::string::npos) << messages[0];
        EXPECT_FALSE(std::filesystem::exists(target));
        EXPECT_TRUE(dialog->isVisible());
    }
}

// Loads and saves run under the wait cursor, and it is gone afterwards.
TEST_F(FileCommandsTest, LoadsAndSavesShowTheWaitCursor) {
    auto dialog = start();
    std::vector<std::string> seen;
    const auto note = [&](const char* what) {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        seen.push_back(std::string(what) +
                       (cursor && cursor->shape() == Qt::WaitCursor ? " waiting" : " not waiting"));
    };
    // The loaders write the status last, the savers write files.
    QObject::connect(control<QLineEdit>(*dialog, 1032), &QLineEdit::textChanged,
                     [&] { note("status"); });
    setWriteFaultForTesting([&](const std::string&) {
        note("write");
        return 0;
    });
    answer(file("cards.csv"));
    runGrayed(*dialog, kLoadCsv);
    answer(file("saved.csv"));
    runSave(*dialog, kSaveCsv);
    answer(file("saved.ini"));
    menuCommand(*dialog, kSaveIni)->trigger();
    answer(root.dir().file("Drivers/tamrix/tamrix.ini"));
    runGrayed(*dialog, kLoadIni);
    setWriteFaultForTesting(nullptr);

    // Save INI writes the intermediate file, then the target.
    EXPECT_EQ(seen, (std::vector<std::string>{"status waiting", "write waiting", "write waiting",
                                              "write waiting", "status waiting"}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// From the start each state button cycles -1, 0, 1, -1, each on its own.
TEST_F(FileCommandsTest, StateButtonsCycleThroughThreeStates) {
    auto dialog = start();
    for (const StateButtonCase& c : kStateButtons) {
        SCOPED_TRACE(c.button);
        const int other = c.button == 1000 ? 1002 : 1000;
        const std::string otherText = buttonText(*dialog, other);
        for (const auto& [button, edit] : c.cycle) {
            clickStateButton(*dialog, c.button);
            EXPECT_EQ(buttonText(*dialog, c.button), button);
            EXPECT_EQ(text(*dialog, c.edit), edit);
            EXPECT_EQ(buttonText(*dialog, other), otherText);
        }
    }
}

// Editing shows Add and Delete and enables the two save items, and only
// those; switched on and off twice, everything is as it started.
TEST_F(FileCommandsTest, ToggleEditingOnAndOffTwice) {
    auto dialog = start();
    QAction* toggle = menuCommand(*dialog, kToggleEditing);
    ASSERT_FALSE(toggle->isEnabled());
    toggle->setEnabled(true);
    QPushButton* add = control<QPushButton>(*dialog, 1006);
    QPushButton* remove = control<QPushButton>(*dialog, 1007);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (bool editing : {true, false}) {
            SCOPED_TRACE(editing);
            toggle->trigger();
            EXPECT_EQ(add->isVisible(), editing);
            EXPECT_EQ(remove->isVisible(), editing);
            EXPECT_EQ(menuCommand(*dialog, kSaveIni)->isEnabled(), editing);
            EXPECT_EQ(menuCommand(*dialog, kSaveCsv)->isEnabled(), editing);
            EXPECT_FALSE(menuCommand(*dialog, kLoadIni)->isEnabled());
            EXPECT_FALSE(menuCommand(*dialog, kLoadCsv)->isEnabled());
            EXPECT_TRUE(control<QPushButton>(*dialog, 1000)->isHidden());
            EXPECT_TRUE(control<QPushButton>(*dialog, 1002)->isHidden());
        }
    }
    // Add and Delete do nothing.
    toggle->trigger();
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(cards(*dialog), kTestCardsInListOrder);
    EXPECT_EQ(asked.size(), 0u);
}

// The files of `folder` a file dialog's filter offers: the patterns of the
// filter's last parenthesised group, matched as Qt's file dialogs match them
// on a case-sensitive file system.
std::vector<std::string> offeredBy(const QString& filter, const TempDir& folder) {
    const qsizetype open = filter.lastIndexOf('(');
    const QStringList patterns =
        filter.mid(open + 1, filter.lastIndexOf(')') - open - 1).split(' ', Qt::SkipEmptyParts);
    std::vector<std::string> names;
    for (const QString& name : QDir(QString::fromStdString(folder.path().string()))
                                   .entryList(patterns, QDir::Files | QDir::CaseSensitive)) {
        names.push_back(name.toStdString());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The real file dialog, as the program shows it, driven through the modal
// seam by its own interface: Load INI offers database files whatever the case
// of their extension, shows the filter without its patterns, and loads the
// file chosen.
TEST_F(DialogTest, RealOpenDialogOffersIniFilesOfAnyCase) {
    root.writeDatabase(kTestDatabase);
    TempDir folder;
    folder.write("TAMRIX.INI", crlf(kOtherDatabase));
    for (const char* name : {"Cards.Ini", "lower.ini", "notes.csv", "readme.txt", "ini"}) {
        folder.write(name, "");
    }
    auto dialog = start();
    QString shownFilter;
    QStringList filters;
    ScopedModalRunner runner([&](QDialog& shown) {
        auto* files = qobject_cast<QFileDialog*>(&shown);
        EXPECT_NE(files, nullptr);
        if (!files) return static_cast<int>(QDialog::Rejected);
        EXPECT_EQ(files->parentWidget(), dialog.get());
        EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(files->defaultSuffix().toStdString(), "ini");
        EXPECT_EQ(QFileInfo(files->selectedFiles().value(0)).fileName().toStdString(),
                  "tamrix.ini");
        // With its details hidden, the filter shows without its patterns.
        shownFilter = files->selectedNameFilter();
        filters = files->nameFilters();
        files->setDirectory(QString::fromStdString(folder.path().string()));
        files->selectFile("TAMRIX.INI");
        shown.accept();  // as the dialog's Open button does
        return shown.result();
    });
    runGrayed(*dialog, kLoadIni);

    EXPECT_EQ(shownFilter.toStdString(), "ini files(*.ini)");
    ASSERT_EQ(filters.size(), 1);
    EXPECT_EQ(offeredBy(filters.front(), folder),
              (std::vector<std::string>{"Cards.Ini", "TAMRIX.INI", "lower.ini"}));
    EXPECT_EQ(cards(*dialog), (std::vector<std::string>{"40-100-001", "40-300-001"}));
    EXPECT_EQ(dialog->cardData().m_strDataFile, folder.file("TAMRIX.INI"));
}

// The real save dialog asks before overwriting and adds the default extension
// to a name given without one.
TEST_F(DialogTest, RealSaveDialogAddsTheDefaultExtension) {
    root.writeDatabase(kTestDatabase);
    TempDir folder;
    auto dialog = start();
    ScopedModalRunner runner([&](QDialog& shown) {
        auto* files = qobject_cast<QFileDialog*>(&shown);
        EXPECT_NE(files, nullptr);
        if (!files) return static_cast<int>(QDialog::Rejected);
        EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_FALSE(files->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(QFileInfo(files->selectedFiles().value(0)).fileName().toStdString(),
                  "tamrix.csv");
        files->setDirectory(QString::fromStdString(folder.path().string()));
        files->selectFile("out");
        shown.accept();  // as the dialog's Save button does
        return shown.result();
    });
    runSave(*dialog, kSaveCsv);
    // The start-up list carries no records: the table holds its header only.
    EXPECT_EQ(readBytes(folder.file("out.csv")), crlf(std::string(kCardTableHeader) + "\n"));
    EXPECT_EQ(dialog->cardData().m_strDataFile, folder.file("out.csv"));
}

}  // namespace
}  // namespace quillmar::testing
