#include "ui/quillmar_app.h"

#include "ui/qt_dialog_view.h"

namespace quillmar::ui {

CquillmarApp::CquillmarApp(int& argc, char** argv) : QApplication(argc, argv) {}

bool CquillmarApp::InitInstance(SwitchDriver& driver, const std::string& database) {
    // The original names the registry key of its settings here and never
    // stores anything there; the names only label the process for Qt.
    setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    setApplicationName(QStringLiteral("quillmar"));

    QtDialogView dlg(driver);
    dlg.setStartupDatabase(database);
    dlg.DoModal();
    return false;
}

std::string missingDisplayMessage(const std::function<const char*(const char*)>& getEnvironment,
                                  const std::string& programName) {
    const auto isSet = [&](const char* name) {
        const char* value = getEnvironment(name);
        return value != nullptr && *value != '\0';
    };
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM")) return {};
    return "quillmar: no display to open its window on (DISPLAY and WAYLAND_DISPLAY are unset); "
           "run it under a virtual one: xvfb-run -a " +
           programName;
}

}  // namespace quillmar::ui
