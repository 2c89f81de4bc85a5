#include "app/quillmar_dlg.h"

#include <exception>
#include <new>

#include "app/command_line.h"
#include "cards/card_database_reader.h"
#include "cards/card_database_writer.h"
#include "cards/card_table.h"
#include "cards/detail_texts.h"
#include "driver/channel_export.h"
#include "driver/channel_names.h"
#include "platform/file_io.h"
#include "platform/text_encoding.h"
#include "resources/detail_edits.h"
#include "resources/templates.h"

namespace quillmar::app {
namespace {

// Shows the wait cursor for its lifetime. The handlers alone show it, around
// each load, save and export.
class ScopedWaitCursor {
public:
    explicit ScopedWaitCursor(DialogView& view) : m_view(view) { m_view.setWaitCursor(true); }
    ~ScopedWaitCursor() { m_view.setWaitCursor(false); }
    ScopedWaitCursor(const ScopedWaitCursor&) = delete;
    ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;

private:
    DialogView& m_view;
};

// The title of the warning of a failure no handler foresaw.
constexpr std::string_view kProgramTitle = "quillmar";

int detailEditOf(DetailField field) {
    for (const res::DetailEditSpec& edit : res::kDetailEdits) {
        if (edit.field == field) return edit.id;
    }
    return res::kStatic;  // every field has its edit (resources/detail_edits.h)
}

// A state button's next state: above 1 it starts again at -1.
int nextState(int state) {
    return state + 1 > 1 ? -1 : state + 1;
}

std::string menuItemText(int command) {
    for (const res::MenuItemSpec& item : res::kMainMenuItems) {
        if (item.command == command) return std::string(item.text);
    }
    return {};
}

}  // namespace

const CquillmarDlg::MessageEntry CquillmarDlg::kMessageMap[] = {
    {Event::SysCommand, kAnyId, &CquillmarDlg::OnSysCommand},
    {Event::Paint, kAnyId, &CquillmarDlg::OnPaint},
    {Event::QueryDragIcon, kAnyId, &CquillmarDlg::OnQueryDragIcon},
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

CquillmarDlg::CquillmarDlg(DialogView& view, SwitchDriver& driver, const Clock& clock)
    : m_view(view), m_driver(driver), m_clock(clock) {
    m_owner.observer = this;
}

CquillmarDlg::~CquillmarDlg() {
    m_owner.observer = nullptr;
}

bool CquillmarDlg::dispatch(Event event, int id) {
    for (const MessageEntry& entry : kMessageMap) {
        if (entry.event != event || (entry.id != kAnyId && entry.id != id)) continue;
        // The one place a handler's failure stops: beyond it lies the
        // toolkit's event loop, which neither Qt nor Windows lets an
        // exception cross.
        try {
            if (const auto* plain = std::get_if<void (CquillmarDlg::*)()>(&entry.handler)) {
                (this->**plain)();
            } else {
                (this->*std::get<void (CquillmarDlg::*)(int)>(entry.handler))(id);
            }
        } catch (const std::bad_alloc&) {
            reportFailure("There is not enough memory for it.");
        } catch (const std::exception& error) {
            reportFailure(displayText(error.what()));
        } catch (...) {
            reportFailure("An unknown error stopped it.");
        }
        return true;
    }
    return false;
}

template <typename Change>
void CquillmarDlg::changeCardList(Change change) {
    m_view.cardListChanging();
    // A change that fails half-way still ends: the view shows the list as it
    // was left and is never kept between its two notifications.
    try {
        change();
    } catch (...) {
        m_view.cardListChanged(m_owner.cardList);
        throw;
    }
    m_view.cardListChanged(m_owner.cardList);
}

void CquillmarDlg::OnInitDialog() {
    const std::string_view about = res::loadString(res::kAboutBoxString);
    if (!about.empty()) m_view.addSystemMenuItem(res::kAboutBoxCommand, about);

    m_nChangeoverState = -1;
    showState(m_nChangeoverState, res::kChangeoverButton, changeoverButtonText,
              DetailField::Changeover);
    m_nConfigurableState = -1;
    showState(m_nConfigurableState, res::kConfigurableButton, configurableButtonText,
              DetailField::Configurable);

    m_owner.resetIndex();
    m_bEditing = false;
    m_view.setControlVisible(res::kAddButton, false);
    m_view.setControlVisible(res::kDeleteButton, false);

    m_view.setMenuItemEnabled(res::kToggleEditingCommand, false);

    m_view.startTimer(res::kStartupTimer, res::kStartupTimerMs);
    m_startupTimerRunning = true;
    m_view.focusControl(res::kCardList);
}

void CquillmarDlg::OnSysCommand(int nID) {
    // Only the About entry comes here; the window system handles its own commands.
    if ((nID & res::kSystemCommandMask) == res::kAboutBoxCommand) m_view.showAboutBox();
}

void CquillmarDlg::OnPaint() {
    // The controls paint themselves; minimised, the window shows the icon.
    if (m_view.isMinimized()) m_view.paintMinimizedIcon();
}

void CquillmarDlg::OnQueryDragIcon() {
    m_view.offerDragIcon();
}

void CquillmarDlg::OnDestroy() {
    changeCardList([this] { m_owner.clearCardList(); });
}

void CquillmarDlg::OnTimer(int nIDEvent) {
    if (nIDEvent != res::kStartupTimer || !m_startupTimerRunning) return;
    m_view.killTimer(res::kStartupTimer);
    m_startupTimerRunning = false;
    {
        const ScopedWaitCursor wait(m_view);
        changeCardList([this] {
            if (m_startupDatabase.empty()) {
                LoadDefaultDatabase(m_owner);
            } else {
                LoadCardIndex(m_owner, m_startupDatabase);
            }
        });
    }
    // The list stays empty without a message box; the note says where it
    // looked and why it found nothing, as the status field's tip does.
    if (m_owner.cardList.empty()) {
        const std::string note = unreadableDatabaseMessage(searchedPath(m_owner.m_strDataFile));
        if (!note.empty()) m_view.printNote(note);
    }
}

void CquillmarDlg::OnSelchangeCardList() {
    const int nIndex = m_view.selectedCard();
    if (nIndex < 0 || nIndex >= m_owner.cardList.size()) return;
    const std::string name = m_owner.cardList.at(nIndex).name;

    FieldSources sources;
    LoadMergedCard(m_owner.profile, m_owner.m_strDataFile, name, m_owner.m_record, &sources);
    const DetailTexts texts = formatDetailTexts(name, m_owner.m_record);
    for (std::size_t i = 0; i < kDetailFieldCount; ++i) {
        const auto field = static_cast<DetailField>(i);
        m_view.setControlText(detailEditOf(field), displayText(texts[field]));
        // Each state button follows its edit.
        if (field == DetailField::Changeover) {
            m_view.setControlText(res::kChangeoverButton, texts.changeoverButton);
        } else if (field == DetailField::Configurable) {
            m_view.setControlText(res::kConfigurableButton, texts.configurableButton);
        }
    }
    showValueSources(sources);

    ListChannelNames(m_driver, name, m_channelList, *this);
    showChannelList();
}

void CquillmarDlg::OnOK() {
    m_view.endDialog(res::kOk);
}

void CquillmarDlg::OnExportList() {
    if (m_channelList.empty()) return;
    // With no card selected (the card list was reloaded since) the first line
    // is empty.
    const int nIndex = m_view.selectedCard();
    const std::string cardName = nIndex >= 0 && nIndex < m_owner.cardList.size()
                                     ? m_owner.cardList.at(nIndex).name
                                     : std::string();

    const FileQuestion question{res::FileDialogKind::Save,
                                displayText(suggestedExportFileName(cardName)),
                                res::kCsvFilesFilter, "csv"};
    const std::optional<std::string> path = m_view.askFileName(question);
    if (!path) return;

    FileResult exported;
    {
        const ScopedWaitCursor wait(m_view);
        exported = ExportChannelList(*path, cardName, m_channelList);
    }
    if (!exported) m_view.showWarning("Export List", displayText(exported.error));
}

void CquillmarDlg::OnLoadIni() {
    // The list is emptied before the dialog shows, so a cancel leaves it empty.
    changeCardList([this] { m_owner.clearCardList(); });
    m_owner.setDataFile({});
    const std::optional<std::string> path = askFileName(res::kLoadIniCommand);
    if (!path) return;
    // Makes the file the data file, fills the list and writes the status.
    const ScopedWaitCursor wait(m_view);
    changeCardList([&] { LoadCardIndex(m_owner, *path); });
}

void CquillmarDlg::OnLoadCsv() {
    changeCardList([this] { m_owner.clearCardList(); });
    m_owner.setDataFile({});
    const std::optional<std::string> path = askFileName(res::kLoadCsvCommand);
    if (!path) return;
    // The details view reads card sections from the table from now on, and
    // finds none there.
    m_owner.setDataFile(*path);
    const ScopedWaitCursor wait(m_view);
    m_owner.resetIndex();
    changeCardList([&] { LoadCardTable(m_owner, *path); });
}

void CquillmarDlg::OnSaveIni() {
    m_owner.setDataFile({});
    const std::optional<std::string> path = askFileName(res::kSaveIniCommand);
    if (!path) return;
    // Makes the intermediate file the data file.
    FileResult result;
    {
        const ScopedWaitCursor wait(m_view);
        result = SaveCardDatabase(m_owner, *path, nullptr, m_clock);
    }
    if (!result) reportSaveFailure(res::kSaveIniCommand, *path, result.error);
}

void CquillmarDlg::OnSaveCsv() {
    m_owner.setDataFile({});
    const std::optional<std::string> path = askFileName(res::kSaveCsvCommand);
    if (!path) return;
    m_owner.setDataFile(*path);
    FileResult result;
    {
        const ScopedWaitCursor wait(m_view);
        // An empty list writes no file at all, not even the header.
        if (!m_owner.cardList.empty()) result = SaveCardTable(m_owner.cardList, *path);
    }
    if (!result) reportSaveFailure(res::kSaveCsvCommand, *path, result.error);
}

void CquillmarDlg::OnToggleEditing() {
    m_bEditing = !m_bEditing;
    m_view.setControlVisible(res::kAddButton, m_bEditing);
    m_view.setControlVisible(res::kDeleteButton, m_bEditing);
    m_view.setMenuItemEnabled(res::kSaveIniCommand, m_bEditing);
    m_view.setMenuItemEnabled(res::kSaveCsvCommand, m_bEditing);
}

// The state buttons count from their own members, whatever the details view
// last wrote onto them; nothing else changes: no record, no file.
void CquillmarDlg::OnChangeoverButton() {
    m_nChangeoverState = nextState(m_nChangeoverState);
    showState(m_nChangeoverState, res::kChangeoverButton, changeoverButtonText,
              DetailField::Changeover);
}

void CquillmarDlg::OnConfigurableButton() {
    m_nConfigurableState = nextState(m_nConfigurableState);
    showState(m_nConfigurableState, res::kConfigurableButton, configurableButtonText,
              DetailField::Configurable);
}

void CquillmarDlg::OnAddDelete() {
    // "Add" and "Delete" have no action of their own.
}

void CquillmarDlg::showState(int state, int button, std::string (*buttonText)(int),
                             DetailField field) {
    m_view.setControlText(button, buttonText(state));
    m_view.setControlText(detailEditOf(field), yesNoText(state));
}

void CquillmarDlg::statusChanged(const std::string& text) {
    const std::string shown = displayText(text);
    m_view.setControlText(res::kStatusField, shown);
    // The field is too narrow for its text; the tip has it whole, and where
    // the load looked when it found nothing, with the reason when the file
    // could not be read: a windowed program's stderr reaches no one on Windows.
    std::string tip = shown;
    if (m_owner.cardList.empty() && !m_owner.m_strDataFile.empty()) {
        const std::string searched = searchedPath(m_owner.m_strDataFile);
        tip += "\nLooked in " + displayText(searched);
        if (const std::string reason = whyUnreadable(searched); !reason.empty())
            tip += ": " + reason;
    }
    m_view.setControlTip(res::kStatusField, tip);
}

void CquillmarDlg::showDriverError(const std::string& text) {
    showChannelList();
    m_view.showDriverError(text);
}

void CquillmarDlg::showChannelList() {
    std::vector<std::string> lines;
    lines.reserve(m_channelList.size());
    for (const std::string& line : m_channelList) lines.push_back(displayText(line));
    m_view.setChannelLines(lines);
}

void CquillmarDlg::showValueSources(const FieldSources& sources) {
    const std::string sameAs = displayText(m_owner.m_record.sameAs);
    for (std::size_t i = 0; i < kDetailFieldCount; ++i) {
        const auto field = static_cast<DetailField>(i);
        // The card number is the selected entry itself, not a value read.
        const std::optional<std::size_t> recordField = recordFieldOf(field);
        if (!recordField) continue;
        std::string tip;
        switch (sources.at(*recordField)) {
            case FieldSource::Own:
                tip = "from this card's section";
                break;
            case FieldSource::SameAs:
                tip = "from " + sameAs + " (same-as)";
                break;
            case FieldSource::None:
                tip = "not given";
                break;
        }
        m_view.setControlTip(detailEditOf(field), tip);
    }
}

std::optional<std::string> CquillmarDlg::askFileName(int command) {
    const res::FileDialogSpec& dialog = res::fileDialogOf(command);
    return m_view.askFileName(FileQuestion{dialog.kind, std::string(dialog.defaultFileName),
                                           dialog.filter, dialog.defaultExtension});
}

void CquillmarDlg::reportFailure(const std::string& reason) {
    m_view.showWarning(kProgramTitle, "quillmar could not finish what it was doing.\n" + reason);
}

void CquillmarDlg::reportSaveFailure(int command, const std::string& target,
                                     const std::string& error) {
    // Failed saves are reported (docs/architecture.md, Compatibility).
    m_view.showWarning(menuItemText(command), "The card list was not saved to " +
                                                  displayText(target) + ".\n" + displayText(error));
}

}  // namespace quillmar::app
