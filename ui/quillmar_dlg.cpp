#include "ui/quillmar_dlg.h"

#include <QtCore/QDir>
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

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "cards/card_database_reader.h"
#include "cards/card_database_writer.h"
#include "cards/card_table.h"
#include "cards/detail_texts.h"
#include "driver/channel_export.h"
#include "driver/channel_names.h"
#include "platform/text_encoding.h"
#include "resources/detail_edits.h"
#include "resources/templates.h"
#include "ui/about_dlg.h"
#include "ui/command_line.h"
#include "ui/err_message.h"
#include "ui/modal_seams.h"
#include "ui/template_builder.h"

namespace quillmar::ui {
namespace {

// The texts of a state button and its edit for the states -1, 0 and 1.
struct StateTexts {
    const char* button;
    const char* edit;
};
using StateCycle = StateTexts[3];
constexpr StateCycle kChangeoverStates = {
    {"changeover same_as", ""}, {"non-changeover", "NO"}, {"changeover", "YES"}};
constexpr StateCycle kConfigurableStates = {
    {"configurable same_as", ""}, {"non-configurable", "NO"}, {"configurable", "YES"}};

void showState(int state, const StateCycle& texts, QPushButton& button, QLineEdit& edit) {
    button.setText(texts[state + 1].button);
    edit.setText(texts[state + 1].edit);
}

// Adds 1 to a state button's state (above 1 it starts again at -1) and shows
// the new state on the button and its edit. Nothing else changes: no record,
// no file.
void cycleState(int& state, const StateCycle& texts, QPushButton& button, QLineEdit& edit) {
    state = state + 1 > 1 ? -1 : state + 1;
    showState(state, texts, button, edit);
    button.repaint();
}

// Shows the wait cursor for its lifetime. The handlers alone show it, around
// each load, save and export.
class ScopedWaitCursor {
public:
    ScopedWaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~ScopedWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    ScopedWaitCursor(const ScopedWaitCursor&) = delete;
    ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;
};

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString idName(int id) {
    return QString::number(id);
}

// The path a file dialog chose, in the file system's encoding.
std::string localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Like a Windows edit given new text, the edit shows the text's beginning.
// File text may be code page 1252 as well as UTF-8.
void setEditText(QLineEdit* edit, const std::string& text) {
    edit->setText(toQString(displayText(text)));
    edit->setCursorPosition(0);
}

}  // namespace

const CquillmarDlg::MessageEntry CquillmarDlg::kMessageMap[] = {
    {Event::SysCommand, kAnyId, &CquillmarDlg::OnSysCommand},
    {Event::Paint, kAnyId, &CquillmarDlg::OnPaint},
    {Event::Destroy, kAnyId, &CquillmarDlg::OnDestroy},
    {Event::Timer, kAnyId, &CquillmarDlg::OnTimer},
    {Event::SelChange, res::kCardList, &CquillmarDlg::OnSelchangeCardList},
    {Event::Command, res::kExitCommand, &CquillmarDlg::OnOK},
    {Event::Command, res::kLoadIniCommand, &CquillmarDlg::OnLoadIni},
    {Event::Command, res::kLoadCsvCommand, &CquillmarDlg::OnLoadCsv},
    {Event::Command, res::kSaveIniCommand, &CquillmarDlg::OnSaveIni},
    {Event::Command, res::kSaveCsvCommand, &CquillmarDlg::OnSaveCsv},
    {Event::Command, res::kToggleEditingCommand, &CquillmarDlg::OnToggleEditing},
    {Event::Clicked, res::kChangeoverButton, &CquillmarDlg::OnChangeoverButton},
    {Event::Clicked, res::kConfigurableButton, &CquillmarDlg::OnConfigurableButton},
    {Event::Clicked, res::kAddButton, &CquillmarDlg::OnAddDelete},
    {Event::Clicked, res::kDeleteButton, &CquillmarDlg::OnAddDelete},
    {Event::Clicked, res::kExportListButton, &CquillmarDlg::OnExportList},
};

CquillmarDlg::CquillmarDlg(SwitchDriver& driver, QWidget* parent)
    : QDialog(parent),
      m_driver(driver),
      m_cardListModel(m_owner.cardList),
      m_hIcon(loadIcon(res::kProgramIcon)) {
    m_owner.observer = this;
    initResources();
    setWindowTitle(toQString(res::kMainDialog.caption));
    // A main window of its own (listed in the task bar), not a transient dialog.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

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
    OnInitDialog();
}

CquillmarDlg::~CquillmarDlg() {
    m_owner.observer = nullptr;
}

int CquillmarDlg::DoModal() {
    return runModal(*this);
}

bool CquillmarDlg::dispatch(Event event, int id) {
    for (const MessageEntry& entry : kMessageMap) {
        if (entry.event != event || (entry.id != kAnyId && entry.id != id)) continue;
        if (const auto* plain = std::get_if<void (CquillmarDlg::*)()>(&entry.handler)) {
            (this->**plain)();
        } else {
            (this->*std::get<void (CquillmarDlg::*)(int)>(entry.handler))(id);
        }
        return true;
    }
    return false;
}

template <typename Load>
void CquillmarDlg::changeCardList(Load load) {
    m_cardListModel.beginChange();
    load();
    m_cardListModel.endChange();
}

void CquillmarDlg::bindControls() {
    m_cardList = m_client->findChild<QListView*>(idName(res::kCardList));
    m_channelListView = m_client->findChild<QListView*>(idName(res::kChannelList));
    m_changeoverButton = m_client->findChild<QPushButton*>(idName(res::kChangeoverButton));
    m_configurableButton = m_client->findChild<QPushButton*>(idName(res::kConfigurableButton));
    m_addButton = m_client->findChild<QPushButton*>(idName(res::kAddButton));
    m_deleteButton = m_client->findChild<QPushButton*>(idName(res::kDeleteButton));
    m_statusField = m_client->findChild<QLineEdit*>(idName(res::kStatusField));
    for (const res::DetailEditSpec& edit : res::kDetailEdits) {
        m_detailEdits[static_cast<std::size_t>(edit.field)] =
            m_client->findChild<QLineEdit*>(idName(edit.id));
    }

    for (const res::MenuItemSpec& item : res::kMainMenuItems) {
        const int command = item.command;
        connect(m_menu->findChild<QAction*>(idName(command)), &QAction::triggered, this,
                [this, command] { dispatch(Event::Command, command); });
    }

    attachCardList(*m_cardList, m_cardListModel);
    connect(m_cardList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { dispatch(Event::SelChange, res::kCardList); });
    m_channelListView->setModel(&m_channelListModel);

    for (QPushButton* button : m_client->findChildren<QPushButton*>()) {
        const int id = button->objectName().toInt();
        connect(button, &QPushButton::clicked, this, [this, id] { dispatch(Event::Clicked, id); });
    }
    // Every key reaches the dialog's filter before its control, as every
    // message passes the original's filter before the dialog translates it.
    for (QWidget* control : m_client->findChildren<QWidget*>()) {
        if (control->focusPolicy() != Qt::NoFocus) control->installEventFilter(this);
    }
}

void CquillmarDlg::OnInitDialog() {
    const std::string_view about = res::loadString(res::kAboutBoxString);
    if (!about.empty()) {
#ifdef Q_OS_WIN
        if (HMENU systemMenu = GetSystemMenu(reinterpret_cast<HWND>(winId()), FALSE)) {
            const std::wstring text = toQString(about).toStdWString();
            AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
            AppendMenuW(systemMenu, MF_STRING, res::kAboutBoxCommand, text.c_str());
        }
#else
        // The window manager owns the system menu here; the entry goes into a
        // Help popup of the menu bar instead and runs the same system command.
        QMenu* help = m_menu->addMenu(toQString(res::kHelpPopup));
        QAction* action = help->addAction(toQString(about));
        action->setObjectName(idName(res::kAboutBoxCommand));
        connect(action, &QAction::triggered, this,
                [this] { dispatch(Event::SysCommand, res::kAboutBoxCommand); });
#endif
    }

    setWindowIcon(m_hIcon);

    m_nChangeoverState = -1;
    showState(m_nChangeoverState, kChangeoverStates, *m_changeoverButton,
              *detailEdit(DetailField::Changeover));
    m_nConfigurableState = -1;
    showState(m_nConfigurableState, kConfigurableStates, *m_configurableButton,
              *detailEdit(DetailField::Configurable));

    m_owner.m_nIndex = 1;
    m_bEditing = false;
    m_addButton->hide();
    m_deleteButton->hide();

    setMenuItemEnabled(res::kToggleEditingCommand, false);

    m_startupTimer = startTimer(res::kStartupTimerMs);
    m_cardList->setFocus();
}

void CquillmarDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!focusWidget()) m_cardList->setFocus();
}

bool CquillmarDlg::eventFilter(QObject* watched, QEvent* event) {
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
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CquillmarDlg::timerEvent(QTimerEvent* event) {
    if (m_startupTimer != 0 && event->timerId() == m_startupTimer) {
        dispatch(Event::Timer, res::kStartupTimer);
        return;
    }
    QDialog::timerEvent(event);
}

void CquillmarDlg::paintEvent(QPaintEvent* event) {
    if (!dispatch(Event::Paint, kAnyId)) QDialog::paintEvent(event);
}

#ifdef Q_OS_WIN
bool CquillmarDlg::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == res::kAboutBoxCommand) {
        dispatch(Event::SysCommand, static_cast<int>(msg->wParam));
        *result = 0;
        return true;
    }
    return QDialog::nativeEvent(eventType, message, result);
}
#endif

void CquillmarDlg::done(int result) {
    QDialog::done(result);
    if (!m_bDestroyed) {
        m_bDestroyed = true;
        dispatch(Event::Destroy, kAnyId);
    }
}

void CquillmarDlg::OnSysCommand(int nID) {
    // Only the About entry comes here; the window system handles its own commands.
    if ((nID & 0xFFF0) == res::kAboutBoxCommand) {
        CAboutDlg dlgAbout(this);
        dlgAbout.DoModal();
    }
}

void CquillmarDlg::OnPaint() {
    if (!isMinimized()) return;  // the controls paint themselves
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const int cxIcon = style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
    const int x = (width() - cxIcon + 1) / 2;
    const int y = (height() - cxIcon + 1) / 2;
    m_hIcon.paint(&painter, x, y, cxIcon, cxIcon);
}

void CquillmarDlg::OnDestroy() {
    changeCardList([this] { ClearCardList(m_owner.cardList); });
}

void CquillmarDlg::OnTimer(int nIDEvent) {
    if (nIDEvent == res::kStartupTimer) {
        killTimer(m_startupTimer);
        m_startupTimer = 0;
        const ScopedWaitCursor wait;
        changeCardList([this] {
            if (m_startupDatabase.empty()) {
                LoadDefaultDatabase(m_owner);
            } else {
                LoadCardIndex(m_owner, m_startupDatabase);
            }
        });
        // The list stays empty without a message box; stderr says where it looked.
        const std::string searched = searchedPath(m_owner.m_strDataFile);
        if (m_owner.cardList.empty() && !isReadableFile(searched))
            std::fprintf(stderr, "%s\n", missingDatabaseMessage(searched).c_str());
    }
}

void CquillmarDlg::OnSelchangeCardList() {
    const int nIndex = selectedCard();
    if (nIndex < 0) return;
    const std::string name = m_owner.cardList.at(nIndex).name;

    FieldSources sources;
    LoadMergedCard(m_owner.profile, m_owner.m_strDataFile, name, m_owner.m_record, &sources);
    const DetailTexts texts = formatDetailTexts(name, m_owner.m_record);
    for (std::size_t i = 0; i < kDetailFieldCount; ++i) {
        const auto field = static_cast<DetailField>(i);
        setEditText(detailEdit(field), texts[field]);
        // Each state button follows its edit and is repainted whole.
        if (field == DetailField::Changeover) {
            m_changeoverButton->setText(toQString(texts.changeoverButton));
            m_changeoverButton->repaint();
        } else if (field == DetailField::Configurable) {
            m_configurableButton->setText(toQString(texts.configurableButton));
            m_configurableButton->repaint();
        }
    }
    showValueSources(sources);

    ListChannelNames(m_driver, name, m_channelList, *this);
    showChannelList();
}

void CquillmarDlg::OnOK() {
    accept();
}

void CquillmarDlg::OnExportList() {
    if (m_channelList.empty()) return;
    // With no card selected (the card list was reloaded since) the first line
    // is empty.
    const int nIndex = selectedCard();
    const std::string cardName = nIndex >= 0 ? m_owner.cardList.at(nIndex).name : std::string();

    SaveFileRequest request;
    request.suggestedName = toQString(displayText(suggestedExportFileName(cardName)));
    request.filter = toQString(res::kCsvFilesFilter);
    request.defaultSuffix = QStringLiteral("csv");
    const QString path = getSaveFileName(this, request);
    if (path.isEmpty()) return;

    FileResult exported;
    {
        const ScopedWaitCursor wait;
        exported = ExportChannelList(localPath(path), cardName, m_channelList);
    }
    if (!exported) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Export List"),
                        toQString(exported.error), QMessageBox::Ok, this);
        runModal(box);
    }
}

void CquillmarDlg::OnLoadIni() {
    // The list is emptied before the dialog shows, so a cancel leaves it empty.
    changeCardList([this] { ClearCardList(m_owner.cardList); });
    m_owner.m_strDataFile.clear();
    const QString path = askFileName(res::kLoadIniCommand);
    if (path.isEmpty()) return;
    // Makes the file the data file, fills the list and writes the status.
    const ScopedWaitCursor wait;
    changeCardList([&] { LoadCardIndex(m_owner, localPath(path)); });
}

void CquillmarDlg::OnLoadCsv() {
    changeCardList([this] { ClearCardList(m_owner.cardList); });
    m_owner.m_strDataFile.clear();
    const QString path = askFileName(res::kLoadCsvCommand);
    if (path.isEmpty()) return;
    // The details view reads card sections from the table from now on, and
    // finds none there.
    m_owner.m_strDataFile = localPath(path);
    const ScopedWaitCursor wait;
    m_owner.m_nIndex = 1;
    changeCardList([this] { LoadCardTable(m_owner, m_owner.m_strDataFile); });
}

void CquillmarDlg::OnSaveIni() {
    m_owner.m_strDataFile.clear();
    const QString path = askFileName(res::kSaveIniCommand);
    if (path.isEmpty()) return;
    // Makes the intermediate file the data file.
    FileResult result;
    {
        const ScopedWaitCursor wait;
        result = SaveCardDatabase(m_owner, localPath(path));
    }
    if (!result) reportSaveFailure(res::kSaveIniCommand, path, result.error);
}

void CquillmarDlg::OnSaveCsv() {
    m_owner.m_strDataFile.clear();
    const QString path = askFileName(res::kSaveCsvCommand);
    if (path.isEmpty()) return;
    m_owner.m_strDataFile = localPath(path);
    FileResult result;
    {
        const ScopedWaitCursor wait;
        // An empty list writes no file at all, not even the header.
        if (!m_owner.cardList.empty())
            result = SaveCardTable(m_owner.cardList, m_owner.m_strDataFile);
    }
    if (!result) reportSaveFailure(res::kSaveCsvCommand, path, result.error);
}

void CquillmarDlg::OnToggleEditing() {
    m_bEditing = !m_bEditing;
    m_addButton->setVisible(m_bEditing);
    m_deleteButton->setVisible(m_bEditing);
    setMenuItemEnabled(res::kSaveIniCommand, m_bEditing);
    setMenuItemEnabled(res::kSaveCsvCommand, m_bEditing);
    m_addButton->repaint();
    m_deleteButton->repaint();
}

// The state buttons count from their own members, whatever the details view
// last wrote onto them.
void CquillmarDlg::OnChangeoverButton() {
    cycleState(m_nChangeoverState, kChangeoverStates, *m_changeoverButton,
               *detailEdit(DetailField::Changeover));
}

void CquillmarDlg::OnConfigurableButton() {
    cycleState(m_nConfigurableState, kConfigurableStates, *m_configurableButton,
               *detailEdit(DetailField::Configurable));
}

void CquillmarDlg::OnAddDelete() {
    // "Add" and "Delete" have no action of their own.
}

void CquillmarDlg::statusChanged(const std::string& text) {
    setEditText(m_statusField, text);
    // The field is too narrow for its text; the tooltip has it whole, and
    // where the load looked when it found nothing.
    QString tip = toQString(displayText(text));
    if (m_owner.cardList.empty() && !m_owner.m_strDataFile.empty())
        tip += QStringLiteral("\nLooked in %1").arg(toQString(searchedPath(m_owner.m_strDataFile)));
    m_statusField->setToolTip(tip);
}

void CquillmarDlg::showDriverError(const std::string& text) {
    showChannelList();
    ErrMessageSink(this).showDriverError(text);
}

void CquillmarDlg::setMenuItemEnabled(int command, bool enabled) {
    m_menu->findChild<QAction*>(idName(command))->setEnabled(enabled);
}

QString CquillmarDlg::askFileName(int command) {
    const res::FileDialogSpec& dialog = res::fileDialogOf(command);
    FileRequest request;
    request.suggestedName = toQString(dialog.defaultFileName);
    request.filter = toQString(dialog.filter);
    request.defaultSuffix = toQString(dialog.defaultExtension);
    return dialog.kind == res::FileDialogKind::Open ? getOpenFileName(this, request)
                                                    : getSaveFileName(this, request);
}

void CquillmarDlg::reportSaveFailure(int command, const QString& target, const std::string& error) {
    // Failed saves are reported (docs/architecture.md, Compatibility).
    QString title;
    for (const res::MenuItemSpec& item : res::kMainMenuItems) {
        if (item.command == command) title = toQString(item.text);
    }
    QMessageBox box(QMessageBox::Warning, title,
                    QStringLiteral("The card list was not saved to %1.\n%2")
                        .arg(QDir::toNativeSeparators(target), toQString(error)),
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    runModal(box);
}

void CquillmarDlg::showValueSources(const FieldSources& sources) {
    const QString sameAs = toQString(displayText(m_owner.m_record.sameAs));
    for (std::size_t i = 0; i < kDetailFieldCount; ++i) {
        const auto field = static_cast<DetailField>(i);
        // The card number is the selected entry itself, not a value read.
        const std::optional<std::size_t> recordField = recordFieldOf(field);
        if (!recordField) continue;
        QString tip;
        switch (sources.at(*recordField)) {
            case FieldSource::Own:
                tip = QStringLiteral("from this card's section");
                break;
            case FieldSource::SameAs:
                tip = QStringLiteral("from %1 (same-as)").arg(sameAs);
                break;
            case FieldSource::None:
                tip = QStringLiteral("not given");
                break;
        }
        detailEdit(field)->setToolTip(tip);
    }
}

QLineEdit* CquillmarDlg::detailEdit(DetailField field) const {
    return m_detailEdits[static_cast<std::size_t>(field)];
}

int CquillmarDlg::selectedCard() const {
    const QModelIndexList selected = m_cardList->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void CquillmarDlg::showChannelList() {
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(m_channelList.size()));
    for (const std::string& line : m_channelList) lines.append(toQString(displayText(line)));
    m_channelListModel.setStringList(lines);
}

}  // namespace quillmar::ui
