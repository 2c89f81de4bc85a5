/*
 * Shows a driver failure in a modal box; the constructor shortens the text, builds the controls
 * and fills them, so DoModal just runs a finished dialog.
 */
#include "ui/err_message.h"

#include <QtWidgets/QLineEdit>

#include "app/err_message_text.h"
#include "resources/templates.h"
#include "ui/modal_seams.h"
#include "ui/template_builder.h"

namespace quillmar::ui {

CErrMessage::CErrMessage(const std::string& message, QWidget* parent)
    : QDialog(parent), m_strMessage(app::errMessageText(message)) {
    buildDialog(*this, res::kErrMessage);
    OnInitDialog();
}

int CErrMessage::DoModal() {
    return runModal(*this);
}

void CErrMessage::OnInitDialog() {
    auto* edit = findChild<QLineEdit*>(QString::number(res::kErrMessageEdit));
    edit->setText(QString::fromStdString(m_strMessage));
    // setText leaves the cursor at the end, which would show a long message's tail.
    edit->setCursorPosition(0);
    findChild<QWidget*>(QString::number(res::kOk))->setFocus();
}

}  // namespace quillmar::ui
