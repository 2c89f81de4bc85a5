#include "win32/win32_dialog_view.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>

#include "app/command_line.h"
#include "app/err_message_text.h"
#include "platform/win32_support.h"
#include "resources/templates.h"
#include "win32/dialog_template.h"

namespace quillmar::win32 {
namespace {

// The main dialog as the original's template has it: a captioned pop-up with
// a system menu, listed in the task bar, in the dialog font of the shell.
constexpr DWORD kMainDialogStyle =
    DS_MODALFRAME | DS_SHELLFONT | DS_CENTER | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kBoxStyle =
    DS_MODALFRAME | DS_SHELLFONT | DS_CENTER | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;

const std::vector<std::uint8_t>& templateBytes(const res::DialogTemplate& dialogTemplate) {
    static const std::vector<std::uint8_t> main =
        buildDialogTemplate(res::kMainDialog, kMainDialogStyle, WS_EX_APPWINDOW);
    static const std::vector<std::uint8_t> about = buildDialogTemplate(res::kAboutBox, kBoxStyle);
    static const std::vector<std::uint8_t> error = buildDialogTemplate(res::kErrMessage, kBoxStyle);
    if (dialogTemplate.id == res::kAboutBoxTemplate) return about;
    if (dialogTemplate.id == res::kErrMessageTemplate) return error;
    return main;
}

const DLGTEMPLATE* templateOf(const res::DialogTemplate& dialogTemplate) {
    return reinterpret_cast<const DLGTEMPLATE*>(templateBytes(dialogTemplate).data());
}

// Menu 132 from its table.
HMENU buildMenu() {
    HMENU bar = CreateMenu();
    for (const res::MenuPopupSpec& popupSpec : res::menuPopups(res::kMainMenuItems)) {
        HMENU popup = CreatePopupMenu();
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                    widen(popupSpec.title).c_str());
        for (const res::MenuItemSpec& item : popupSpec.items) {
            const UINT flags = MF_STRING | ((item.style & res::kGrayed) ? MF_GRAYED : MF_ENABLED);
            AppendMenuW(popup, flags, static_cast<UINT_PTR>(item.command),
                        widen(item.text).c_str());
        }
    }
    return bar;
}

// A filter as the common dialogs take it: the text shown, then the
// extension's pattern, which matches any letter case on Windows.
std::wstring commonDialogFilter(const res::FileFilter& filter) {
    std::wstring result = widen(filter.description);
    result += L'\0';
    result += widen("*." + std::string(filter.extension));
    result += L'\0';
    result += L'\0';
    return result;
}

// A tooltip window for the controls of `dialog`; tips of more than one line
// ("Looked in ...") break where their text does.
HWND makeTooltip(HWND dialog, HINSTANCE instance) {
    HWND tooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                   dialog, nullptr, instance, nullptr);
    // Wide enough for a path on one line; longer lines wrap.
    constexpr LPARAM kWidestTip = 600;  // pixels
    if (tooltip) SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, kWidestTip);
    return tooltip;
}

// Gives control `id` of `dialog` the tip `text`, adding the tool with the
// first tip and replacing its text later. A disabled control and a static
// text get no mouse messages (they go to the dialog beneath), so the tool is
// the control's rectangle on the dialog, which works for every control.
void setAreaTip(HWND tooltip, HWND dialog, int id, std::wstring text, bool first) {
    HWND control = GetDlgItem(dialog, id);
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = dialog;
    tool.uId = static_cast<UINT_PTR>(id);
    GetWindowRect(control, &tool.rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&tool.rect), 2);
    tool.lpszText = text.data();  // copied by the tooltip control
    SendMessageW(tooltip, first ? TTM_ADDTOOLW : TTM_UPDATETIPTEXTW, 0,
                 reinterpret_cast<LPARAM>(&tool));
}

// What a box shows beyond its template: one control's text, and its tip.
struct BoxText {
    int id;
    std::wstring text;
    std::wstring tip;  // none when empty
};

// The two boxes' own procedures: OK and Esc end them.
INT_PTR CALLBACK BoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            if (const auto* init = reinterpret_cast<const BoxText*>(lParam)) {
                SetDlgItemTextW(window, init->id, init->text.c_str());
                // The tooltip window is the box's child: it goes with the box.
                if (!init->tip.empty()) {
                    if (HWND tooltip = makeTooltip(window, GetModuleHandleW(nullptr)))
                        setAreaTip(tooltip, window, init->id, init->tip, true);
                }
            }
            SetFocus(GetDlgItem(window, IDOK));
            return FALSE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(window, LOWORD(wParam));
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

// The user's documents folder; empty when the system has none.
std::wstring documentsFolder() {
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path))) folder = path;
    CoTaskMemFree(path);
    return folder;
}

}  // namespace

Win32DialogView::Win32DialogView(SwitchDriver& driver, HINSTANCE instance)
    : m_instance(instance), m_dlg(*this, driver) {
    m_hIcon =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(res::kProgramIcon), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    m_hSmallIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(res::kProgramIcon),
                                                 IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), 0));
}

Win32DialogView::~Win32DialogView() {
    if (m_hIcon) DestroyIcon(m_hIcon);
    if (m_hSmallIcon) DestroyIcon(m_hSmallIcon);
}

INT_PTR Win32DialogView::DoModal() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    return DialogBoxIndirectParamW(m_instance, templateOf(res::kMainDialog), nullptr, DialogProc,
                                   reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK Win32DialogView::DialogProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* view = reinterpret_cast<Win32DialogView*>(lParam);
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        view->m_window = window;
        view->OnInitDialog();
        return FALSE;  // the card list has the focus already
    }
    auto* view = reinterpret_cast<Win32DialogView*>(GetWindowLongPtrW(window, DWLP_USER));
    if (!view) return FALSE;
    // A handler's failure stops in CquillmarDlg::dispatch, never here.
    return view->handle(message, wParam, lParam);
}

void Win32DialogView::OnInitDialog() {
    // The menu joins the window after the dialog manager sized it for the
    // template alone: the window grows by the menu bar, so the client area
    // keeps the template's size.
    m_menu = buildMenu();
    SetMenu(m_window, m_menu);
    RECT client{0, 0, res::kMainDialog.cx, res::kMainDialog.cy};
    MapDialogRect(m_window, &client);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(m_window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(m_window, GWL_EXSTYLE));
    AdjustWindowRectEx(&client, style, TRUE, exStyle);
    SetWindowPos(m_window, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    SendMessageW(m_window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessageW(m_window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hSmallIcon));

    m_tooltip = makeTooltip(m_window, m_instance);

    m_dlg.OnInitDialog();
}

INT_PTR Win32DialogView::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            // Esc (from the dialog manager) and the close box end the
            // dialog, as every dialog's do.
            if (id == IDCANCEL) {
                EndDialog(m_window, IDCANCEL);
                return TRUE;
            }
            // A menu command, or Enter from the dialog manager: Enter without
            // a default button sends IDOK, which no entry binds, so the
            // dialog stays open.
            if (lParam == 0) return m_dlg.dispatch(Event::Command, id) ? TRUE : FALSE;
            if (id == res::kCardList && code == LBN_SELCHANGE) {
                return m_dlg.dispatch(Event::SelChange, id) ? TRUE : FALSE;
            }
            if (code == BN_CLICKED) return m_dlg.dispatch(Event::Clicked, id) ? TRUE : FALSE;
            return FALSE;
        }
        case WM_SYSCOMMAND:
            if ((wParam & res::kSystemCommandMask) == static_cast<WPARAM>(res::kAboutBoxCommand)) {
                m_dlg.dispatch(Event::SysCommand, static_cast<int>(wParam));
                return TRUE;
            }
            return FALSE;  // the window system's own commands
        case WM_TIMER:
            m_dlg.dispatch(Event::Timer, static_cast<int>(wParam));
            return TRUE;
        case WM_PAINT: {
            if (!IsIconic(m_window)) return FALSE;  // the controls paint themselves
            PAINTSTRUCT paint;
            m_paintDc = BeginPaint(m_window, &paint);
            m_dlg.dispatch(Event::Paint, 0);
            EndPaint(m_window, &paint);
            m_paintDc = nullptr;
            return TRUE;
        }
        case WM_QUERYDRAGICON:
            // One of the messages whose answer a dialog procedure returns itself.
            m_dragIcon = nullptr;
            m_dlg.dispatch(Event::QueryDragIcon, 0);
            return reinterpret_cast<INT_PTR>(m_dragIcon);
        case WM_DESTROY:
            m_dlg.dispatch(Event::Destroy, 0);
            if (m_menu) {
                SetMenu(m_window, nullptr);
                DestroyMenu(m_menu);
                m_menu = nullptr;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

void Win32DialogView::cardListChanging() {
    SendMessageW(control(res::kCardList), WM_SETREDRAW, FALSE, 0);
}

void Win32DialogView::cardListChanged(const CardList& list) {
    HWND box = control(res::kCardList);
    SendMessageW(box, LB_RESETCONTENT, 0, 0);
    SendMessageW(box, LB_INITSTORAGE, static_cast<WPARAM>(list.size()),
                 static_cast<LPARAM>(list.size()) * 16);
    for (int position = 0; position < list.size(); ++position) {
        const std::wstring name = widen(app::cardListText(list.at(position)));
        // The list box sorts by its own rules; each entry keeps its position
        // in the dialog's list, which the handlers ask for.
        const LRESULT index =
            SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        if (index >= 0) SendMessageW(box, LB_SETITEMDATA, static_cast<WPARAM>(index), position);
    }
    SendMessageW(box, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(box, nullptr, TRUE);
}

int Win32DialogView::selectedCard() const {
    HWND box = control(res::kCardList);
    const LRESULT index = SendMessageW(box, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR) return -1;
    return static_cast<int>(SendMessageW(box, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

void Win32DialogView::setControlText(int id, std::string_view text) {
    SetDlgItemTextW(m_window, id, widen(text).c_str());
}

void Win32DialogView::setControlTip(int id, std::string_view tip) {
    if (!m_tooltip) return;
    // The status field is disabled, and its tip is where a windowed program
    // tells why it found no cards: the tool is the control's area.
    const bool first = m_controlsWithTips.insert(id).second;
    setAreaTip(m_tooltip, m_window, id, widen(tip), first);
}

void Win32DialogView::setControlVisible(int id, bool visible) {
    ShowWindow(control(id), visible ? SW_SHOW : SW_HIDE);
}

void Win32DialogView::focusControl(int id) {
    SetFocus(control(id));
}

void Win32DialogView::setChannelLines(std::span<const std::string> lines) {
    HWND box = control(res::kChannelList);
    SendMessageW(box, WM_SETREDRAW, FALSE, 0);
    SendMessageW(box, LB_RESETCONTENT, 0, 0);
    for (const std::string& line : lines) {
        const std::wstring text = widen(line);
        SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessageW(box, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(box, nullptr, TRUE);
}

void Win32DialogView::setMenuItemEnabled(int command, bool enabled) {
    EnableMenuItem(m_menu, static_cast<UINT>(command),
                   MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    DrawMenuBar(m_window);
}

void Win32DialogView::addSystemMenuItem(int command, std::string_view text) {
    HMENU systemMenu = GetSystemMenu(m_window, FALSE);
    if (!systemMenu) return;
    AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(systemMenu, MF_STRING, static_cast<UINT_PTR>(command), widen(text).c_str());
}

std::optional<std::string> Win32DialogView::askFileName(const app::FileQuestion& question) {
    const std::wstring filter = commonDialogFilter(question.filter);
    const std::wstring extension = widen(question.defaultExtension);
    // The longest path Windows takes, for the name the dialog gives back.
    constexpr std::size_t kLongestPath = 32768;
    std::wstring file(kLongestPath, L'\0');
    const std::wstring suggested = widen(question.suggestedName);
    suggested.copy(file.data(), std::min(suggested.size(), file.size() - 1));

    // The first dialog opens in the user's documents, not in the folder the
    // program was started in (its install folder, from the Start menu); each
    // later one where the last file was chosen.
    if (m_fileFolder.empty()) m_fileFolder = documentsFolder();

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = m_window;
    dialog.lpstrInitialDir = m_fileFolder.empty() ? nullptr : m_fileFolder.c_str();
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrDefExt = extension.c_str();
    dialog.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_NOCHANGEDIR;
    // As the original's open dialog does, a name typed for a file that does
    // not exist is accepted: loading it loads nothing.
    const BOOL chosen = question.kind == res::FileDialogKind::Open
                            ? GetOpenFileNameW(&dialog)
                            : (dialog.Flags |= OFN_OVERWRITEPROMPT, GetSaveFileNameW(&dialog));
    if (!chosen) return std::nullopt;
    if (dialog.nFileOffset > 0) m_fileFolder.assign(file.c_str(), dialog.nFileOffset);
    return narrow(file.c_str());
}

void Win32DialogView::showWarning(std::string_view title, std::string_view text) {
    MessageBoxW(m_window, widen(text).c_str(), widen(title).c_str(), MB_OK | MB_ICONWARNING);
}

void Win32DialogView::showDriverError(std::string_view text) {
    // CErrMessage: template 133 with the message in its edit.
    const BoxText init{res::kErrMessageEdit, widen(app::errMessageText(text)), {}};
    DialogBoxIndirectParamW(m_instance, templateOf(res::kErrMessage), m_window, BoxProc,
                            reinterpret_cast<LPARAM>(&init));
}

void Win32DialogView::showAboutBox() {
    // CAboutDlg: template 100, its second line naming the build and its
    // width, which decides the driver libraries it can load; its tip names
    // the library bound, whose path the line has no room for.
    const BoxText init{
        res::kAboutBuildText,
        widen(app::aboutBuildText(std::to_string(kProgramBits) + "-bit Windows")),
        widen("Driver library: " + (m_driverFile.empty() ? "unknown" : m_driverFile))};
    DialogBoxIndirectParamW(m_instance, templateOf(res::kAboutBox), m_window, BoxProc,
                            reinterpret_cast<LPARAM>(&init));
}

void Win32DialogView::printNote(std::string_view line) {
    // A windowed program has a stderr only when its starter gave it one.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
    OutputDebugStringW((widen(line) + L"\n").c_str());
}

void Win32DialogView::setWaitCursor(bool shown) {
    if (shown) {
        m_cursorBeforeWait = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    } else {
        SetCursor(m_cursorBeforeWait);
    }
}

void Win32DialogView::startTimer(int id, int milliseconds) {
    SetTimer(m_window, static_cast<UINT_PTR>(id), static_cast<UINT>(milliseconds), nullptr);
}

void Win32DialogView::killTimer(int id) {
    KillTimer(m_window, static_cast<UINT_PTR>(id));
}

bool Win32DialogView::isMinimized() const {
    return IsIconic(m_window) != FALSE;
}

void Win32DialogView::paintMinimizedIcon() {
    if (!m_paintDc) return;
    SendMessageW(m_window, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(m_paintDc), 0);
    RECT rect;
    GetClientRect(m_window, &rect);
    const app::IconOrigin at =
        app::centredIcon(rect.right - rect.left, rect.bottom - rect.top,
                         GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    DrawIcon(m_paintDc, at.x, at.y, m_hIcon);
}

void Win32DialogView::offerDragIcon() {
    m_dragIcon = m_hIcon;
}

void Win32DialogView::endDialog(int result) {
    EndDialog(m_window, result);
}

}  // namespace quillmar::win32
