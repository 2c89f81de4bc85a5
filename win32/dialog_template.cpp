/*
 * Serialises a resource dialog into the packed byte layout the Windows dialog manager parses: one
 * header, then one record per control. A field's position gives it its meaning, so the order of
 * the writer calls is the format itself. buildDialogTemplate drives a single TemplateWriter from
 * start to end and asks controlClassOf for the window class and style of each row; textAlignment
 * supplies the alignment bits of text rows.
 */
#include "win32/dialog_template.h"

#include <windows.h>

#include <string>

#include "platform/win32_support.h"

namespace quillmar::win32 {
namespace {

// Appends little-endian words and strings to a template, keeping its
// alignment rules: strings and words on WORD, each item on DWORD boundaries.
class TemplateWriter {
public:
    // Low byte first: 0x1234 is stored as 34 12.
    void word(std::uint16_t value) {
        m_bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        m_bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void dword(std::uint32_t value) {
        word(static_cast<std::uint16_t>(value & 0xFFFF));
        word(static_cast<std::uint16_t>(value >> 16));
    }
    void byte(std::uint8_t value) { m_bytes.push_back(value); }
    // Writes one word per UTF-16 unit, then a terminating zero. An empty text is thus a single
    // zero word, which the format reads as no text.
    void text(std::string_view utf8) {
        for (wchar_t c : widen(utf8)) word(static_cast<std::uint16_t>(c));
        word(0);
    }
    // The leading 0xFFFF tells the reader that a number follows where a string could stand.
    void ordinal(std::uint16_t value) {
        word(0xFFFF);
        word(value);
    }
    // Pads relative to the start of the buffer, so a size of 46 grows to 48 and a size of 48
    // stays.
    void alignToDword() {
        while (m_bytes.size() % 4 != 0) m_bytes.push_back(0);
    }
    // Moves the buffer out, so this is the last call on a writer.
    std::vector<std::uint8_t> take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Right wins when both alignment flags are set. Vertical centring makes the value differ from
// SS_LEFT, so such a text does not get the no-wrap style.
std::uint32_t textAlignment(unsigned style) {
    std::uint32_t result = SS_LEFT;
    if (style & res::kAlignCenter) result = SS_CENTER;
    if (style & res::kAlignRight) result = SS_RIGHT;
    if (style & res::kCenterVertically) result |= SS_CENTERIMAGE;
    // A left-aligned static text wraps unless told not to.
    if (result == SS_LEFT && !(style & res::kWordWrap)) result = SS_LEFTNOWORDWRAP;
    return result;
}

}  // namespace

ControlClass controlClassOf(const res::ControlSpec& row) {
    std::uint32_t style = WS_CHILD;
    if (!(row.style & res::kHidden)) style |= WS_VISIBLE;
    if (row.style & res::kDisabled) style |= WS_DISABLED;
    if (row.style & res::kTabStop) style |= WS_TABSTOP;
    if (row.style & res::kBorder) style |= WS_BORDER;
    if (row.style & res::kVScroll) style |= WS_VSCROLL;
    switch (row.kind) {
        case res::Kind::List:
            // Without LBS_NOINTEGRALHEIGHT the list box would shrink to a whole number of rows and
            // lose its template height.
            style |= LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
            if (row.style & res::kSorted) style |= LBS_SORT;
            // A list box sends its parent LBN_SELCHANGE only with this style.
            if (row.style & res::kNotify) style |= LBS_NOTIFY;
            if (row.style & res::kNoSelection) style |= LBS_NOSEL;
            return {0x0083, style};
        case res::Kind::Edit:
            style |= ES_LEFT;
            if (row.style & res::kAutoHScroll) style |= ES_AUTOHSCROLL;
            if (row.style & res::kReadOnly) style |= ES_READONLY;
            return {0x0081, style};
        case res::Kind::Button:
            return {0x0080, style | BS_PUSHBUTTON};
        case res::Kind::DefaultButton:
            return {0x0080, style | BS_DEFPUSHBUTTON};
        case res::Kind::Text:
            // SS_NOPREFIX shows an ampersand as itself instead of underlining the next letter.
            return {0x0082, style | textAlignment(row.style) | SS_NOPREFIX};
        case res::Kind::Bitmap:
            return {0x0082, style | SS_BITMAP | SS_REALSIZECONTROL};
        case res::Kind::Icon:
            return {0x0082, style | SS_ICON | SS_CENTERIMAGE};
    }
    // A kind without a case becomes a plain static control.
    return {0x0082, style};
}

std::vector<std::uint8_t> buildDialogTemplate(const res::DialogTemplate& dialogTemplate,
                                              std::uint32_t windowStyle,
                                              std::uint32_t extendedStyle) {
    TemplateWriter out;
    out.word(1);       // dlgVer
    out.word(0xFFFF);  // signature: the extended form
    out.dword(0);      // helpID
    out.dword(extendedStyle);
    // DS_SETFONT announces the font fields after the caption; without it they would be read as
    // control data.
    out.dword(windowStyle | DS_SETFONT);
    // Must equal the number of records the loop writes, since the reader relies on it to know
    // where to stop.
    out.word(static_cast<std::uint16_t>(dialogTemplate.controls.size()));
    out.word(0);  // x, y: centred by DS_CENTER or placed by the system
    out.word(0);
    out.word(static_cast<std::uint16_t>(dialogTemplate.cx));
    out.word(static_cast<std::uint16_t>(dialogTemplate.cy));
    out.word(0);  // menu: set from the menu table once the window exists
    out.word(0);  // the dialog manager's own window class
    out.text(dialogTemplate.caption);
    out.word(static_cast<std::uint16_t>(dialogTemplate.fontPointSize));
    out.word(FW_NORMAL);
    // These two bytes together fill one word, keeping the font face on a WORD boundary.
    out.byte(0);  // italic
    out.byte(DEFAULT_CHARSET);
    out.text(dialogTemplate.fontFace);

    // Row order becomes creation order, and with it the tab order.
    for (const res::ControlSpec& row : dialogTemplate.controls) {
        // Caption and font face vary in length, so even the first record may need padding.
        out.alignToDword();
        const ControlClass control = controlClassOf(row);
        out.dword(0);  // helpID
        out.dword(0);  // exStyle
        out.dword(control.style);
        out.word(static_cast<std::uint16_t>(row.rect.x));
        out.word(static_cast<std::uint16_t>(row.rect.y));
        out.word(static_cast<std::uint16_t>(row.rect.cx));
        out.word(static_cast<std::uint16_t>(row.rect.cy));
        out.dword(static_cast<std::uint32_t>(row.id));  // kStatic is -1, IDC_STATIC
        out.ordinal(control.atom);
        // Pictures name their image resource by number in the title field, where other controls
        // carry their text.
        if (row.kind == res::Kind::Bitmap || row.kind == res::Kind::Icon) {
            out.ordinal(static_cast<std::uint16_t>(row.image));
        } else {
            out.text(row.text);
        }
        out.word(0);  // no creation data
    }
    return out.take();
}

}  // namespace quillmar::win32
