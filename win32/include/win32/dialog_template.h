// Turns a dialog template of resources/ into the in-memory DLGTEMPLATEEX the
// Windows dialog manager reads (DialogBoxIndirectParam): the same controls,
// ids, styles, places in dialog units and tab order as the Qt builder makes,
// the template's font, and each picture named by its resource number.
#pragma once

#include <cstdint>
#include <vector>

#include "resources/templates.h"

namespace quillmar::win32 {

// The bytes of the template, aligned as DLGTEMPLATEEX requires when the
// vector's storage is (operator new aligns it for any fundamental type).
// `windowStyle` and `extendedStyle` are the dialog's own WS_, DS_ and WS_EX_
// styles; DS_SETFONT is added.
std::vector<std::uint8_t> buildDialogTemplate(const res::DialogTemplate& dialogTemplate,
                                              std::uint32_t windowStyle,
                                              std::uint32_t extendedStyle = 0);

// The window style and class atom a control row becomes.
struct ControlClass {
    std::uint16_t atom;  // 0x0080 button, 0x0081 edit, 0x0082 static, 0x0083 list box
    std::uint32_t style;
};
ControlClass controlClassOf(const res::ControlSpec& row);

}  // namespace quillmar::win32
