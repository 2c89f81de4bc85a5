// The program's modal dialogs and file dialogs open through these calls, so a
// test can take their place: it is handed the real dialog, can read and press
// its widgets, and returns the result, and nothing ever blocks.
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

// A file dialog as the commands describe it.
struct FileRequest {
    QString suggestedName;  // the file name offered
    QString filter;         // Qt form: "csv files (*.csv *.CSV)"
    QString defaultSuffix;  // appended when the user types a name without one
};
using SaveFileRequest = FileRequest;
using OpenFileRequest = FileRequest;

// Asks for a file to write; an empty result means cancelled. By default a
// QFileDialog (the platform's own where there is one) that asks before
// overwriting, run through runModal.
QString getSaveFileName(QWidget* parent, const SaveFileRequest& request);

using SaveFileDialog = std::function<QString(QWidget* parent, const SaveFileRequest& request)>;
void setSaveFileDialog(SaveFileDialog dialog);

// Asks for a file to read; an empty result means cancelled. By default a
// QFileDialog run through runModal. As in the original's open dialog, a name
// typed for a file that does not exist is accepted: loading it loads nothing.
QString getOpenFileName(QWidget* parent, const OpenFileRequest& request);

using OpenFileDialog = std::function<QString(QWidget* parent, const OpenFileRequest& request)>;
void setOpenFileDialog(OpenFileDialog dialog);

}  // namespace quillmar::ui
