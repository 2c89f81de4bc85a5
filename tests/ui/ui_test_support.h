// Helpers for driving the real dialogs headless: the application object, a
// temporary IVI root, and the seams that stand in for modal dialogs.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include "fake_switch_driver.h"
#include "temp_dir.h"
#include "ui/modal_seams.h"

class QAbstractItemView;
class QListView;

namespace quillmar::testing {

// The one QApplication of the test run (offscreen unless a platform is set).
void ensureApplication();

// A control of a dialog, found by its template id.
template <typename Widget>
Widget* control(const QWidget& dialog, int id) {
    return dialog.findChild<Widget*>(QString::number(id));
}

// The lines a list view shows, in order.
std::vector<std::string> listLines(const QAbstractItemView& view);

// Clicks the entry `name` of a list view, the way a user selects it.
void clickEntry(QListView& view, const std::string& name);

// Points IVI_STANDARD_ROOT_DIR at `directory` for its lifetime; the
// previous value is restored afterwards, however the test ends.
class ScopedIviRoot {
public:
    explicit ScopedIviRoot(const std::string& directory);
    ~ScopedIviRoot();
    ScopedIviRoot(const ScopedIviRoot&) = delete;
    ScopedIviRoot& operator=(const ScopedIviRoot&) = delete;

private:
    std::optional<std::string> m_previous;
};

// The IVI root at a fresh directory for its lifetime.
class IviRoot {
public:
    // Writes the card database with CR LF line ends.
    void writeDatabase(const std::string& lines) const;
    const TempDir& dir() const { return m_dir; }

private:
    TempDir m_dir;
    ScopedIviRoot m_scope{m_dir.path().string()};
};

// Puts a test's stand-in into one of the seams of ui/modal_seams.h for its
// lifetime, then restores the real dialog.
template <typename Seam, void (*install)(Seam)>
class ScopedSeam {
public:
    explicit ScopedSeam(Seam seam) { install(std::move(seam)); }
    ~ScopedSeam() { install(nullptr); }
    ScopedSeam(const ScopedSeam&) = delete;
    ScopedSeam& operator=(const ScopedSeam&) = delete;
};

// Every modal dialog goes to the runner instead of exec().
using ScopedModalRunner = ScopedSeam<ui::ModalRunner, &ui::setModalRunner>;
// Every save-file or open-file question goes to the test's answer.
using ScopedSaveFileDialog = ScopedSeam<ui::SaveFileDialog, &ui::setSaveFileDialog>;
using ScopedOpenFileDialog = ScopedSeam<ui::OpenFileDialog, &ui::setOpenFileDialog>;

}  // namespace quillmar::testing

#include <gtest/gtest.h>

#include "ui/qt_dialog_view.h"

namespace quillmar::testing {

// A database of seven cards for the dialog tests (LF here, CR LF on disk).
// Each card shows one of the details view's cases.
inline constexpr const char* kTestDatabase = R"([MODULE_INDEX]
1 = 40-100-007
2 = 40-100-001
3 = 40-100-006
4 = 40-100-002
5 = 40-100-004
6 = 40-100-003
7 = 40-100-005

; every field, at the rounding edges of its format
[40-100-001]
bandwidth = 999900000
characteristic_impedance = 50
max_ac_voltage = 125
max_dc_voltage = 150
max_carry_ac_current = 2
max_carry_dc_current = 1.5
max_switching_ac_current = 0.125
max_switching_dc_current = 1
max_carry_ac_power = 62.5
max_carry_dc_power = 60
max_switching_ac_power = 30
max_switching_dc_power = 12.5
settling_time = 0.0005
wire_mode = 2
changeover = 1
config = 1 x 16 SPST
configurable = 3
disable_check = 1

; 999.96 MHz rounds to 1000.0 but stays below the GHz threshold
[40-100-002]
bandwidth = 999960000

; a changeover of 0 is not stored: the card shows the same_as state
[40-100-003]
bandwidth = 1e9
changeover = 0

; takes over its same-as card's changeover and voltage, keeps its bandwidth
[40-100-004]
same_as = 40-100-005
bandwidth = 2.5e9

[40-100-005]
changeover = 1
max_dc_voltage = 200
bandwidth = 100

; states outside -1, 0 and 1
[40-100-007]
changeover = 2
disable_check = 5
)";

// The cards of kTestDatabase in the card list's order.
inline const std::vector<std::string> kTestCardsInListOrder = {
    "40-100-001", "40-100-002", "40-100-003", "40-100-004",
    "40-100-005", "40-100-006", "40-100-007"};

// The twenty detail edits.
inline constexpr int kDetailEditIds[] = {1008, 1009, 1010, 1011, 1012, 1013, 1014,
                                         1015, 1016, 1017, 1018, 1019, 1020, 1021,
                                         1022, 1024, 1026, 1034, 1035, 1036};

// Starts the main dialog on the database in `root` and waits for the start-up load.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }

    // Shows the dialog and returns once its status field reports the load.
    std::unique_ptr<ui::QtDialogView> start();

    IviRoot root;
    FakeSwitchDriver driver;
};

}  // namespace quillmar::testing
