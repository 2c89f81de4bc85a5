// CquillmarApp: the application object. Its start-up runs the main dialog
// modally; when the dialog ends, the program ends.
#pragma once

#include <functional>
#include <string>

#include <QtWidgets/QApplication>

#include "driver/switch_driver.h"

namespace quillmar::ui {

class CquillmarApp : public QApplication {
    Q_OBJECT

public:
    CquillmarApp(int& argc, char** argv);

    // Runs the main dialog (QtDialogView over CquillmarDlg) modally on `driver` and returns false
    // once it has closed: no message loop is to follow. A non-empty `database` is loaded at
    // start-up instead of the located one.
    bool InitInstance(SwitchDriver& driver, const std::string& database = {});
};

// The end of --help on this front end: Qt's options and the display it needs.
inline constexpr const char* kHelpNotes =
    "Qt's own options, such as -platform NAME, are taken as well.\n"
    "\n"
    "quillmar opens a window and needs a display; without one, run it under\n"
    "xvfb-run -a. quillmar-cli shows the same database in a terminal.\n";

// Why the program cannot open its window here, in one line that says how to
// run it under xvfb-run; empty when a display (or a Qt platform) is set.
// `getEnvironment` returns null for an unset variable.
std::string missingDisplayMessage(const std::function<const char*(const char*)>& getEnvironment,
                                  const std::string& programName);

}  // namespace quillmar::ui
