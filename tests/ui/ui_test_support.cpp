/*
 * Supplies the dialog tests with their application object, list-view access, environment override
 * and dialog start-up. The fixture's IviRoot member redirects IVI_STANDARD_ROOT_DIR on
 * construction, and SetUp then creates the application before start() builds a widget. A test's
 * database has to be written before start(), which returns once the load reports or 60 seconds
 * pass.
 */
#include "ui_test_support.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>

#include "dialog_fixtures.h"
#include "platform/numbers.h"

namespace quillmar::testing {

void ensureApplication() {
    if (QApplication::instance()) return;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps references to argc and argv, so they must outlive this call.
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

std::vector<std::string> listLines(const QAbstractItemView& view) {
    std::vector<std::string> lines;
    const QAbstractItemModel* model = view.model();
    for (int row = 0; row < model->rowCount(); ++row) {
        lines.push_back(model->index(row, 0).data().toString().toStdString());
    }
    return lines;
}

void clickEntry(QListView& view, const std::string& name) {
    const QModelIndexList found =
        view.model()->match(view.model()->index(0, 0), Qt::DisplayRole,
                            QString::fromStdString(name), 1, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << "no entry " << name;
    // visualRect gives viewport coordinates, so without scrolling the click on a hidden entry
    // would land outside the viewport.
    view.scrollTo(found.front());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(found.front()).center());
}

ScopedIviRoot::ScopedIviRoot(const std::string& directory) {
    // Copied before setenv, which may invalidate the pointer from getenv.
    if (const char* previous = std::getenv("IVI_STANDARD_ROOT_DIR")) m_previous = previous;
    setenv("IVI_STANDARD_ROOT_DIR", directory.c_str(), 1);
}

ScopedIviRoot::~ScopedIviRoot() {
    // An empty optional means the variable was unset, which differs from being set to an empty
    // string.
    if (m_previous) {
        setenv("IVI_STANDARD_ROOT_DIR", m_previous->c_str(), 1);
    } else {
        unsetenv("IVI_STANDARD_ROOT_DIR");
    }
}

void IviRoot::writeDatabase(const std::string& lines) const {
    m_dir.write("Drivers/tamrix/tamrix.ini", crlf(lines));
}

}  // namespace quillmar::testing

#include <QtWidgets/QLineEdit>

namespace quillmar::testing {

std::unique_ptr<ui::QtDialogView> DialogTest::start() {
    auto dialog = std::make_unique<ui::QtDialogView>(driver);
    dialog->show();
    QLineEdit* status = control<QLineEdit>(*dialog, 1032);
    // Waits for the start-up timer's load, however long a loaded machine takes.
    const bool loaded = QTest::qWaitFor([&] { return !status->text().isEmpty(); }, 60000);
    // A fatal ASSERT cannot be used in a function returning a value; after a timeout the caller
    // still gets the dialog.
    EXPECT_TRUE(loaded) << "the start-up load never reported";
    return dialog;
}

}  // namespace quillmar::testing

// LeakSanitizer builds: fontconfig keeps its configuration until the process
// ends and never frees it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
