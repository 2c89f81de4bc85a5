// The dialog templates as built widgets: dialog units to pixels, every
// control of the main dialog with its id, kind, text, place and state, and
// the window itself.
#include <QtGui/QFontDatabase>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>

#include "resources/templates.h"
#include "ui/template_builder.h"
#include "ui_test_support.h"

namespace quillmar::testing {
namespace {

struct UnitsCase {
    int baseX, baseY;
    res::DluRect dlu;
    QRect pixels;
};

// x * baseX / 4 and y * baseY / 8, rounded half away from zero like MulDiv.
TEST(DialogUnitsTest, ConvertLikeTheWindowsDialogManager) {
    const UnitsCase cases[] = {
        {6, 13, {12, 6, 507, 32}, QRect(18, 10, 761, 52)},  // the banner at MS Shell Dlg 8
        {7, 13, {6, 48, 126, 178}, QRect(11, 78, 221, 289)},
        {7, 16, {2, 1, 1, 3}, QRect(4, 2, 2, 6)},  // 3.5 -> 4, 1.75 -> 2
        {8, 16, {0, 0, 4, 8}, QRect(0, 0, 8, 16)},
    };
    for (const UnitsCase& c : cases) {
        SCOPED_TRACE(c.dlu.x);
        const ui::DialogUnits units{c.baseX, c.baseY};
        EXPECT_EQ(units.toPixels(c.dlu), c.pixels);
    }
}

// The horizontal base unit is the average width of the 52 letters, the
// vertical one the font's height (ascent plus descent, as Windows' tmHeight).
// A fixed-pitch font's letters are all as wide as "x", so at any size its
// horizontal unit is that width, give or take the rounding to whole pixels.
TEST(DialogUnitsTest, OfAFixedPitchFontAreItsLetterWidthAndHeight) {
    ensureApplication();
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    ASSERT_TRUE(QFontInfo(font).fixedPitch()) << font.family().toStdString();
    for (int points : {8, 13, 24}) {
        SCOPED_TRACE(points);
        font.setPointSize(points);
        const QFontMetricsF metrics(font);
        const ui::DialogUnits units = ui::dialogUnitsOf(font);
        EXPECT_NEAR(units.baseX, metrics.horizontalAdvance(QLatin1Char('x')), 0.52);
        EXPECT_EQ(units.baseY, QFontMetrics(font).ascent() + QFontMetrics(font).descent());
    }
}

enum class Widget { List, Edit, Button };

struct ControlCase {
    int id;
    Widget widget;
    const char* text;
    res::DluRect rect;
    bool visible;
    bool enabled;
};

// Every control of the main dialog as the program starts (before the first
// load), checked against the dialog's layout table row by row.
TEST_F(DialogTest, MainDialogHasEveryControl) {
    ui::CquillmarDlg dialog(driver);
    dialog.show();
    const ui::DialogUnits units = ui::dialogUnitsOf(ui::templateFont(res::kMainDialog));
    const ControlCase controls[] = {
        {1001, Widget::List, "", {6, 48, 126, 178}, true, true},
        {1008, Widget::Edit, "", {192, 48, 94, 14}, true, true},
        {1009, Widget::Edit, "", {360, 48, 94, 14}, true, true},
        {1010, Widget::Edit, "", {192, 66, 94, 14}, true, true},
        {1021, Widget::Edit, "", {360, 66, 94, 14}, true, true},
        {1011, Widget::Edit, "", {192, 84, 94, 14}, true, true},
        {1012, Widget::Edit, "", {360, 84, 94, 14}, true, true},
        {1013, Widget::Edit, "", {192, 102, 94, 14}, true, true},
        {1014, Widget::Edit, "", {360, 102, 94, 14}, true, true},
        {1015, Widget::Edit, "", {192, 120, 94, 14}, true, true},
        {1016, Widget::Edit, "", {360, 120, 94, 14}, true, true},
        {1017, Widget::Edit, "", {192, 138, 94, 14}, true, true},
        {1018, Widget::Edit, "", {360, 138, 94, 14}, true, true},
        {1019, Widget::Edit, "", {192, 156, 94, 14}, true, true},
        {1020, Widget::Edit, "", {360, 156, 94, 14}, true, true},
        {1022, Widget::Edit, "", {192, 174, 94, 14}, true, true},
        {1034, Widget::Edit, "", {360, 174, 94, 14}, true, true},
        {1024, Widget::Edit, "", {192, 192, 30, 14}, true, true},
        {1035, Widget::Edit, "", {360, 192, 94, 14}, true, true},
        {1036, Widget::Edit, "", {359, 210, 94, 14}, true, true},
        {1026, Widget::Edit, "", {242, 231, 212, 14}, true, true},
        {1033, Widget::List, "", {463, 61, 56, 168}, true, true},
        {1004, Widget::Button, "Export List", {462, 233, 57, 12}, true, true},
        {1006, Widget::Button, "Add", {7, 233, 40, 12}, false, true},
        {1032, Widget::Edit, "", {37, 233, 36, 12}, true, false},
        {1007, Widget::Button, "Delete", {83, 233, 44, 12}, false, true},
        {1002, Widget::Button, "configurable same_as", {57, 232, 80, 13}, false, false},
        {1000, Widget::Button, "changeover same_as", {114, 231, 59, 14}, false, false},
    };
    for (const ControlCase& c : controls) {
        SCOPED_TRACE(c.id);
        QWidget* widget = control<QWidget>(dialog, c.id);
        ASSERT_NE(widget, nullptr);
        switch (c.widget) {
            case Widget::List:
                EXPECT_NE(qobject_cast<QListView*>(widget), nullptr);
                break;
            case Widget::Edit: {
                auto* edit = qobject_cast<QLineEdit*>(widget);
                ASSERT_NE(edit, nullptr);
                EXPECT_EQ(edit->text().toStdString(), c.text);
                EXPECT_FALSE(edit->isReadOnly());
                EXPECT_EQ(edit->hasFrame(), c.id != 1032);
                break;
            }
            case Widget::Button: {
                auto* button = qobject_cast<QPushButton*>(widget);
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->text().toStdString(), c.text);
                EXPECT_FALSE(button->isDefault());
                EXPECT_FALSE(button->autoDefault());
                break;
            }
        }
        EXPECT_EQ(widget->geometry(), units.toPixels(c.rect));
        EXPECT_EQ(widget->isVisibleTo(&dialog), c.visible);
        EXPECT_EQ(widget->isEnabled(), c.enabled);
    }
    EXPECT_EQ(control<QListView>(dialog, 1001)->selectionMode(),
              QAbstractItemView::SingleSelection);
    EXPECT_EQ(control<QListView>(dialog, 1033)->selectionMode(), QAbstractItemView::NoSelection);
}

struct LabelCase {
    const char* text;
    res::DluRect rect;
    Qt::Alignment alignment;
};

// The labels, the note and the channel list's caption; labels carry no mnemonics.
TEST_F(DialogTest, MainDialogHasEveryLabel) {
    ui::CquillmarDlg dialog(driver);
    const ui::DialogUnits units = ui::dialogUnitsOf(ui::templateFont(res::kMainDialog));
    const Qt::Alignment label = Qt::AlignRight | Qt::AlignVCenter;
    const LabelCase labels[] = {
        {"Card Number", {132, 48, 55, 15}, label},
        {"Same_As", {294, 48, 59, 14}, label},
        {"Bandwidth", {132, 66, 55, 14}, label},
        {"Impedance", {294, 66, 59, 14}, label},
        {"DC Voltage", {132, 84, 55, 14}, label},
        {"AC Voltage", {294, 84, 59, 14}, label},
        {"DC Carry I", {132, 102, 55, 14}, label},
        {"AC Carry I", {294, 102, 59, 14}, label},
        {"DC Switch I", {132, 120, 55, 14}, label},
        {"AC Switch I", {294, 120, 59, 14}, label},
        {"DC Carry W", {132, 138, 55, 14}, label},
        {"AC Carry W", {294, 138, 59, 14}, label},
        {"DC Switch W", {132, 156, 55, 14}, label},
        {"AC Switch W", {294, 156, 59, 14}, label},
        {"Settling time", {132, 174, 55, 14}, label},
        {"Changeover", {294, 174, 59, 14}, label},
        {"Wiremode", {138, 192, 47, 14}, label},
        {"Configurable", {294, 192, 59, 14}, label},
        {"Override Check", {297, 209, 59, 14}, label},
        {"Configuration", {191, 231, 45, 14}, label},
        {"Note: this data is not fully maintained and may differ from data sheet values",
         {139, 211, 159, 17},
         Qt::AlignLeft | Qt::AlignTop},
        {"Channel Names", {465, 49, 54, 8}, Qt::AlignHCenter | Qt::AlignTop},
    };
    std::map<std::string, const QLabel*> found;
    for (const QLabel* widget : dialog.findChildren<QLabel*>()) {
        if (!widget->text().isEmpty()) found[widget->text().toStdString()] = widget;
    }
    EXPECT_EQ(found.size(), std::size(labels));
    for (const LabelCase& c : labels) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(found.count(c.text), 1u);
        const QLabel* widget = found[c.text];
        EXPECT_EQ(widget->geometry(), units.toPixels(c.rect));
        EXPECT_EQ(widget->alignment(), c.alignment);
        EXPECT_EQ(widget->textFormat(), Qt::PlainText);
        EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus);
    }
}

// A fixed-size window captioned "Velmora", with the program's icon and banner
// and no minimise or maximise box.
TEST_F(DialogTest, WindowIsFixedSizeWithCaptionIconAndBanner) {
    ui::CquillmarDlg dialog(driver);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Velmora");
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(dialog.windowIcon().isNull());

    // The client area is the template's 526 x 252 units below the menu bar.
    const ui::DialogUnits units = ui::dialogUnitsOf(ui::templateFont(res::kMainDialog));
    const int menuHeight = dialog.findChild<QMenuBar*>()->height();
    EXPECT_EQ(dialog.size(), units.toPixels(526, 252) + QSize(0, menuHeight));

    const QPixmap banner = ui::loadBitmap(res::kBannerBitmap);
    EXPECT_EQ(banner.size(), QSize(760, 52));
    int pictures = 0;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull()) {
            ++pictures;
            EXPECT_EQ(label->geometry(), units.toPixels({12, 6, 507, 32}));
        }
    }
    EXPECT_EQ(pictures, 1);
}

}  // namespace
}  // namespace quillmar::testing
