/*
 * Routes modal dialogs and file questions through replaceable functions held in static variables
 * that start empty. An empty one selects the default: QDialog::exec for a dialog, a QFileDialog
 * for a file name. That QFileDialog goes through runModal as well, so replacing the modal runner
 * alone also intercepts the file questions.
 */
#include "ui/modal_seams.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>

namespace quillmar::ui {
namespace {

// Built on first call, so a setter used during another unit's static initialisation still finds a
// constructed function.
ModalRunner& modalRunner() {
    static ModalRunner runner;
    return runner;
}

SaveFileDialog& saveFileDialog() {
    static SaveFileDialog dialog;
    return dialog;
}

OpenFileDialog& openFileDialog() {
    static OpenFileDialog dialog;
    return dialog;
}

QString runFileDialog(QWidget* parent, const FileRequest& request, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The filter's text is shown without its pattern list, as the original
    // shows it: the patterns spell out letter cases.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.selectFile(request.suggestedName);
    // front() needs a non-empty list, so an accepted dialog without a file counts as cancelled.
    if (runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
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
    return runFileDialog(parent, request, QFileDialog::AcceptSave);
}

void setSaveFileDialog(SaveFileDialog dialog) {
    saveFileDialog() = std::move(dialog);
}

QString getOpenFileName(QWidget* parent, const OpenFileRequest& request) {
    if (openFileDialog()) return openFileDialog()(parent, request);
    return runFileDialog(parent, request, QFileDialog::AcceptOpen);
}

void setOpenFileDialog(OpenFileDialog dialog) {
    openFileDialog() = std::move(dialog);
}

}  // namespace quillmar::ui
