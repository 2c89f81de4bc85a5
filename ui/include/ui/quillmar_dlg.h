// CquillmarDlg: the program's one window, a modal dialog built from template
// 102. It owns the card list and the details record (through CardListOwner),
// the channel list, and the switches of the commands; every window event and
// command reaches its handler through one static dispatch table.
#pragma once

#include <array>
#include <string>
#include <variant>
#include <vector>

#include <QtCore/QStringListModel>
#include <QtGui/QIcon>
#include <QtWidgets/QDialog>

#include "cards/card_database_reader.h"
#include "cards/card_list_owner.h"
#include "cards/detail_texts.h"
#include "driver/switch_driver.h"
#include "ui/card_list_model.h"

class QLineEdit;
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

    // The database the start-up load reads instead of the located one (the
    // program's argument); empty: the located one. Set before the dialog shows.
    void setStartupDatabase(std::string file) { m_startupDatabase = std::move(file); }

    // The card list, the details record, the data-file path and the index
    // counter as the handlers left them; read-only.
    const CardListOwner& cardData() const { return m_owner; }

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
    // The file and editing commands. As delivered nothing reaches them: their
    // menu items are grayed, "Toggle editing" is grayed at initialisation and
    // the state buttons are hidden and disabled, and nothing enables them.
    void OnLoadIni();
    void OnLoadCsv();
    void OnSaveIni();
    void OnSaveCsv();
    void OnToggleEditing();
    void OnChangeoverButton();
    void OnConfigurableButton();
    void OnAddDelete();

    // CardListObserver: the status field. The wait cursor is the handlers'
    // own: each load, save and export runs under it.
    void statusChanged(const std::string& text) override;

    // DriverErrorSink: CErrMessage, with the channel list brought up to date
    // first so the lines of the failure show behind the dialog.
    void showDriverError(const std::string& text) override;

    void setMenuItemEnabled(int command, bool enabled);
    // Shows the file dialog of a load or save command; empty when cancelled.
    QString askFileName(int command);
    // Tells the user that the save of `command` into `target` failed, and why.
    void reportSaveFailure(int command, const QString& target, const std::string& error);
    // Each detail edit's tooltip says where its value came from.
    void showValueSources(const FieldSources& sources);
    void bindControls();
    QLineEdit* detailEdit(DetailField field) const;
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
    std::string m_startupDatabase;
    bool m_bDestroyed = false;

    QWidget* m_client = nullptr;  // the template's client area, below the menu bar
    QListView* m_cardList = nullptr;
    QListView* m_channelListView = nullptr;
    QPushButton* m_changeoverButton = nullptr;
    QPushButton* m_configurableButton = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QLineEdit* m_statusField = nullptr;
    std::array<QLineEdit*, kDetailFieldCount> m_detailEdits{};  // by DetailField
};

}  // namespace quillmar::ui
