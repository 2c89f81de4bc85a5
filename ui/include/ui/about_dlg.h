// CAboutDlg: the About box (template 100).
#pragma once

#include <QtWidgets/QDialog>

namespace quillmar::ui {

class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // Shows the box until OK (or Escape) closes it; see ui/modal_seams.h.
    int DoModal();
};

// The About box's second line: the build's version and the Qt it runs on.
QString aboutBuildText();

}  // namespace quillmar::ui
