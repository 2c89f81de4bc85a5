// Start-up load, the details view and the channel list, through the real dialog.
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include "cli_support.h"
#include "dialog_fixtures.h"
#include "ui_test_support.h"

namespace quillmar::testing {
namespace {

using StartupTest = DialogTest;

struct StartupCase {
    const char* name;
    const char* database;  // null: no database below the root
    const char* status;
    std::vector<std::string> cards;
};

// The first timer tick loads the located database under the wait cursor;
// with none there the dialog lists nothing, says "0 cards loaded" and stays
// usable.
TEST_F(StartupTest, LoadsTheLocatedDatabaseOnTheFirstTick) {
    const StartupCase cases[] = {
        {"seven cards, listed in word order", kTestDatabase, "7 cards loaded",
         kTestCardsInListOrder},
        {"no database", nullptr, "0 cards loaded", {}},
        {"index that starts with an empty entry",
         "[MODULE_INDEX]\n1 =\n2 = 40-1\n",
         "0 cards loaded",
         {}},
    };
    for (const StartupCase& c : cases) {
        SCOPED_TRACE(c.name);
        IviRoot caseRoot;
        if (c.database) caseRoot.writeDatabase(c.database);

        // The load writes the status last, still under the wait cursor.
        bool waitCursorAtStatus = false;
        ui::QtDialogView dialog(driver);
        QLineEdit* status = control<QLineEdit>(dialog, 1032);
        QObject::connect(status, &QLineEdit::textChanged, [&] {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            waitCursorAtStatus = cursor && cursor->shape() == Qt::WaitCursor;
        });
        dialog.show();
        // Nothing is loaded before the timer fires.
        EXPECT_EQ(status->text().toStdString(), "");
        EXPECT_EQ(listLines(*control<QListView>(dialog, 1001)), std::vector<std::string>{});

        ASSERT_TRUE(QTest::qWaitFor([&] { return !status->text().isEmpty(); }, 60000));
        EXPECT_EQ(status->text().toStdString(), c.status);
        EXPECT_TRUE(waitCursorAtStatus);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(listLines(*control<QListView>(dialog, 1001)), c.cards);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), control<QListView>(dialog, 1001));
    }
}

// A database too large for memory, as a person might start quillmar on:
// the start-up load stops with a warning saying so instead of an exception
// unwinding through Qt's event loop, which Qt does not allow. After OK the
// dialog is open, lists nothing and shows no wait cursor.
TEST_F(StartupTest, DatabaseTooLargeForMemoryIsAWarning) {
    const std::string huge = root.dir().file("Drivers/tamrix/tamrix.ini");
    ASSERT_TRUE(makeHugeDatabase(huge)) << huge;
    std::vector<std::string> warnings;  // title: text
    ScopedModalRunner runner([&](QDialog& box) {
        auto* message = qobject_cast<QMessageBox*>(&box);
        if (message == nullptr) {
            ADD_FAILURE() << "not a message box: " << box.windowTitle().toStdString();
            return static_cast<int>(QDialog::Rejected);
        }
        EXPECT_EQ(message->icon(), QMessageBox::Warning);
        warnings.push_back((message->windowTitle() + ": " + message->text()).toStdString());
        box.show();
        QTest::mouseClick(message->button(QMessageBox::Ok), Qt::LeftButton);
        EXPECT_FALSE(box.isVisible());
        return box.result();
    });
    ui::QtDialogView dialog(driver);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !warnings.empty(); }, 60000));
    EXPECT_EQ(warnings, std::vector<std::string>{"quillmar: quillmar could not finish what it was "
                                                 "doing.\nThere is not enough memory for it."});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(listLines(*control<QListView>(dialog, 1001)), std::vector<std::string>{});
}

// The status field is a disabled edit without a border.
TEST_F(StartupTest, StatusFieldIsDisabledAndBorderless) {
    root.writeDatabase(kTestDatabase);
    auto dialog = start();
    QLineEdit* status = control<QLineEdit>(*dialog, 1032);
    EXPECT_FALSE(status->isEnabled());
    EXPECT_FALSE(status->hasFrame());
}

struct DetailCase {
    const char* card;
    std::map<int, std::string> texts;  // every other detail edit is empty
    std::string changeoverButton;
    std::string configurableButton;
};

// Selecting a card shows its merged record in the twenty edits and the state
// texts on the two (hidden) state buttons.
TEST_F(DialogTest, SelectionShowsTheFormattedDetails) {
    root.writeDatabase(kTestDatabase);
    auto dialog = start();
    const DetailCase cases[] = {
        {"40-100-001",
         {{1008, "40-100-001"},
          {1010, "999.9 MHz"},
          {1021, "   50"},
          {1012, "  125"},
          {1011, "  150"},
          {1014, " 2.00"},
          {1013, " 1.50"},
          {1016, " 0.13"},
          {1015, " 1.00"},
          {1018, "62.50"},
          {1017, "60.00"},
          {1020, "30.00"},
          {1019, "12.50"},
          {1022, "0.5 ms"},
          {1034, "YES"},
          {1024, "2"},
          {1035, "Type 3"},
          {1036, "YES"},
          {1026, "1 x 16 SPST"}},
         "changeover",
         "configurable"},
        {"40-100-002",
         {{1008, "40-100-002"}, {1010, "1000.0 MHz"}},
         "changeover same_as",
         "configurable same_as"},
        {"40-100-003",
         {{1008, "40-100-003"}, {1010, "1.0 GHz"}},
         "changeover same_as",
         "configurable same_as"},
        {"40-100-004",
         {{1008, "40-100-004"},
          {1009, "40-100-005"},
          {1010, "2.5 GHz"},
          {1011, "  200"},
          {1034, "YES"}},
         "changeover",
         "configurable same_as"},
        // Listed in the index without a section.
        {"40-100-006", {{1008, "40-100-006"}}, "changeover same_as", "configurable same_as"},
        // Out-of-range states show their number rather than the previous card's texts.
        {"40-100-007",
         {{1008, "40-100-007"}, {1034, "2"}, {1036, "5"}},
         "changeover",
         "configurable same_as"},
    };
    // Runs twice so each card follows a different one the second time round.
    for (int round = 0; round < 2; ++round) {
        for (const DetailCase& c : cases) {
            SCOPED_TRACE(c.card);
            clickEntry(*control<QListView>(*dialog, 1001), c.card);
            for (int id : kDetailEditIds) {
                SCOPED_TRACE(id);
                const auto expected = c.texts.find(id);
                EXPECT_EQ(control<QLineEdit>(*dialog, id)->text().toStdString(),
                          expected == c.texts.end() ? "" : expected->second);
            }
            EXPECT_EQ(control<QPushButton>(*dialog, 1000)->text().toStdString(),
                      c.changeoverButton);
            EXPECT_EQ(control<QPushButton>(*dialog, 1002)->text().toStdString(),
                      c.configurableButton);
        }
    }
}

struct SourceCase {
    const char* card;
    std::map<int, std::string> tips;  // every other detail edit says "not given"
};

// Each detail edit's tooltip says where its value came from: the card's own
// section, its same-as card, or neither. The card number has none.
TEST_F(DialogTest, TooltipsSayWhereEachValueCameFrom) {
    root.writeDatabase(kTestDatabase);
    auto dialog = start();
    const std::string own = "from this card's section";
    const std::string sameAs = "from 40-100-005 (same-as)";
    const SourceCase cases[] = {
        // Its own bandwidth wins over the same-as card's; changeover and
        // voltage come from the same-as card.
        {"40-100-004", {{1009, own}, {1010, own}, {1011, sameAs}, {1034, sameAs}}},
        // A changeover of 0 is not stored, so it is not given.
        {"40-100-003", {{1010, own}}},
        {"40-100-006", {}},
        {"40-100-001",
         {{1010, own},
          {1011, own},
          {1012, own},
          {1013, own},
          {1014, own},
          {1015, own},
          {1016, own},
          {1017, own},
          {1018, own},
          {1019, own},
          {1020, own},
          {1021, own},
          {1022, own},
          {1024, own},
          {1026, own},
          {1034, own},
          {1035, own},
          {1036, own}}},
    };
    // Runs twice so each card follows a different one the second time round.
    for (int round = 0; round < 2; ++round) {
        for (const SourceCase& c : cases) {
            SCOPED_TRACE(c.card);
            clickEntry(*control<QListView>(*dialog, 1001), c.card);
            for (int id : kDetailEditIds) {
                SCOPED_TRACE(id);
                const auto expected = c.tips.find(id);
                const std::string tip = id == 1008                 ? ""
                                        : expected == c.tips.end() ? "not given"
                                                                   : expected->second;
                EXPECT_EQ(control<QLineEdit>(*dialog, id)->toolTip().toStdString(), tip);
            }
        }
    }
}

// The detail edits accept typing, and the next selection writes over it.
TEST_F(DialogTest, TypedTextIsOverwrittenByTheNextSelection) {
    root.writeDatabase(kTestDatabase);
    auto dialog = start();
    clickEntry(*control<QListView>(*dialog, 1001), "40-100-001");
    QLineEdit* bandwidth = control<QLineEdit>(*dialog, 1010);
    bandwidth->setFocus();
    bandwidth->selectAll();
    QTest::keyClicks(bandwidth, "typed");
    EXPECT_EQ(bandwidth->text().toStdString(), "typed");

    clickEntry(*control<QListView>(*dialog, 1001), "40-100-003");
    EXPECT_EQ(bandwidth->text().toStdString(), "1.0 GHz");
}

// Each selection asks the driver for the selected card's channels last and
// lists them in order; the list is replaced, not extended.
TEST_F(DialogTest, SelectionListsTheCardsChannels) {
    root.writeDatabase(kTestDatabase);
    driver.models["40-100-001"].names = {"ch1", "ch2", "ch3"};
    driver.models["40-100-002"].names = {"r1c1"};
    auto dialog = start();
    QListView* channels = control<QListView>(*dialog, 1033);

    clickEntry(*control<QListView>(*dialog, 1001), "40-100-001");
    EXPECT_EQ(listLines(*channels), (std::vector<std::string>{"ch1", "ch2", "ch3"}));
    clickEntry(*control<QListView>(*dialog, 1001), "40-100-002");
    EXPECT_EQ(listLines(*channels), std::vector<std::string>{"r1c1"});
    clickEntry(*control<QListView>(*dialog, 1001), "40-100-006");
    EXPECT_EQ(listLines(*channels), std::vector<std::string>{});

    EXPECT_EQ(
        driver.optionStrings,
        (std::vector<std::string>{
            "Simulate=1,RangeCheck=1,QueryInstrStatus=0,Cache=1,DriverSetup=Model:40-100-001;",
            "Simulate=1,RangeCheck=1,QueryInstrStatus=0,Cache=1,DriverSetup=Model:40-100-002;",
            "Simulate=1,RangeCheck=1,QueryInstrStatus=0,Cache=1,DriverSetup=Model:40-100-006;"}));
    EXPECT_EQ(driver.closes, 3);
}

// Moving through the card list with the arrow keys selects, like clicking.
TEST_F(DialogTest, ArrowKeysSelectCards) {
    root.writeDatabase(kTestDatabase);
    auto dialog = start();
    QListView* cards = control<QListView>(*dialog, 1001);
    clickEntry(*cards, "40-100-001");
    QTest::keyClick(cards, Qt::Key_Down);
    EXPECT_EQ(control<QLineEdit>(*dialog, 1008)->text().toStdString(), "40-100-002");
    EXPECT_EQ(control<QLineEdit>(*dialog, 1010)->text().toStdString(), "1000.0 MHz");
}

// The label a person reads beside `edit`: the nearest text to its left on
// the same line.
std::string labelBeside(const QWidget& dialog, const QLineEdit& edit) {
    const QLabel* nearest = nullptr;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        const QRect box = label->geometry();
        if (label->text().isEmpty() || box.top() > edit.geometry().bottom() ||
            box.bottom() < edit.geometry().top() || box.right() >= edit.geometry().left()) {
            continue;
        }
        if (!nearest || box.right() > nearest->geometry().right()) nearest = label;
    }
    return nearest ? nearest->text().toStdString() : "(no label)";
}

// The details view and quillmar-cli show agree: the same labels in the same
// (tab) order, with the same text under each, for the same card of a file.
TEST_F(DialogTest, DetailsViewAndCliShowAgree) {
    root.writeDatabase(kTestDatabase);
    auto dialog = start();
    for (const char* card : {"40-100-001", "40-100-004", "40-100-006"}) {
        SCOPED_TRACE(card);
        clickEntry(*control<QListView>(*dialog, 1001), card);
        std::vector<std::string> shown;
        QWidget* first = control<QListView>(*dialog, 1001);
        for (QWidget* w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain()) {
            const auto* edit = qobject_cast<const QLineEdit*>(w);
            // The status field is the one edit that is no detail: disabled.
            if (!edit || !edit->isEnabled()) continue;
            shown.push_back(labelBeside(*dialog, *edit) + "\t" + edit->text().toStdString());
        }
        const RunResult cli =
            runCli({"show", card, "--db", root.dir().file("Drivers/tamrix/tamrix.ini")});
        EXPECT_EQ(cli.exitCode, 0) << ::testing::PrintToString(cli);
        EXPECT_EQ(shown, RunResult::lines(cli.out));
        EXPECT_EQ(shown.size(), 20u);
    }
}

}  // namespace
}  // namespace quillmar::testing
