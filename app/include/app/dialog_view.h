// What the dialog's handlers ask of a window, and all they ask: each toolkit
// (Qt here, Win32 on Windows) implements it thinly over template 102's
// controls, and tests implement it with a recording fake. Controls and menu
// commands are named by their ids in resources/resource_ids.h. Every text
// handed over is UTF-8 and already made displayable (displayText); paths
// handed back are in the file system's own encoding.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cards/card_list.h"
#include "platform/text_encoding.h"
#include "resources/templates.h"

namespace quillmar::app {

// The text the card list shows for `entry`: its name, made displayable.
inline std::string cardListText(const CardEntry& entry) {
    return displayText(entry.name);
}

// Where the top left corner of an icon of `iconWidth` x `iconHeight` pixels
// goes to stand centred in a client area of `width` x `height`; an odd pixel
// left over goes before it, as the original's OnPaint places it.
struct IconOrigin {
    int x = 0;
    int y = 0;
};
constexpr IconOrigin centredIcon(int width, int height, int iconWidth, int iconHeight) {
    return {(width - iconWidth + 1) / 2, (height - iconHeight + 1) / 2};
}

// A file dialog as a command asks it.
struct FileQuestion {
    res::FileDialogKind kind;
    std::string suggestedName;          // the file name offered
    res::FileFilter filter;             // a filter of resources/templates.h
    std::string_view defaultExtension;  // added to a name typed without one
};

class DialogView {
public:
    virtual ~DialogView() = default;

    // The card list (control 1001). Every change of the list is bracketed by
    // these two; after the second the view shows `list` afresh (each entry
    // as cardListText gives it), with no entry selected.
    virtual void cardListChanging() = 0;
    virtual void cardListChanged(const CardList& list) = 0;
    // The position of the selected entry; -1 when none is.
    virtual int selectedCard() const = 0;

    // A control's text (an edit then shows the text's beginning), the tip it
    // shows when the pointer rests on it, and whether it is shown.
    virtual void setControlText(int id, std::string_view text) = 0;
    virtual void setControlTip(int id, std::string_view tip) = 0;
    virtual void setControlVisible(int id, bool visible) = 0;
    virtual void focusControl(int id) = 0;

    // The channel list (control 1033), replaced by `lines`.
    virtual void setChannelLines(std::span<const std::string> lines) = 0;

    virtual void setMenuItemEnabled(int command, bool enabled) = 0;
    // Adds an entry to the window's system menu that sends system command
    // `command` (where the window system owns that menu, the view puts the
    // entry where a user finds it and sends the same command).
    virtual void addSystemMenuItem(int command, std::string_view text) = 0;

    // Modal questions and messages; each returns once the user has answered.
    // askFileName returns nothing when the user cancels.
    virtual std::optional<std::string> askFileName(const FileQuestion& question) = 0;
    virtual void showWarning(std::string_view title, std::string_view text) = 0;
    virtual void showDriverError(std::string_view text) = 0;  // CErrMessage, template 133
    virtual void showAboutBox() = 0;                          // CAboutDlg, template 100

    // One line for whoever started the program, outside the window (stderr).
    virtual void printNote(std::string_view line) = 0;

    virtual void setWaitCursor(bool shown) = 0;
    // Timer `id` sends the timer event with that id every `milliseconds`
    // until it is killed.
    virtual void startTimer(int id, int milliseconds) = 0;
    virtual void killTimer(int id) = 0;

    // Paint: whether the window is minimised, and drawing the program's icon
    // centred in it.
    virtual bool isMinimized() const = 0;
    virtual void paintMinimizedIcon() = 0;
    // The answer to the window system's question for the picture to show
    // while the minimised window is dragged: the program's icon.
    virtual void offerDragIcon() = 0;

    // Ends the modal dialog with `result`.
    virtual void endDialog(int result) = 0;
};

}  // namespace quillmar::app
