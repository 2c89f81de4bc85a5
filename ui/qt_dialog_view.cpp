/*
 * Connects Qt widgets to the toolkit-free dialog in both directions. Signals, timers and paint
 * events become dispatch calls on m_dlg with an event and an id; its handlers answer by calling
 * the DialogView overrides, which find the widget by that same id and change it. Both sides share
 * the card list: m_dlg owns it and m_cardListModel reads it by reference, so a change has to run
 * between cardListChanging and cardListChanged. Closing goes through done, which sends the Destroy
 * event once.
 */
#include "ui/qt_dialog_view.h"

#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>

#include <cstdio>

#include "resources/templates.h"
#include "ui/about_dlg.h"
#include "ui/err_message.h"
#include "ui/modal_seams.h"
#include "ui/template_builder.h"

namespace quillmar::ui {
namespace {

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The decimal id is the object name given to controls and menu actions, so this is the key for
// each lookup here; bindControls turns it back with toInt.
QString idName(int id) {
    return QString::number(id);
}

// A filter as Qt's file dialogs take it: the text shown, then the pattern of
// the extension with both cases of each letter ("*.[iI][nN][iI]"), which the
// dialog keeps out of sight.
QString nameFilter(const res::FileFilter& filter) {
    QString pattern = QStringLiteral("*.");
    for (const QChar c : toQString(filter.extension)) {
        if (c.isLetter()) {
            pattern += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        } else {
            // A character that is not a letter has no second case and stays bare: "mp3" would give
            // "*.[mM][pP]3".
            pattern += c;
        }
    }
    return toQString(filter.description) + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

}  // namespace

// m_dlg must stay declared before m_cardListModel: the model keeps a reference to the list inside
// m_dlg, and members are built in declaration order.
QtDialogView::QtDialogView(SwitchDriver& driver, QWidget* parent)
    : QDialog(parent),
      m_dlg(*this, driver),
      m_cardListModel(m_dlg.cardData().cardList),
      m_hIcon(loadIcon(res::kProgramIcon)) {
    initResources();
    setWindowTitle(toQString(res::kMainDialog.caption));
    // A main window of its own (listed in the task bar), not a transient dialog.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(m_hIcon);

    // The template's size is the client area; the menu bar sits above it, as
    // a Windows menu sits outside a dialog's client area.
    m_client = new QWidget(this);
    const QSize clientSize = buildControls(*m_client, res::kMainDialog);
    m_menu = buildMenuBar(*this, res::kMainMenuItems);
    const int menuHeight = m_menu->sizeHint().height();
    m_menu->setGeometry(0, 0, clientSize.width(), menuHeight);
    m_client->setGeometry(0, menuHeight, clientSize.width(), clientSize.height());
    setFixedSize(clientSize.width(), menuHeight + clientSize.height());

    bindControls();
    // Comes last because the handler may call back into the view, whose overrides use m_client,
    // m_menu and m_cardList.
    m_dlg.OnInitDialog();
}

QtDialogView::~QtDialogView() {
    // Calls QObject's killTimer, since the class's own erases from m_timers and would break this
    // loop.
    for (const auto& [id, qtId] : m_timers) QObject::killTimer(qtId);
}

int QtDialogView::DoModal() {
    return runModal(*this);
}

void QtDialogView::bindControls() {
    m_cardList = m_client->findChild<QListView*>(idName(res::kCardList));
    attachCardList(*m_cardList, m_cardListModel);
    // setModel, called in attachCardList, gives the view a new selection model, so connecting
    // before it would listen to the wrong object.
    connect(m_cardList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_dlg.dispatch(Event::SelChange, res::kCardList); });
    m_client->findChild<QListView*>(idName(res::kChannelList))->setModel(&m_channelListModel);

    for (const res::MenuItemSpec& item : res::kMainMenuItems) {
        const int command = item.command;
        connect(m_menu->findChild<QAction*>(idName(command)), &QAction::triggered, this,
                [this, command] { m_dlg.dispatch(Event::Command, command); });
    }
    for (QPushButton* button : m_client->findChildren<QPushButton*>()) {
        const int id = button->objectName().toInt();
        connect(button, &QPushButton::clicked, this,
                [this, id] { m_dlg.dispatch(Event::Clicked, id); });
    }
    // Every key reaches the dialog's filter before its control, as every
    // message passes the original's filter before the dialog translates it.
    for (QWidget* control : m_client->findChildren<QWidget*>()) {
        if (control->focusPolicy() != Qt::NoFocus) control->installEventFilter(this);
    }
}

// Gives null for an id without a widget. setControlText then does nothing, but the tip, visibility
// and focus calls use the result unchecked and need an existing id.
QWidget* QtDialogView::controlOf(int id) const {
    return m_client->findChild<QWidget*>(idName(id));
}

void QtDialogView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Keeps a focus that was already set, for example by focusControl during initialisation.
    if (!focusWidget()) m_cardList->setFocus();
}

bool QtDialogView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in an edit or a list is swallowed: the dialog has no default
            // button and stays open. On a push button it presses that button.
            if (qobject_cast<QLineEdit*>(watched) || qobject_cast<QAbstractItemView*>(watched)) {
                return true;
            }
            if (auto* button = qobject_cast<QPushButton*>(watched)) {
                if (button->isEnabled()) button->click();
                // Returning true stops the key here, so Enter on a disabled button does nothing at
                // all.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void QtDialogView::timerEvent(QTimerEvent* event) {
    for (const auto& [id, qtId] : m_timers) {
        if (qtId == event->timerId()) {
            m_dlg.dispatch(Event::Timer, id);
            // Leaves the loop at once: the handler may start or kill a timer, which changes
            // m_timers and can invalidate the iterator.
            return;
        }
    }
    QDialog::timerEvent(event);
}

void QtDialogView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Lent to paintMinimizedIcon for the length of the dispatch and taken back before the painter
    // ends, so no later call can draw with a dead one.
    m_painter = &painter;
    const bool handled = m_dlg.dispatch(Event::Paint, 0);
    m_painter = nullptr;
    painter.end();
    if (!handled) QDialog::paintEvent(event);
}

void QtDialogView::done(int result) {
    QDialog::done(result);
    if (!m_bDestroyed) {
        // Set before the dispatch, so a handler that ends the dialog again does not run the
        // Destroy handler twice.
        m_bDestroyed = true;
        m_dlg.dispatch(Event::Destroy, 0);
    }
}

void QtDialogView::cardListChanging() {
    m_cardListModel.beginChange();
}

void QtDialogView::cardListChanged(const CardList&) {
    // The model shows the dialog's own list, which is `list`.
    m_cardListModel.endChange();
}

// The row is also the index in the card list, because the model shows entry n in row n; -1 means
// nothing is selected.
int QtDialogView::selectedCard() const {
    const QModelIndexList selected = m_cardList->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void QtDialogView::setControlText(int id, std::string_view text) {
    QWidget* control = controlOf(id);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // Like a Windows edit given new text, the edit shows the text's beginning.
        edit->setText(toQString(text));
        edit->setCursorPosition(0);
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        button->setText(toQString(text));
    }
}

void QtDialogView::setControlTip(int id, std::string_view tip) {
    controlOf(id)->setToolTip(toQString(tip));
}

void QtDialogView::setControlVisible(int id, bool visible) {
    controlOf(id)->setVisible(visible);
}

void QtDialogView::focusControl(int id) {
    controlOf(id)->setFocus();
}

void QtDialogView::setChannelLines(std::span<const std::string> lines) {
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines) shown.append(toQString(line));
    m_channelListModel.setStringList(shown);
}

void QtDialogView::setMenuItemEnabled(int command, bool enabled) {
    m_menu->findChild<QAction*>(idName(command))->setEnabled(enabled);
}

// Each call adds another popup, so a second item would get a Help menu of its own. The object name
// lets setMenuItemEnabled find the action too.
void QtDialogView::addSystemMenuItem(int command, std::string_view text) {
    // The window manager owns the system menu here; the entry goes into a
    // Help popup of the menu bar instead and sends the same system command.
    QMenu* help = m_menu->addMenu(toQString(res::kHelpPopup));
    QAction* action = help->addAction(toQString(text));
    action->setObjectName(idName(command));
    connect(action, &QAction::triggered, this,
            [this, command] { m_dlg.dispatch(Event::SysCommand, command); });
}

std::optional<std::string> QtDialogView::askFileName(const app::FileQuestion& question) {
    FileRequest request;
    request.suggestedName = toQString(question.suggestedName);
    request.filter = nameFilter(question.filter);
    request.defaultSuffix = toQString(question.defaultExtension);
    const QString path = question.kind == res::FileDialogKind::Open
                             ? getOpenFileName(this, request)
                             : getSaveFileName(this, request);
    if (path.isEmpty()) return std::nullopt;
    // Converts to the byte form the file system uses, which the toolkit-free side can open
    // directly.
    return QFile::encodeName(path).toStdString();
}

void QtDialogView::showWarning(std::string_view title, std::string_view text) {
    QMessageBox box(QMessageBox::Warning, toQString(title), toQString(text), QMessageBox::Ok, this);
    // The default format guesses, and a text or path containing tags could be rendered as rich
    // text.
    box.setTextFormat(Qt::PlainText);
    runModal(box);
}

void QtDialogView::showDriverError(std::string_view text) {
    CErrMessage dialog(std::string(text), this);
    dialog.DoModal();
}

void QtDialogView::showAboutBox() {
    CAboutDlg dlgAbout(this);
    dlgAbout.DoModal();
}

void QtDialogView::printNote(std::string_view line) {
    // A string_view need not end in a null character, so the length is passed along.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

// Qt stacks override cursors, so each call with true needs a matching one with false, or the wait
// cursor stays.
void QtDialogView::setWaitCursor(bool shown) {
    if (shown) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

void QtDialogView::startTimer(int id, int milliseconds) {
    // Without this, restarting an id would overwrite its entry while the old Qt timer kept firing
    // with nothing to map it back. An id that is not running is ignored.
    killTimer(id);
    m_timers[id] = QObject::startTimer(milliseconds);
}

void QtDialogView::killTimer(int id) {
    const auto found = m_timers.find(id);
    if (found == m_timers.end()) return;
    QObject::killTimer(found->second);
    m_timers.erase(found);
}

bool QtDialogView::isMinimized() const {
    // The qualified name matters: a plain isMinimized() would call this override again without
    // end.
    return QWidget::isMinimized();
}

void QtDialogView::paintMinimizedIcon() {
    // There is a painter only while paintEvent dispatches; at other times the call draws nothing.
    if (!m_painter) return;
    m_painter->fillRect(rect(), palette().window());
    const int cxIcon = style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
    const app::IconOrigin at = app::centredIcon(width(), height(), cxIcon, cxIcon);
    m_hIcon.paint(m_painter, at.x, at.y, cxIcon, cxIcon);
}

void QtDialogView::endDialog(int result) {
    // Any result but kOk counts as Rejected. Going through done also makes the Destroy handler
    // run.
    done(result == res::kOk ? QDialog::Accepted : QDialog::Rejected);
}

}  // namespace quillmar::ui
