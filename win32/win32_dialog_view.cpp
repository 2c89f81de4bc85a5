#include "win32/win32_dialog_view.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cstdio>

#include "app/err_message_text.h"
#include "platform/text_encoding.h"
#include "quillmar/version.h"
#include "resources/templates.h"
#include "win32/dialog_template.h"
#include "win32/wide_text.h"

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

// Menu 132 from its table: one popup per run of items with the same title.
HMENU buildMenu() {
    HMENU bar = CreateMenu();
    HMENU popup = nullptr;
    std::string_view popupTitle;
    for (const res::MenuItemSpec& item : res::kMainMenuItems) {
        if (!popup || item.popup != popupTitle) {
            popup = CreatePopupMenu();
            popupTitle = item.popup;
            AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                        toWide(item.popup).c_str());
        }
        const UINT flags = MF_STRING | ((item.style & res::kGrayed) ? MF_GRAYED : MF_ENABLED);
        AppendMenuW(popup, flags, static_cast<UINT_PTR>(item.command), toWide(item.text).c_str());
    }
    return bar;
}

// A filter of resources/templates.h as the common dialogs take it: the text
// before the last parenthesised group ("ini files(*.ini)"), then the
// extension's pattern, which matches any letter case on Windows.
std::wstring commonDialogFilter(const app::FileQuestion& question) {
    const std::string_view filter = question.filter;
    const std::size_t patterns = filter.rfind(" (");
    const std::string shown(filter.substr(0, patterns));
    std::wstring result = toWide(shown);
    result += L'\0';
    result += toWide("*." + std::string(question.defaultExtension));
    result += L'\0';
    result += L'\0';
    return result;
}

// The two boxes' own procedures: OK and Esc end them.
INT_PTR CALLBACK BoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            const auto* init = reinterpret_cast<const std::pair<int, std::wstring>*>(lParam);
            if (init) SetDlgItemTextW(window, init->first, init->second.c_str());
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

    m_tooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                m_window, nullptr, m_instance, nullptr);
    // Tips of more than one line ("Looked in ...") break where their text does.
    if (m_tooltip) SendMessageW(m_tooltip, TTM_SETMAXTIPWIDTH, 0, 600);

    m_dlg.OnInitDialog();
}

INT_PTR Win32DialogView::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            if (lParam == 0) {
                // A menu command, or Enter and Esc from the dialog manager. Enter
                // without a default button sends IDOK, which no entry binds:
                // the dialog stays open. Esc ends it, as every dialog's does.
                if (id == IDCANCEL) {
                    EndDialog(m_window, IDCANCEL);
                    return TRUE;
                }
                return m_dlg.dispatch(Event::Command, id) ? TRUE : FALSE;
            }
            if (id == res::kCardList && code == LBN_SELCHANGE) {
                return m_dlg.dispatch(Event::SelChange, id) ? TRUE : FALSE;
            }
            if (id == IDCANCEL) {
                EndDialog(m_window, IDCANCEL);
                return TRUE;
            }
            if (code == BN_CLICKED) return m_dlg.dispatch(Event::Clicked, id) ? TRUE : FALSE;
            return FALSE;
        }
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == static_cast<WPARAM>(res::kAboutBoxCommand)) {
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
        const std::wstring name = toWide(displayText(list.at(position).name));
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
    SetDlgItemTextW(m_window, id, toWide(text).c_str());
}

void Win32DialogView::setControlTip(int id, std::string_view tip) {
    if (!m_tooltip) return;
    std::wstring text = toWide(tip);
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = m_window;
    tool.uId = reinterpret_cast<UINT_PTR>(control(id));
    tool.lpszText = text.data();  // copied by the tooltip control
    // A control becomes a tool with its first tip; later tips replace the text.
    const bool added = m_controlsWithTips.insert(id).second;
    SendMessageW(m_tooltip, added ? TTM_ADDTOOLW : TTM_UPDATETIPTEXTW, 0,
                 reinterpret_cast<LPARAM>(&tool));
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
        const std::wstring text = toWide(line);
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
    AppendMenuW(systemMenu, MF_STRING, static_cast<UINT_PTR>(command), toWide(text).c_str());
}

std::optional<std::string> Win32DialogView::askFileName(const app::FileQuestion& question) {
    const std::wstring filter = commonDialogFilter(question);
    const std::wstring extension = toWide(question.defaultExtension);
    std::wstring file(32768, L'\0');
    const std::wstring suggested = toWide(question.suggestedName);
    suggested.copy(file.data(), std::min(suggested.size(), file.size() - 1));

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = m_window;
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
    return toUtf8(file.c_str());
}

void Win32DialogView::showWarning(std::string_view title, std::string_view text) {
    MessageBoxW(m_window, toWide(text).c_str(), toWide(title).c_str(), MB_OK | MB_ICONWARNING);
}

void Win32DialogView::showDriverError(std::string_view text) {
    // CErrMessage: template 133 with the message in its edit.
    const std::pair<int, std::wstring> init{res::kErrMessageEdit,
                                            toWide(app::errMessageText(text))};
    DialogBoxIndirectParamW(m_instance, templateOf(res::kErrMessage), m_window, BoxProc,
                            reinterpret_cast<LPARAM>(&init));
}

void Win32DialogView::showAboutBox() {
    // CAboutDlg: template 100, its second line naming the build.
    const std::pair<int, std::wstring> init{res::kAboutBuildText,
                                            toWide("Build " QUILLMAR_VERSION ", Win32")};
    DialogBoxIndirectParamW(m_instance, templateOf(res::kAboutBox), m_window, BoxProc,
                            reinterpret_cast<LPARAM>(&init));
}

void Win32DialogView::printNote(std::string_view line) {
    // A windowed program has a stderr only when its starter gave it one.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
    OutputDebugStringW((toWide(line) + L"\n").c_str());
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
    // Centre the icon in the client rectangle.
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    RECT rect;
    GetClientRect(m_window, &rect);
    const int x = (rect.right - rect.left - cxIcon + 1) / 2;
    const int y = (rect.bottom - rect.top - cyIcon + 1) / 2;
    DrawIcon(m_paintDc, x, y, m_hIcon);
}

void Win32DialogView::offerDragIcon() {
    m_dragIcon = m_hIcon;
}

void Win32DialogView::endDialog(int result) {
    EndDialog(m_window, result);
}

}  // namespace quillmar::win32
