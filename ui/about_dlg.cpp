#include "ui/about_dlg.h"

#include <QtWidgets/QLabel>

#include "quillmar/version.h"
#include "resources/templates.h"
#include "ui/modal_seams.h"
#include "ui/template_builder.h"

namespace quillmar::ui {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    buildDialog(*this, res::kAboutBox);
    findChild<QLabel*>(QString::number(res::kAboutBuildText))->setText(aboutBuildText());
}

int CAboutDlg::DoModal() {
    return runModal(*this);
}

QString aboutBuildText() {
    return QStringLiteral("Build %1, Qt %2").arg(QStringLiteral(QUILLMAR_VERSION), qVersion());
}

}  // namespace quillmar::ui
