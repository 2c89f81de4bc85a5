// CErrMessage: the modal dialog (template 133) that shows a driver failure.
#pragma once

#include <string>

#include <QtWidgets/QDialog>

namespace quillmar::ui {

class CErrMessage : public QDialog {
    Q_OBJECT

public:
    // Keeps at most 999 characters of `message`, as the original's buffer of
    // 1000 does (never cutting a UTF-8 character in two).
    explicit CErrMessage(const std::string& message, QWidget* parent = nullptr);

    // Shows the dialog until OK (or Escape) closes it; see ui/modal_seams.h.
    int DoModal();

private:
    void OnInitDialog();

    std::string m_strMessage;
};

}  // namespace quillmar::ui
