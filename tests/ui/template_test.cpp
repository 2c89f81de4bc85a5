// The dialog templates as built widgets: dialog units to pixels, and every
// row of each template of resources/ turned into the widget it describes
// (id, kind, place, text, styles, tab order), then the main window itself.
#include <QtGui/QFontDatabase>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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

// A font whose letters the font system itself reports as all one width: the
// platform's fixed font when it is one (not every monospace family says so:
// Noto Sans Mono does not), otherwise the first family that is.
std::optional<QFont> knownFixedPitchFont() {
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(fixed).fixedPitch()) return fixed;
    for (const QString& family : QFontDatabase::families()) {
        if (!QFontDatabase::isFixedPitch(family)) continue;
        const QFont candidate(family);
        if (QFontInfo(candidate).fixedPitch()) return candidate;
    }
    return std::nullopt;
}

// The horizontal base unit is the average width of the 52 letters, the
// vertical one the font's height (ascent plus descent, as Windows' tmHeight).
// A fixed-pitch font's letters are all as wide as "x", so at any size its
// horizontal unit is that width, give or take the rounding to whole pixels.
TEST(DialogUnitsTest, OfAFixedPitchFontAreItsLetterWidthAndHeight) {
    ensureApplication();
    std::optional<QFont> font = knownFixedPitchFont();
    if (!font) GTEST_SKIP() << "no font on this machine is reported as fixed pitch";
    SCOPED_TRACE(font->family().toStdString());
    for (int points : {8, 13, 24}) {
        SCOPED_TRACE(points);
        font->setPointSize(points);
        const QFontMetricsF metrics(*font);
        const ui::DialogUnits units = ui::dialogUnitsOf(*font);
        EXPECT_NEAR(units.baseX, metrics.horizontalAdvance(QLatin1Char('x')), 0.52);
        EXPECT_EQ(units.baseY, QFontMetrics(*font).ascent() + QFontMetrics(*font).descent());
    }
}

bool takesFocus(res::Kind kind) {
    return kind == res::Kind::List || kind == res::Kind::Edit || kind == res::Kind::Button ||
           kind == res::Kind::DefaultButton;
}

// Where a static text's style puts its text.
Qt::Alignment alignmentOfText(unsigned style) {
    const Qt::Alignment horizontal = (style & res::kAlignRight)    ? Qt::AlignRight
                                     : (style & res::kAlignCenter) ? Qt::AlignHCenter
                                                                   : Qt::AlignLeft;
    return horizontal | ((style & res::kCenterVertically) ? Qt::AlignVCenter : Qt::AlignTop);
}

// Checks one built widget against the template row it came from.
void expectBuiltAsTheRowSays(const QWidget& client, QWidget* widget, const res::ControlSpec& row,
                             const ui::DialogUnits& units) {
    const QString name = row.id == res::kStatic ? QString() : QString::number(row.id);
    EXPECT_EQ(widget->objectName(), name);
    EXPECT_EQ(widget->geometry(), units.toPixels(row.rect));
    EXPECT_EQ(widget->isVisibleTo(&client), !(row.style & res::kHidden));
    EXPECT_EQ(widget->isEnabled(), !(row.style & res::kDisabled));
    const Qt::FocusPolicy focus = !takesFocus(row.kind)         ? Qt::NoFocus
                                  : (row.style & res::kTabStop) ? Qt::StrongFocus
                                                                : Qt::ClickFocus;
    EXPECT_EQ(widget->focusPolicy(), focus);
    const std::string text(row.text);
    switch (row.kind) {
        case res::Kind::List: {
            auto* list = qobject_cast<QListView*>(widget);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->selectionMode(), (row.style & res::kNoSelection)
                                                 ? QAbstractItemView::NoSelection
                                                 : QAbstractItemView::SingleSelection);
            EXPECT_EQ(list->verticalScrollBarPolicy(),
                      (row.style & res::kVScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            EXPECT_EQ(list->frameShape() != QFrame::NoFrame, bool(row.style & res::kBorder));
            break;
        }
        case res::Kind::Edit: {
            auto* edit = qobject_cast<QLineEdit*>(widget);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text().toStdString(), text);
            EXPECT_EQ(edit->hasFrame(), bool(row.style & res::kBorder));
            EXPECT_EQ(edit->isReadOnly(), bool(row.style & res::kReadOnly));
            break;
        }
        case res::Kind::Button:
        case res::Kind::DefaultButton: {
            auto* button = qobject_cast<QPushButton*>(widget);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text().toStdString(), text);
            // Only the template's default button answers Enter pressed elsewhere.
            EXPECT_EQ(button->isDefault(), row.kind == res::Kind::DefaultButton);
            EXPECT_EQ(button->autoDefault(), row.kind == res::Kind::DefaultButton);
            break;
        }
        case res::Kind::Text: {
            auto* label = qobject_cast<QLabel*>(widget);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text().toStdString(), text);
            EXPECT_EQ(label->textFormat(), Qt::PlainText);  // no mnemonics, no markup
            EXPECT_EQ(label->alignment(), alignmentOfText(row.style));
            EXPECT_EQ(label->wordWrap(), bool(row.style & res::kWordWrap));
            break;
        }
        case res::Kind::Bitmap:
        case res::Kind::Icon: {
            auto* picture = qobject_cast<QLabel*>(widget);
            ASSERT_NE(picture, nullptr);
            EXPECT_FALSE(picture->pixmap().isNull()) << "image " << row.image;
            EXPECT_LE(picture->pixmap().width(), widget->width());
            EXPECT_LE(picture->pixmap().height(), widget->height());
            break;
        }
    }
}

// The templates by their resource number.
const res::DialogTemplate& templateOf(int id) {
    for (const res::DialogTemplate* dialogTemplate :
         {&res::kMainDialog, &res::kAboutBox, &res::kErrMessage}) {
        if (dialogTemplate->id == id) return *dialogTemplate;
    }
    throw std::invalid_argument("no template " + std::to_string(id));
}

class TemplateBuilderTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { ensureApplication(); }
};

// Each row of a template becomes one widget, in the table's order, as the row
// describes it, and Tab reaches the focusable ones in that order.
TEST_P(TemplateBuilderTest, BuildsEveryRowAsItsWidget) {
    const res::DialogTemplate& dialogTemplate = templateOf(GetParam());
    QWidget client;
    const QSize size = ui::buildControls(client, dialogTemplate);
    const ui::DialogUnits units = ui::dialogUnitsOf(ui::templateFont(dialogTemplate));
    EXPECT_EQ(size, units.toPixels(dialogTemplate.cx, dialogTemplate.cy));
    EXPECT_EQ(client.font(), ui::templateFont(dialogTemplate));

    const QList<QWidget*> widgets = client.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(widgets.size(), static_cast<qsizetype>(dialogTemplate.controls.size()));
    std::vector<QWidget*> tabStops;
    for (std::size_t i = 0; i < dialogTemplate.controls.size(); ++i) {
        const res::ControlSpec& row = dialogTemplate.controls[i];
        SCOPED_TRACE(::testing::Message() << "row " << i << ", id " << row.id);
        QWidget* widget = widgets[static_cast<qsizetype>(i)];
        expectBuiltAsTheRowSays(client, widget, row, units);
        if (takesFocus(row.kind)) tabStops.push_back(widget);
    }
    // The focus chain, read from the first control round to it again, meets
    // the controls in the table's order (their own parts lie in between).
    ASSERT_FALSE(tabStops.empty());
    std::vector<QWidget*> chain = {tabStops.front()};
    for (QWidget* next = tabStops.front()->nextInFocusChain(); next != tabStops.front();
         next = next->nextInFocusChain()) {
        if (std::find(tabStops.begin(), tabStops.end(), next) != tabStops.end())
            chain.push_back(next);
    }
    EXPECT_EQ(chain, tabStops);
}

INSTANTIATE_TEST_SUITE_P(Templates, TemplateBuilderTest,
                         ::testing::Values(res::kMainDialogTemplate, res::kAboutBoxTemplate,
                                           res::kErrMessageTemplate));

// The main window builds its client area from template 102: each control the
// template names is there once, where the template places it.
TEST_F(DialogTest, MainDialogHoldsTheTemplatesControls) {
    ui::QtDialogView dialog(driver);
    const ui::DialogUnits units = ui::dialogUnitsOf(ui::templateFont(res::kMainDialog));
    const int menuHeight = dialog.findChild<QMenuBar*>()->height();
    for (const res::ControlSpec& row : res::kMainDialog.controls) {
        if (row.id == res::kStatic) continue;
        SCOPED_TRACE(row.id);
        const QList<QWidget*> found = dialog.findChildren<QWidget*>(QString::number(row.id));
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.front()->mapTo(&dialog, QPoint(0, 0)),
                  units.toPixels(row.rect).topLeft() + QPoint(0, menuHeight));
        EXPECT_EQ(found.front()->size(), units.toPixels(row.rect).size());
    }
}

// A fixed-size window captioned "Velmora", with the program's icon and banner
// and no minimise or maximise box.
TEST_F(DialogTest, WindowIsFixedSizeWithCaptionIconAndBanner) {
    ui::QtDialogView dialog(driver);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), res::kMainDialog.caption);
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(dialog.windowIcon().isNull());

    // The client area is the template's size below the menu bar.
    const ui::DialogUnits units = ui::dialogUnitsOf(ui::templateFont(res::kMainDialog));
    const int menuHeight = dialog.findChild<QMenuBar*>()->height();
    EXPECT_EQ(dialog.size(),
              units.toPixels(res::kMainDialog.cx, res::kMainDialog.cy) + QSize(0, menuHeight));
    const auto bannerRow =
        std::find_if(res::kMainDialog.controls.begin(), res::kMainDialog.controls.end(),
                     [](const res::ControlSpec& row) { return row.kind == res::Kind::Bitmap; });
    ASSERT_NE(bannerRow, res::kMainDialog.controls.end());

    const QPixmap banner = ui::loadBitmap(res::kBannerBitmap);
    EXPECT_EQ(banner.size(), QSize(760, 52));
    int pictures = 0;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull()) {
            ++pictures;
            EXPECT_EQ(label->mapTo(&dialog, QPoint(0, 0)),
                      units.toPixels(bannerRow->rect).topLeft() + QPoint(0, menuHeight));
        }
    }
    EXPECT_EQ(pictures, 1);
}

}  // namespace
}  // namespace quillmar::testing
