/*
 * Builds the About box from its template, puts the build text into one of its labels, and runs it
 * through the replaceable modal call.
 */
#include "ui/about_dlg.h"

#include <QtWidgets/QLabel>

#include "app/command_line.h"
#include "resources/templates.h"
#include "ui/modal_seams.h"
#include "ui/template_builder.h"

namespace quillmar::ui {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    buildDialog(*this, res::kAboutBox);
    // The label is found by its id as object name, so buildDialog must come first.
    findChild<QLabel*>(QString::number(res::kAboutBuildText))->setText(aboutBuildText());
}

int CAboutDlg::DoModal() {
    return runModal(*this);
}

QString aboutBuildText() {
    return QString::fromStdString(app::aboutBuildText(std::string("Qt ") + qVersion()));
}

}  // namespace quillmar::ui
