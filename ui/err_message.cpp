#include "ui/err_message.h"

#include <QtWidgets/QLineEdit>

#include "platform/text_encoding.h"
#include "resources/templates.h"
#include "ui/modal_seams.h"
#include "ui/template_builder.h"

namespace quillmar::ui {
namespace {

constexpr std::size_t kMessageBufferSize = 1000;

std::string fitBuffer(const std::string& text, std::size_t bufferSize) {
    if (text.size() < bufferSize) return text;
    std::size_t end = bufferSize - 1;
    // Back up over UTF-8 continuation bytes so no character is cut in two.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

CErrMessage::CErrMessage(const std::string& message, QWidget* parent)
    : QDialog(parent), m_strMessage(fitBuffer(message, kMessageBufferSize)) {
    buildDialog(*this, res::kErrMessage);
    OnInitDialog();
}

int CErrMessage::DoModal() {
    return runModal(*this);
}

void CErrMessage::OnInitDialog() {
    auto* edit = findChild<QLineEdit*>(QString::number(res::kErrMessageEdit));
    edit->setText(QString::fromStdString(displayText(m_strMessage)));
    edit->setCursorPosition(0);
    findChild<QWidget*>(QString::number(res::kOk))->setFocus();
}

void ErrMessageSink::showDriverError(const std::string& text) {
    CErrMessage dialog(text, m_parent);
    dialog.DoModal();
}

}  // namespace quillmar::ui
