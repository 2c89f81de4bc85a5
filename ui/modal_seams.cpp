#include "ui/modal_seams.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>

namespace quillmar::ui {
namespace {

ModalRunner& modalRunner() {
    static ModalRunner runner;
    return runner;
}

SaveFileDialog& saveFileDialog() {
    static SaveFileDialog dialog;
    return dialog;
}

}  // namespace

int runModal(QDialog& dialog) {
    if (modalRunner()) return modalRunner()(dialog);
    return dialog.exec();
}

void setModalRunner(ModalRunner runner) {
    modalRunner() = std::move(runner);
}

QString getSaveFileName(QWidget* parent, const SaveFileRequest& request) {
    if (saveFileDialog()) return saveFileDialog()(parent, request);
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.selectFile(request.suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

void setSaveFileDialog(SaveFileDialog dialog) {
    saveFileDialog() = std::move(dialog);
}

}  // namespace quillmar::ui
