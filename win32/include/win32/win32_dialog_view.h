// Win32DialogView: the program's window on Windows, a native dialog built from
// template 102 in memory (DialogBoxIndirectParam). It owns the toolkit-free
// dialog (app::CquillmarDlg) and is its view: DialogProc sends each window
// message to the dialog's dispatch table, and the handlers act on the
// controls through DialogView. Enter, Esc and the minimised window are the
// dialog manager's own.
#pragma once

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "app/dialog_view.h"
#include "app/quillmar_dlg.h"
#include "driver/switch_driver.h"

namespace quillmar::win32 {

class Win32DialogView : private app::DialogView {
public:
    // `driver` answers the channel-name questions of every selection; it must
    // outlive the window. Images come from the module `instance`.
    Win32DialogView(SwitchDriver& driver, HINSTANCE instance);
    ~Win32DialogView() override;
    Win32DialogView(const Win32DialogView&) = delete;
    Win32DialogView& operator=(const Win32DialogView&) = delete;

    // The database the start-up load reads instead of the located one.
    void setStartupDatabase(std::string file) { m_dlg.setStartupDatabase(std::move(file)); }
    // The driver library file bound, which the About box names.
    void setDriverFile(std::string file) { m_driverFile = std::move(file); }

    // Runs the dialog modally; returns what ended it (IDOK, IDCANCEL), or -1
    // when the window could not be made.
    INT_PTR DoModal();

private:
    using Event = app::CquillmarDlg::Event;

    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);
    void OnInitDialog();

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
    void offerDragIcon() override;
    void endDialog(int result) override;

    HWND control(int id) const { return GetDlgItem(m_window, id); }

    HINSTANCE m_instance;
    app::CquillmarDlg m_dlg;
    HWND m_window = nullptr;
    HWND m_tooltip = nullptr;
    std::set<int> m_controlsWithTips;  // the tooltip control's tools
    HMENU m_menu = nullptr;
    HICON m_hIcon = nullptr;
    HICON m_hSmallIcon = nullptr;
    HCURSOR m_cursorBeforeWait = nullptr;
    HDC m_paintDc = nullptr;     // while WM_PAINT of the minimised window runs
    HICON m_dragIcon = nullptr;  // the answer to WM_QUERYDRAGICON
    std::wstring m_fileFolder;   // where the next file dialog opens
    std::string m_driverFile;
};

}  // namespace quillmar::win32
