// Turns a dialog template of resources/ into widgets: one widget per control,
// named by its id, placed by converting dialog units to pixels from the
// dialog font, chained in the template's tab order.
#pragma once

#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QFont>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>

#include <span>

#include "resources/templates.h"

class QDialog;
class QMenuBar;
class QWidget;

namespace quillmar::ui {

// Dialog base units of a font, as the Windows dialog manager measures them:
// the horizontal unit is the average width of "A".."Z" and "a".."z" (rounded
// the way the platform rounds it), the vertical one the font's height.
// A dialog unit is a quarter of the horizontal and an eighth of the vertical
// base unit.
struct DialogUnits {
    int baseX = 0;
    int baseY = 0;

    int toPixelsX(int dluX) const;
    int toPixelsY(int dluY) const;
    QRect toPixels(const res::DluRect& rect) const;
    QSize toPixels(int cx, int cy) const;
};

DialogUnits dialogUnitsOf(const QFont& font);

// The font a template names, in the role it plays here: "MS Shell Dlg" is
// Windows' alias for its dialog font, so the platform's general font at the
// template's point size stands in for it.
QFont templateFont(const res::DialogTemplate& dialogTemplate);

// Creates the template's controls as children of `client` (which gets the
// template's font) and returns the size of the client area in pixels. Each
// control's object name is its id; labels and pictures have none. Push
// buttons are never pressed by Enter pressed elsewhere: only the template's
// default button is a default button.
QSize buildControls(QWidget& client, const res::DialogTemplate& dialogTemplate);

// Builds a menu bar from a menu table as a child of `parent`: its popups
// (res::menuPopups) in table order, each item an action
// whose object name is its command id, grayed and disabled as the table says.
QMenuBar* buildMenuBar(QWidget& parent, std::span<const res::MenuItemSpec> items);

// Builds a dialog that has no menu: caption, font, controls, a fixed size
// without a sizing border, and the standard OK button (id 1) accepting it.
void buildDialog(QDialog& dialog, const res::DialogTemplate& dialogTemplate);

// Icon 128 at every size it was drawn at, and the pictures of resources/.
QIcon loadIcon(int id);
QPixmap loadBitmap(int id);

// Makes the embedded images available; safe to call more than once.
void initResources();

}  // namespace quillmar::ui
