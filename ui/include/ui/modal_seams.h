// The program's modal dialogs and file dialogs open through these two calls,
// so a test can take their place: it is handed the real dialog, can read and
// press its widgets, and returns the result, and nothing ever blocks.
#pragma once

#include <functional>

#include <QtCore/QString>

class QDialog;
class QWidget;

namespace quillmar::ui {

// Runs `dialog` modally and returns its result (QDialog::exec by default).
int runModal(QDialog& dialog);

// Replaces runModal's QDialog::exec; an empty function restores it.
using ModalRunner = std::function<int(QDialog& dialog)>;
void setModalRunner(ModalRunner runner);

// A save-file dialog as the commands describe it.
struct SaveFileRequest {
    QString suggestedName;  // the file name offered
    QString filter;         // Qt form: "csv files (*.csv *.CSV)"
    QString defaultSuffix;  // appended when the user types a name without one
};

// Asks for a file to write; an empty result means cancelled. By default a
// QFileDialog that asks before overwriting.
QString getSaveFileName(QWidget* parent, const SaveFileRequest& request);

using SaveFileDialog = std::function<QString(QWidget* parent, const SaveFileRequest& request)>;
void setSaveFileDialog(SaveFileDialog dialog);

}  // namespace quillmar::ui
