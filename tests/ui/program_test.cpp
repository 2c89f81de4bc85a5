// The program's start-up checks and the picture of the dialog.
#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>

#include <set>

#include "driver/tamrix_binding.h"
#include "ui/about_dlg.h"
#include "ui/err_message.h"
#include "ui/quillmar_app.h"
#include "ui_test_support.h"

namespace quillmar::testing {
namespace {

struct DisplayCase {
    const char* name;
    std::map<std::string, std::string> environment;
    bool runs;
};

// Without a display (and no Qt platform chosen) the program says so in one
// line that names xvfb-run; with either it starts.
TEST(DisplayCheckTest, NeedsADisplayOrAQtPlatform) {
    const DisplayCase cases[] = {
        {"nothing set", {}, false},
        {"empty DISPLAY", {{"DISPLAY", ""}}, false},
        {"X display", {{"DISPLAY", ":0"}}, true},
        {"Wayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, true},
        {"offscreen platform", {{"QT_QPA_PLATFORM", "offscreen"}}, true},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = ui::missingDisplayMessage(
            [&](const char* name) -> const char* {
                const auto found = c.environment.find(name);
                return found == c.environment.end() ? nullptr : found->second.c_str();
            },
            "/opt/bin/quillmar");
        if (c.runs) {
            EXPECT_EQ(message, "");
        } else {
            EXPECT_NE(message.find("xvfb-run -a /opt/bin/quillmar"), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos);
        }
    }
}

// The number of different colours in `picture`.
std::size_t colourCount(const QImage& picture) {
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    std::set<QRgb> colours;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) colours.insert(pixels.pixel(x, y));
    }
    return colours.size();
}

// Where this run keeps its pictures: the build tree's tests/ui for the plain
// run, a folder of its own below it for each other run (a locale, a font
// setup), so that runs ctest starts side by side never write one file.
QDir outputFolder() {
    QDir folder(QUILLMAR_UI_TEST_OUTPUT_DIR);
    const QString run = qEnvironmentVariable("QUILLMAR_TEST_RUN");
    if (run.isEmpty() || run == "C") return folder;
    EXPECT_TRUE(folder.mkpath(run)) << run.toStdString();
    return QDir(folder.filePath(run));
}

// Renders the dialog on the bundled sample with the simulated driver after
// selecting a card, and keeps the picture in the build tree to look at: the
// banner, the icon and the controls give it many colours, a render that
// failed has one or two.
TEST(ScreenshotTest, RendersTheDialogOnTheSample) {
    ensureApplication();
    const ScopedIviRoot root(QUILLMAR_SAMPLE_DIR);
    DriverBinding binding = bindTamrixDriverFile(QUILLMAR_TAMRIX_LIBRARY);
    ASSERT_NE(binding.driver, nullptr) << binding.error;
    ui::QtDialogView dialog(*binding.driver);
    dialog.show();
    QLineEdit* status = control<QLineEdit>(dialog, 1032);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !status->text().isEmpty(); }, 60000));
    clickEntry(*control<QListView>(dialog, 1001), "40-110-021");
    EXPECT_EQ(control<QLineEdit>(dialog, 1008)->text().toStdString(), "40-110-021");
    EXPECT_FALSE(listLines(*control<QListView>(dialog, 1033)).empty());

    const QImage picture = dialog.grab().toImage();
    const QDir folder = outputFolder();
    const QString path = folder.filePath("quillmar-dialog.png");
    EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
    EXPECT_EQ(QImage(path).size(), dialog.size() * dialog.devicePixelRatio());
    EXPECT_GT(colourCount(picture), 16u) << path.toStdString();

    // The two small dialogs beside it.
    ui::CAboutDlg about(&dialog);
    const QImage aboutPicture = about.grab().toImage();
    EXPECT_TRUE(aboutPicture.save(folder.filePath("quillmar-about.png")));
    EXPECT_GT(colourCount(aboutPicture), 16u);
    ui::CErrMessage error("Status bffa4001 - tamrix: model 49-100-001 is not known", &dialog);
    const QImage errorPicture = error.grab().toImage();
    EXPECT_TRUE(errorPicture.save(folder.filePath("quillmar-error.png")));
    EXPECT_GT(colourCount(errorPicture), 16u);
}

}  // namespace
}  // namespace quillmar::testing
