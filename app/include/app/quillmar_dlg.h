// CquillmarDlg: the program's one dialog, template 102, without a toolkit. It
// owns the card list and the details record (through CardListOwner), the
// channel list and the switches of the commands; every window event and
// command a front end receives reaches its handler through one static
// dispatch table, and the handlers act on the window through DialogView.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "app/dialog_view.h"
#include "cards/card_database_reader.h"
#include "cards/card_list_owner.h"
#include "cards/detail_texts.h"
#include "driver/switch_driver.h"
#include "platform/clock.h"

namespace quillmar::app {

class CquillmarDlg : private CardListObserver, private DriverErrorSink {
public:
    // The window events and notifications the dispatch table binds.
    enum class Event {
        SysCommand,
        Paint,
        QueryDragIcon,
        Destroy,
        Timer,
        SelChange,
        Command,
        Clicked,
    };

    // `view`, `driver` (which answers the channel-name questions of every
    // selection) and `clock` (which dates the databases Save INI writes) must
    // outlive the dialog.
    CquillmarDlg(DialogView& view, SwitchDriver& driver, const Clock& clock = systemClock());
    ~CquillmarDlg() override;
    CquillmarDlg(const CquillmarDlg&) = delete;
    CquillmarDlg& operator=(const CquillmarDlg&) = delete;

    // The database the start-up load reads instead of the located one (the
    // program's argument); empty: the located one. Set before the first timer.
    void setStartupDatabase(std::string file) { m_startupDatabase = std::move(file); }

    // Once the view's controls exist: the system-menu entry, the state
    // buttons, the menu's initial states, the start-up timer.
    void OnInitDialog();

    // Runs the handler the table binds to (event, id); false when none does.
    // `id` is the control, command, system command or timer; window events
    // (Paint, QueryDragIcon, Destroy) pass 0. Never throws: a handler that
    // fails (no memory for a huge file, say) is stopped there and the view
    // shows a warning saying why; the dialog stays open.
    bool dispatch(Event event, int id);

    // The card list, the details record, the data file, the index counter and
    // the status as the handlers left them.
    const CardListOwner& cardData() const { return m_owner; }
    // The lines of the channel list.
    const std::vector<std::string>& channelList() const { return m_channelList; }

private:
    using Handler = std::variant<void (CquillmarDlg::*)(), void (CquillmarDlg::*)(int)>;
    struct MessageEntry {
        Event event;
        int id;  // control, command or system command; kAnyId for window events
        Handler handler;
    };
    static constexpr int kAnyId = 0;
    static const MessageEntry kMessageMap[];

    void OnSysCommand(int nID);
    void OnPaint();
    void OnQueryDragIcon();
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

    // CardListObserver: the status field and its tip.
    void statusChanged(const std::string& text) override;
    // DriverErrorSink: the error dialog, with the channel list brought up to
    // date first so the lines of the failure show behind it.
    void showDriverError(const std::string& text) override;

    // Runs `change` on the card list between the view's two notifications.
    template <typename Change>
    void changeCardList(Change change);
    void showState(int state, int button, std::string (*buttonText)(int), DetailField field);
    void showChannelList();
    void showValueSources(const FieldSources& sources);
    // The path the file dialog of `command` gives; nothing when cancelled.
    std::optional<std::string> askFileName(int command);
    void reportSaveFailure(int command, const std::string& target, const std::string& error);
    // The warning of a handler stopped by an exception, `reason` saying why.
    void reportFailure(const std::string& reason);

    DialogView& m_view;
    SwitchDriver& m_driver;
    const Clock& m_clock;
    CardListOwner m_owner;  // the card list, m_record, m_strDataFile, m_nIndex, the status
    std::vector<std::string> m_channelList;
    int m_nChangeoverState = -1;
    int m_nConfigurableState = -1;
    bool m_bEditing = false;
    bool m_startupTimerRunning = false;
    std::string m_startupDatabase;
};

}  // namespace quillmar::app
