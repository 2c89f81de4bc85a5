// CquillmarDlg: the program's one window, a modal dialog built from template
// 102. It owns the card list and the details record (through CardListOwner),
// the channel list, and the switches of the commands; every window event and
// command reaches its handler through one static dispatch table.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include <QtCore/QStringListModel>
#include <QtGui/QIcon>
#include <QtWidgets/QDialog>

#include "cards/card_list_owner.h"
#include "driver/switch_driver.h"
#include "ui/card_list_model.h"

class QListView;
class QMenuBar;
class QPushButton;

namespace quillmar::ui {

class CquillmarDlg : public QDialog, private CardListObserver, private DriverErrorSink {
    Q_OBJECT

public:
    // `driver` answers the channel-name questions of every selection; it must
    // outlive the dialog.
    explicit CquillmarDlg(SwitchDriver& driver, QWidget* parent = nullptr);
    ~CquillmarDlg() override;

    // Runs the dialog modally; see ui/modal_seams.h.
    int DoModal();

    // Ends the dialog, then runs the window-destroyed handler once.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
#ifdef Q_OS_WIN
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
#endif

private:
    // The window events and notifications the dispatch table binds.
    enum class Event { SysCommand, Paint, Destroy, Timer, SelChange, Command, Clicked };
    using Handler = std::variant<void (CquillmarDlg::*)(), void (CquillmarDlg::*)(int)>;
    struct MessageEntry {
        Event event;
        int id;  // control or command id; kAnyId for window events
        Handler handler;
    };
    static constexpr int kAnyId = 0;
    static const MessageEntry kMessageMap[];

    // Runs the handler the table binds to (event, id); false when none.
    bool dispatch(Event event, int id);

    void OnInitDialog();
    void OnSysCommand(int nID);
    void OnPaint();
    void OnDestroy();
    void OnTimer(int nIDEvent);
    void OnSelchangeCardList();
    void OnOK();
    void OnExportList();
    // The file and editing commands. Their menu items are grayed and the
    // buttons hidden, so nothing reaches these yet; they get their bodies with
    // the file dialogs, loaders and savers they drive.
    void OnLoadIni();
    void OnLoadCsv();
    void OnSaveIni();
    void OnSaveCsv();
    void OnToggleEditing();
    void OnChangeoverButton();
    void OnConfigurableButton();
    void OnAddDelete();

    // CardListObserver: the status field and the wait cursor.
    void statusChanged(const std::string& text) override;
    void beginWait() override;
    void endWait() override;

    // DriverErrorSink: CErrMessage, with the channel list brought up to date
    // first so the lines of the failure show behind the dialog.
    void showDriverError(const std::string& text) override;

    void buildMenu();
    void bindControls();
    int selectedCard() const;
    void showChannelList();
    template <typename Load>
    void changeCardList(Load load);

    SwitchDriver& m_driver;
    CardListOwner m_owner;  // the card list, m_record, m_strDataFile, m_nIndex, the status
    CardListModel m_cardListModel;
    std::vector<std::string> m_channelList;
    QStringListModel m_channelListModel;

    int m_nChangeoverState = -1;
    int m_nConfigurableState = -1;
    bool m_bEditing = false;
    QMenuBar* m_menu = nullptr;
    QIcon m_hIcon;
    int m_startupTimer = 0;  // Qt's id of timer 1000 while it runs
    bool m_bDestroyed = false;

    QWidget* m_client = nullptr;  // the template's client area, below the menu bar
    QListView* m_cardList = nullptr;
    QListView* m_channelListView = nullptr;
    QPushButton* m_changeoverButton = nullptr;
    QPushButton* m_configurableButton = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
};

}  // namespace quillmar::ui
