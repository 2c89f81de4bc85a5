// QtDialogView: the program's window on Linux, template 102 built as Qt
// widgets. It owns the toolkit-free dialog (app::CquillmarDlg) and is its
// view: widget events go to the dialog's dispatch table, and the dialog's
// handlers act on the widgets through DialogView. The keys, the painting and
// the modal dialogs (through ui/modal_seams.h) are this side's own.
#pragma once

#include <map>
#include <string>

#include <QtCore/QStringListModel>
#include <QtGui/QIcon>
#include <QtWidgets/QDialog>

#include "app/dialog_view.h"
#include "app/quillmar_dlg.h"
#include "driver/switch_driver.h"
#include "ui/card_list_model.h"

class QListView;
class QMenuBar;
class QPainter;

namespace quillmar::ui {

class QtDialogView : public QDialog, private app::DialogView {
    Q_OBJECT

public:
    // `driver` answers the channel-name questions of every selection; it must
    // outlive the window.
    explicit QtDialogView(SwitchDriver& driver, QWidget* parent = nullptr);
    ~QtDialogView() override;

    // Runs the dialog modally; see ui/modal_seams.h.
    int DoModal();

    // Ends the dialog, then runs the window-destroyed handler once.
    void done(int result) override;

    // The database the start-up load reads instead of the located one (the
    // program's argument); empty: the located one. Set before the dialog shows.
    void setStartupDatabase(std::string file) { m_dlg.setStartupDatabase(std::move(file)); }

    // The card list, the details record, the data-file path and the index
    // counter as the handlers left them; read-only.
    const CardListOwner& cardData() const { return m_dlg.cardData(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    using Event = app::CquillmarDlg::Event;

    // app::DialogView
    void cardListChanging() override;
    void cardListChanged(const CardList& list) override;
    int selectedCard() const override;
    void setControlText(int id, std::string_view text) override;
    void setControlTip(int id, std::string_view tip) override;
    void setControlVisible(int id, bool visible) override;
    void focusControl(int id) override;
    void setChannelLines(std::span<const std::string> lines) override;
    void setMenuItemEnabled(int command, bool enabled) override;
    void addSystemMenuItem(int command, std::string_view text) override;
    std::optional<std::string> askFileName(const app::FileQuestion& question) override;
    void showWarning(std::string_view title, std::string_view text) override;
    void showDriverError(std::string_view text) override;
    void showAboutBox() override;
    void printNote(std::string_view line) override;
    void setWaitCursor(bool shown) override;
    void startTimer(int id, int milliseconds) override;
    void killTimer(int id) override;
    bool isMinimized() const override;
    void paintMinimizedIcon() override;
    void offerDragIcon() override {}  // window managers take the window's icon
    void endDialog(int result) override;

    void bindControls();
    QWidget* controlOf(int id) const;

    app::CquillmarDlg m_dlg;
    CardListModel m_cardListModel;
    QStringListModel m_channelListModel;
    QMenuBar* m_menu = nullptr;
    QIcon m_hIcon;
    std::map<int, int> m_timers;    // Qt's timer id by the dialog's
    QPainter* m_painter = nullptr;  // while a paint event runs
    bool m_bDestroyed = false;

    QWidget* m_client = nullptr;  // the template's client area, below the menu bar
    QListView* m_cardList = nullptr;
};

}  // namespace quillmar::ui
