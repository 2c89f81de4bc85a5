/*
 * Turns resource tables into live Qt widgets: a dialog template becomes placed child controls, a
 * menu table becomes a menu bar, and image ids become icons and pixmaps. buildControls measures
 * the template's font first, since the pixel size of a dialog unit depends on it, then makes and
 * places one control per row. Controls and menu actions carry their numeric id as object name, and
 * that is how other code finds them again, so a changed name breaks the lookup. Images come from
 * compiled-in resources, which initResources must register before the first load.
 */
#include "ui/template_builder.h"

#include <QtCore/QString>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <vector>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initQuillmarResources() {
    // When resources sit in a static library, the linker may drop their registration unless
    // something refers to it explicitly, as this does.
    Q_INIT_RESOURCE(quillmar);
}

namespace quillmar::ui {
namespace {

// The length is passed because a string_view need not end in a null character.
QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A single-selection list keeps its selection once it has one, as a Windows
// single-selection list box does: Qt's would let Ctrl+click or Ctrl+Space on
// the selected entry clear it.
class SingleSelectionListView : public QListView {
public:
    using QListView::QListView;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override {
        const QItemSelectionModel::SelectionFlags command =
            QListView::selectionCommand(index, event);
        // A list made with kNoSelection keeps Qt's own behaviour.
        if (selectionMode() != SingleSelection) return command;
        if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)) {
            return QItemSelectionModel::NoUpdate;
        }
        // A drag that ends below the last entry selects nothing, and clears nothing.
        if (!index.isValid() && (command & QItemSelectionModel::Clear)) {
            return QItemSelectionModel::NoUpdate;
        }
        return command;
    }
};

// MulDiv: a * b / c rounded half away from zero (all operands are >= 0 here).
int mulDiv(int a, int b, int c) {
    // Widened before multiplying, so that the product cannot overflow an int.
    const long long product = static_cast<long long>(a) * b;
    // Adding half the divisor turns truncation into rounding: 5 * 6 / 4 gives (30 + 2) / 4 = 8 for
    // 7.5.
    const long long rounded = product >= 0 ? (product + c / 2) / c : (product - c / 2) / c;
    return static_cast<int>(rounded);
}

// If a row has both the centre and the right bit, right wins, because it is tested last.
Qt::Alignment alignmentOf(unsigned style) {
    Qt::Alignment alignment = Qt::AlignLeft;
    if (style & res::kAlignCenter) alignment = Qt::AlignHCenter;
    if (style & res::kAlignRight) alignment = Qt::AlignRight;
    return alignment | ((style & res::kCenterVertically) ? Qt::AlignVCenter : Qt::AlignTop);
}

// Makes the control with what is special to its kind; buildControls then sets geometry, name,
// focus and visibility. The parent owns the result. Only pictures use pixelSize.
QWidget* makeControl(const res::ControlSpec& row, const QSize& pixelSize, QWidget& parent) {
    switch (row.kind) {
        case res::Kind::List: {
            auto* list = new SingleSelectionListView(&parent);
            // Every entry is one line of the same font: the view may measure
            // one row instead of every row. docs/performance.md#uniform-rows
            list->setUniformItemSizes(true);
            list->setEditTriggers(QAbstractItemView::NoEditTriggers);
            list->setSelectionMode((row.style & res::kNoSelection)
                                       ? QAbstractItemView::NoSelection
                                       : QAbstractItemView::SingleSelection);
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list->setVerticalScrollBarPolicy((row.style & res::kVScroll) ? Qt::ScrollBarAsNeeded
                                                                         : Qt::ScrollBarAlwaysOff);
            if (!(row.style & res::kBorder)) list->setFrameShape(QFrame::NoFrame);
            return list;
        }
        case res::Kind::Edit: {
            auto* edit = new QLineEdit(&parent);
            edit->setFrame(row.style & res::kBorder);
            edit->setReadOnly(row.style & res::kReadOnly);
            edit->setText(toQString(row.text));
            return edit;
        }
        case res::Kind::Button:
        case res::Kind::DefaultButton: {
            // Unlike the plain-text labels below, a button takes "&" in its text as a shortcut
            // marker.
            auto* button = new QPushButton(toQString(row.text), &parent);
            // A Qt dialog presses its "auto default" buttons on Enter even when
            // the focus is elsewhere; only a template's default button may be one.
            const bool isDefault = row.kind == res::Kind::DefaultButton;
            button->setAutoDefault(isDefault);
            button->setDefault(isDefault);
            return button;
        }
        case res::Kind::Text: {
            auto* label = new QLabel(&parent);
            label->setTextFormat(Qt::PlainText);  // no mnemonics, no markup
            label->setText(toQString(row.text));
            label->setAlignment(alignmentOf(row.style));
            label->setWordWrap(row.style & res::kWordWrap);
            return label;
        }
        case res::Kind::Bitmap: {
            auto* picture = new QLabel(&parent);
            picture->setAlignment(Qt::AlignCenter);
            // Fits the picture inside the box without distortion: a 100x50 image in a 60x60 box
            // becomes 60x30, centred.
            picture->setPixmap(loadBitmap(row.image).scaled(pixelSize, Qt::KeepAspectRatio,
                                                            Qt::SmoothTransformation));
            return picture;
        }
        case res::Kind::Icon: {
            auto* picture = new QLabel(&parent);
            picture->setAlignment(Qt::AlignCenter);
            // Icons are square, so the shorter side limits them: a 32x20 box asks for 20x20.
            const int side = std::min(pixelSize.width(), pixelSize.height());
            picture->setPixmap(loadIcon(row.image).pixmap(side, side));
            return picture;
        }
    }
    // Each kind used in a template needs a case above, since buildControls uses the returned
    // pointer at once.
    return nullptr;
}

bool takesFocus(res::Kind kind) {
    return kind == res::Kind::List || kind == res::Kind::Edit || kind == res::Kind::Button ||
           kind == res::Kind::DefaultButton;
}

}  // namespace

// A horizontal unit is a quarter of baseX: with baseX 7, 50 units are 350 / 4 = 87.5, rounded to
// 88.
int DialogUnits::toPixelsX(int dluX) const {
    return mulDiv(dluX, baseX, 4);
}
int DialogUnits::toPixelsY(int dluY) const {
    return mulDiv(dluY, baseY, 8);
}

// Position and size are rounded separately, so a right edge can differ by a pixel from converting
// x + cx: with baseX 6, 1 and 1 give 2 + 2 = 4, but 2 gives 3.
QRect DialogUnits::toPixels(const res::DluRect& rect) const {
    return QRect(toPixelsX(rect.x), toPixelsY(rect.y), toPixelsX(rect.cx), toPixelsY(rect.cy));
}

QSize DialogUnits::toPixels(int cx, int cy) const {
    return QSize(toPixelsX(cx), toPixelsY(cy));
}

// The average letter width, rounded: 52 letters divided by 26 is twice the average, so a width of
// 338 gives 13, then (13 + 1) / 2 = 7.
DialogUnits dialogUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return DialogUnits{(width / 26 + 1) / 2, metrics.height()};
}

// Only the point size comes from the template; the typeface is the system's general font.
QFont templateFont(const res::DialogTemplate& dialogTemplate) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(dialogTemplate.fontPointSize);
    return font;
}

// Returns the template's size in pixels but does not resize the client; the caller does that.
QSize buildControls(QWidget& client, const res::DialogTemplate& dialogTemplate) {
    const QFont font = templateFont(dialogTemplate);
    // The controls inherit this font, so their text matches the units measured from it.
    client.setFont(font);
    const DialogUnits units = dialogUnitsOf(font);

    std::vector<QWidget*> tabChain;
    for (const res::ControlSpec& row : dialogTemplate.controls) {
        const QRect geometry = units.toPixels(row.rect);
        QWidget* control = makeControl(row, geometry.size(), client);
        control->setGeometry(geometry);
        // Rows with the id kStatic stay unnamed and cannot be looked up by id.
        if (row.id != res::kStatic) control->setObjectName(QString::number(row.id));
        if (takesFocus(row.kind)) {
            // Without kTabStop a control still takes focus from a click, but Tab skips it.
            control->setFocusPolicy((row.style & res::kTabStop) ? Qt::StrongFocus : Qt::ClickFocus);
            tabChain.push_back(control);
        } else {
            control->setFocusPolicy(Qt::NoFocus);
        }
        control->setEnabled(!(row.style & res::kDisabled));
        // An explicit hide lasts when the parent is shown later; the other controls appear
        // together with the parent.
        control->setVisible(!(row.style & res::kHidden));
    }
    // Links neighbours pairwise, so Tab follows the order of the template's rows.
    for (std::size_t i = 1; i < tabChain.size(); ++i) {
        QWidget::setTabOrder(tabChain[i - 1], tabChain[i]);
    }
    return units.toPixels(dialogTemplate.cx, dialogTemplate.cy);
}

// The parent owns the bar, but placing it is left to the caller.
QMenuBar* buildMenuBar(QWidget& parent, std::span<const res::MenuItemSpec> items) {
    auto* bar = new QMenuBar(&parent);
    for (const res::MenuPopupSpec& popupSpec : res::menuPopups(items)) {
        QMenu* popup = bar->addMenu(toQString(popupSpec.title));
        for (const res::MenuItemSpec& item : popupSpec.items) {
            QAction* action = popup->addAction(toQString(item.text));
            action->setObjectName(QString::number(item.command));
            action->setEnabled(!(item.style & res::kGrayed));
        }
    }
    return bar;
}

void buildDialog(QDialog& dialog, const res::DialogTemplate& dialogTemplate) {
    initResources();
    dialog.setWindowTitle(toQString(dialogTemplate.caption));
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint);
    // The controls are direct children of the dialog, and the size they need becomes its fixed
    // size.
    dialog.setFixedSize(buildControls(dialog, dialogTemplate));
    // The framework's own OK handling: the template's OK button accepts.
    if (auto* ok = dialog.findChild<QPushButton*>(QString::number(res::kOk))) {
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    }
}

// Every image row with this id adds its file, so one icon can hold several sizes. An unknown id
// gives an empty icon.
QIcon loadIcon(int id) {
    initResources();
    QIcon icon;
    for (const res::ImageSpec& image : res::kImages) {
        if (image.id == id) icon.addFile(toQString(image.path));
    }
    return icon;
}

// Unlike loadIcon, the first matching row decides; an unknown id gives a null pixmap.
QPixmap loadBitmap(int id) {
    initResources();
    for (const res::ImageSpec& image : res::kImages) {
        if (image.id == id) return QPixmap(toQString(image.path));
    }
    return {};
}

void initResources() {
    // The static's initializer runs once, so repeated calls cost almost nothing and any loader may
    // call this first.
    static const bool done = [] {
        initQuillmarResources();
        return true;
    }();
    (void)done;
}

}  // namespace quillmar::ui
