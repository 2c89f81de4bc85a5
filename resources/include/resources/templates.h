// The dialog templates, the menu, the string table and the images, as data.
// One builder (ui/template_builder.h) turns a template into widgets; positions
// and sizes are in dialog units, converted from the dialog font's metrics.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "resources/resource_ids.h"

namespace quillmar::res {

struct DluRect {
    int x, y, cx, cy;
};

enum class Kind {
    List,           // list box
    Edit,           // single-line edit
    Button,         // push button
    DefaultButton,  // the dialog's default push button
    Text,           // static text
    Bitmap,         // static picture of a bitmap resource, scaled to its rectangle
    Icon,           // static picture of an icon resource
};

// Styles of a control.
enum Style : unsigned {
    kHidden = 1u << 0,
    kDisabled = 1u << 1,
    kReadOnly = 1u << 2,
    kBorder = 1u << 3,
    kTabStop = 1u << 4,
    // Text is left-aligned unless one of these two says otherwise.
    kAlignCenter = 1u << 6,
    kAlignRight = 1u << 7,
    kCenterVertically = 1u << 8,
    kSorted = 1u << 9,        // list: keeps its entries sorted
    kNotify = 1u << 10,       // list: reports selection changes
    kVScroll = 1u << 11,      // list: vertical scroll bar
    kNoSelection = 1u << 12,  // list: entries cannot be selected
    kAutoHScroll = 1u << 13,  // edit: scrolls horizontally while typing
    kWordWrap = 1u << 14,     // text: wraps at its right edge
};

struct ControlSpec {
    int id;  // kStatic for labels and pictures
    Kind kind;
    DluRect rect;
    std::string_view text;
    unsigned style;
    int image = 0;  // resource number of a Bitmap or Icon
};

struct DialogTemplate {
    int id;
    std::string_view caption;
    int cx, cy;  // client area, dialog units
    std::string_view fontFace;
    int fontPointSize;
    std::span<const ControlSpec> controls;  // in tab order
};

// Labels: right-aligned and vertically centred beside their field.
inline constexpr unsigned kLabel = kAlignRight | kCenterVertically;
// The twenty detail edits.
inline constexpr unsigned kDetailEdit = kBorder | kTabStop | kAutoHScroll;

// Template 102: the main dialog. Rows are in tab order; each label precedes its field.
inline constexpr ControlSpec kMainDialogControls[] = {
    {kStatic, Kind::Bitmap, {12, 6, 507, 32}, {}, 0, kBannerBitmap},
    {kCardList,
     Kind::List,
     {6, 48, 126, 178},
     {},
     kSorted | kNotify | kVScroll | kBorder | kTabStop},
    {kAddButton, Kind::Button, {7, 233, 40, 12}, "Add", kTabStop},
    {kDeleteButton, Kind::Button, {83, 233, 44, 12}, "Delete", kTabStop},
    {kStatic, Kind::Text, {132, 48, 55, 15}, "Card Number", kLabel},
    {kCardNumberEdit, Kind::Edit, {192, 48, 94, 14}, {}, kDetailEdit},
    {kStatic, Kind::Text, {294, 48, 59, 14}, "Same_As", kLabel},
    {kSameAsEdit, Kind::Edit, {360, 48, 94, 14}, {}, kDetailEdit},
    {kStatic, Kind::Text, {132, 66, 55, 14}, "Bandwidth", kLabel},
    {kBandwidthEdit, Kind::Edit, {192, 66, 94, 14}, {}, kDetailEdit},
    {kStatic, Kind::Text, {132, 84, 55, 14}, "DC Voltage", kLabel},
    {kDcVoltageEdit, Kind::Edit, {192, 84, 94, 14}, {}, kDetailEdit},
    {kStatic, Kind::Text, {294, 84, 59, 14}, "AC Voltage", kLabel},
    {kAcVoltageEdit, Kind::Edit, {360, 84, 94, 14}, {}, kDetailEdit},
    {kStatic, Kind::Text, {132, 102, 55, 14}, "DC Carry I", kLabel},
    {kDcCarryCurrentEdit, Kind::Edit, {192, 102, 94, 14}, {}, kDetailEdit},
    {kStatic, Kind::Text, {294, 102, 59, 14}, "AC Carry I", kLabel},
    {kAcCarryCurrentEdit, Kind::Edit, {360, 102, 94, 14}, {}, kDetailEdit},
    {kStatic, Kind::Text, {132, 120, 55, 14}, "DC Switch I", kLabel},
    {kDcSwitchCurrentEdit, Kind::Edit, {192, 120, 94, 14}, {}, kDetailEdit},
    {kStatic, Kind::Text, {294, 120, 59, 14}, "AC Switch I", kLabel},
    {kAcSwitchCurrentEdit, Kind::Edit, {360, 120, 94, 14}, {}, kDetailEdit},
    {kStatic, Kind::Text, {132, 138, 55, 14}, "DC Carry W", kLabel},
    {kDcCarryPowerEdit, Kind::Edit, {192, 138, 94, 14}, {}, kDetailEdit},
    {kStatic, Kind::Text, {294, 138, 59, 14}, "AC Carry W", kLabel},
    {kAcCarryPowerEdit, Kind::Edit, {360, 138, 94, 14}, {}, kDetailEdit},
    {kStatic, Kind::Text, {132, 156, 55, 14}, "DC Switch W", kLabel},
    {kDcSwitchPowerEdit, Kind::Edit, {192, 156, 94, 14}, {}, kDetailEdit},
    {kStatic, Kind::Text, {294, 156, 59, 14}, "AC Switch W", kLabel},
    {kAcSwitchPowerEdit, Kind::Edit, {360, 156, 94, 14}, {}, kDetailEdit},
    {kStatic, Kind::Text, {294, 66, 59, 14}, "Impedance", kLabel},
    {kImpedanceEdit, Kind::Edit, {360, 66, 94, 14}, {}, kDetailEdit},
    {kStatic, Kind::Text, {132, 174, 55, 14}, "Settling time", kLabel},
    {kSettlingTimeEdit, Kind::Edit, {192, 174, 94, 14}, {}, kDetailEdit},
    {kStatic, Kind::Text, {138, 192, 47, 14}, "Wiremode", kLabel},
    {kWireModeEdit, Kind::Edit, {192, 192, 30, 14}, {}, kDetailEdit},
    {kStatic, Kind::Text, {191, 231, 45, 14}, "Configuration", kLabel},
    {kConfigurationEdit, Kind::Edit, {242, 231, 212, 14}, {}, kDetailEdit},
    {kStatic, Kind::Text, {465, 49, 54, 8}, "Channel Names", kAlignCenter},
    {kChannelList,
     Kind::List,
     {463, 61, 56, 168},
     {},
     kNoSelection | kVScroll | kBorder | kTabStop},
    {kStatusField, Kind::Edit, {37, 233, 36, 12}, {}, kDisabled | kTabStop | kAutoHScroll},
    {kChangeoverButton,
     Kind::Button,
     {114, 231, 59, 14},
     "c/o but",
     kHidden | kDisabled | kTabStop},
    {kConfigurableButton,
     Kind::Button,
     {57, 232, 80, 13},
     "config but",
     kHidden | kDisabled | kTabStop},
    {kStatic, Kind::Text, {294, 174, 59, 14}, "Changeover", kLabel},
    {kChangeoverEdit, Kind::Edit, {360, 174, 94, 14}, {}, kDetailEdit},
    {kStatic, Kind::Text, {294, 192, 59, 14}, "Configurable", kLabel},
    {kConfigurableEdit, Kind::Edit, {360, 192, 94, 14}, {}, kDetailEdit},
    {kStatic, Kind::Text, {297, 209, 59, 14}, "Override Check", kLabel},
    {kOverrideCheckEdit, Kind::Edit, {359, 210, 94, 14}, {}, kDetailEdit},
    {kStatic,
     Kind::Text,
     {139, 211, 159, 17},
     "Note: this data is not fully maintained and may differ from data sheet values",
     kWordWrap},
    {kExportListButton, Kind::Button, {462, 233, 57, 12}, "Export List", kTabStop},
};

inline constexpr DialogTemplate kMainDialog = {
    kMainDialogTemplate, "Velmora", 526, 252, "MS Shell Dlg", 8, kMainDialogControls,
};

// Template 100: the About box.
inline constexpr ControlSpec kAboutBoxControls[] = {
    {kStatic, Kind::Icon, {11, 17, 20, 20}, {}, 0, kProgramIcon},
    {kStatic, Kind::Text, {40, 10, 119, 8}, "quillmar Version 1.0", 0},
    {kAboutBuildText, Kind::Text, {40, 25, 119, 8}, {}, 0},
    {kOk, Kind::DefaultButton, {178, 7, 50, 16}, "OK", kTabStop},
};

inline constexpr DialogTemplate kAboutBox = {
    kAboutBoxTemplate, "About quillmar", 235, 55, "MS Shell Dlg", 8, kAboutBoxControls,
};

// Template 133: the driver's error message.
inline constexpr ControlSpec kErrMessageControls[] = {
    {kOk, Kind::DefaultButton, {181, 38, 50, 14}, "OK", kTabStop},
    {kErrMessageEdit,
     Kind::Edit,
     {7, 7, 224, 31},
     {},
     kBorder | kReadOnly | kAutoHScroll | kTabStop},
};

inline constexpr DialogTemplate kErrMessage = {
    kErrMessageTemplate, "Error Message", 238, 59, "MS Shell Dlg", 8, kErrMessageControls,
};

// Menu 132.
enum MenuStyle : unsigned { kGrayed = 1u << 0 };

struct MenuItemSpec {
    std::string_view popup;
    std::string_view text;
    int command;
    unsigned style;
};

inline constexpr MenuItemSpec kMainMenuItems[] = {
    {"&File", "Load INI", kLoadIniCommand, kGrayed},
    {"&File", "Load CSV", kLoadCsvCommand, kGrayed},
    {"&File", "Save INI", kSaveIniCommand, kGrayed},
    {"&File", "Save CSV", kSaveCsvCommand, kGrayed},
    {"&File", "Exit", kExitCommand, 0},
    {"&Edit", "Toggle editing", kToggleEditingCommand, 0},
};

// A popup of the menu bar and its items.
struct MenuPopupSpec {
    std::string_view title;
    std::span<const MenuItemSpec> items;
};

// The popups of a menu table: one per run of items with the same popup
// title, in table order.
inline std::vector<MenuPopupSpec> menuPopups(std::span<const MenuItemSpec> items) {
    std::vector<MenuPopupSpec> popups;
    std::size_t first = 0;
    for (std::size_t end = 1; end <= items.size(); ++end) {
        if (end == items.size() || items[end].popup != items[first].popup) {
            popups.push_back({items[first].popup, items.subspan(first, end - first)});
            first = end;
        }
    }
    return popups;
}

// The filters of the file dialogs of the load and save commands and of Export
// List: the text the dialog shows (the original's) and the extension of the
// files it offers. The original's filters ("ini files(*.ini)|*.ini;*.INI)")
// match any letter case on Windows; each view offers the extension in any
// letter case, so TAMRIX.INI and Tamrix.Ini are offered on a case-sensitive
// file system too.
struct FileFilter {
    std::string_view description;  // "ini files(*.ini)"
    std::string_view extension;    // "ini", without the dot
};

inline constexpr FileFilter kIniFilesFilter = {"ini files(*.ini)", "ini"};
inline constexpr FileFilter kCsvFilesFilter = {"csv files(*.csv)", "csv"};

enum class FileDialogKind { Open, Save };

struct FileDialogSpec {
    int command;
    FileDialogKind kind;
    std::string_view defaultExtension;
    std::string_view defaultFileName;
    FileFilter filter;
};

inline constexpr FileDialogSpec kFileDialogs[] = {
    {kLoadIniCommand, FileDialogKind::Open, "ini", "tamrix.ini", kIniFilesFilter},
    {kLoadCsvCommand, FileDialogKind::Open, "csv", "tamrix.csv", kCsvFilesFilter},
    {kSaveIniCommand, FileDialogKind::Save, "ini", "tamrix2.ini", kIniFilesFilter},
    {kSaveCsvCommand, FileDialogKind::Save, "csv", "tamrix.csv", kCsvFilesFilter},
};

// The file dialog of command `command`; every command above has one.
constexpr const FileDialogSpec& fileDialogOf(int command) {
    for (const FileDialogSpec& dialog : kFileDialogs) {
        if (dialog.command == command) return dialog;
    }
    return kFileDialogs[0];
}

// Where the About entry goes when the window manager owns the system menu.
inline constexpr std::string_view kHelpPopup = "&Help";

// String table.
struct StringSpec {
    int id;
    std::string_view text;
};

inline constexpr StringSpec kStrings[] = {
    {kAboutBoxString, "&About quillmar..."},
};

// The text of string `id`; empty when there is none.
constexpr std::string_view loadString(int id) {
    for (const StringSpec& s : kStrings) {
        if (s.id == id) return s.text;
    }
    return {};
}

// Images, as paths in the program's embedded resources.
struct ImageSpec {
    int id;
    std::string_view path;
};

inline constexpr ImageSpec kImages[] = {
    {kProgramIcon, ":/quillmar/quillmar-16.png"}, {kProgramIcon, ":/quillmar/quillmar-32.png"},
    {kProgramIcon, ":/quillmar/quillmar-48.png"}, {kProgramIcon, ":/quillmar/quillmar-256.png"},
    {kBannerBitmap, ":/quillmar/banner.png"},
};

}  // namespace quillmar::res
