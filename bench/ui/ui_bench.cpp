// The card list in the dialog against the core's index load, and one
// selection through the dialog, at 1,000, 10,000 and 100,000 cards. Read in
// one run:
//   BM_ListCardsInView/N over BM_LoadCardIndex/N: the "view_over_core" counter
//     of BM_ListingOverIndexLoad/N (target: a few times at most at 100,000);
//   BM_SelectCard/100000 against BM_SelectCard/1000 (target: flat in N).
// Runs headless (offscreen) unless a Qt platform is chosen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>

#include "bench_support/card_database_generator.h"
#include "cards/card_database_reader.h"
#include "resources/templates.h"
#include "ui/card_list_model.h"
#include "ui/qt_dialog_view.h"
#include "ui/template_builder.h"

namespace {

using Clock = std::chrono::steady_clock;

// An IVI root per size, holding a generated database of that many cards.
const std::filesystem::path& iviRoot(int cards) {
    static std::map<int, std::filesystem::path> roots;
    auto& root = roots[cards];
    if (root.empty()) {
        root =
            std::filesystem::temp_directory_path() / ("quillmar-ui-bench-" + std::to_string(cards));
        std::filesystem::create_directories(root / "Drivers" / "tamrix");
        quillmar::bench::writeCardDatabase((root / "Drivers" / "tamrix" / "tamrix.ini").string(),
                                           cards);
    }
    return root;
}

std::string databasePath(int cards) {
    return (iviRoot(cards) / "Drivers" / "tamrix" / "tamrix.ini").string();
}

// The core alone: a cold index load into a plain owner.
double loadCardIndexOnce(const std::string& path) {
    const auto start = Clock::now();
    quillmar::CardListOwner owner;
    quillmar::LoadCardIndex(owner, path);
    benchmark::DoNotOptimize(owner.cardList.size());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The main dialog's card list control, built from its template, over a model
// of an owner's card list: what the dialog does on its start-up tick.
struct CardListView {
    QWidget client;
    quillmar::CardListOwner owner;
    quillmar::ui::CardListModel model{owner.cardList};
    QListView* view = nullptr;

    CardListView() {
        quillmar::ui::buildControls(client, quillmar::res::kMainDialog);
        view = client.findChild<QListView*>(QString::number(quillmar::res::kCardList));
        quillmar::ui::attachCardList(*view, model);
        client.show();
    }

    // Loads (cold), lists, lays out and paints the visible entries.
    double listOnce(const std::string& path) {
        const auto start = Clock::now();
        owner.profile.forgetParses();
        model.beginChange();
        quillmar::LoadCardIndex(owner, path);
        model.endChange();
        view->doItemsLayout();
        benchmark::DoNotOptimize(client.grab().size());
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
};

void BM_LoadCardIndex(benchmark::State& state) {
    const std::string path = databasePath(static_cast<int>(state.range(0)));
    for (auto _ : state) state.SetIterationTime(loadCardIndexOnce(path));
}

void BM_ListCardsInView(benchmark::State& state) {
    const std::string path = databasePath(static_cast<int>(state.range(0)));
    CardListView list;
    for (auto _ : state) state.SetIterationTime(list.listOnce(path));
    state.counters["cards"] = list.owner.cardList.size();
}

// Both in the same iterations, so the ratio does not depend on the machine's
// load drifting between two benchmark rows.
void BM_ListingOverIndexLoad(benchmark::State& state) {
    const std::string path = databasePath(static_cast<int>(state.range(0)));
    CardListView list;
    double core = 0;
    double view = 0;
    for (auto _ : state) {
        core += loadCardIndexOnce(path);
        view += list.listOnce(path);
    }
    state.counters["view_over_core"] = view / core;
}

// A switch driver that opens every card and lists eight channels, so the
// selection includes the channel list as in the program.
class EightChannelDriver : public quillmar::SwitchDriver {
public:
    quillmar::DriverStatus initWithOptions(const std::string&, bool, bool, const std::string&,
                                           quillmar::DriverSession& session) override {
        session = 1;
        return 0;
    }
    quillmar::DriverStatus getAttributeViInt32(quillmar::DriverSession, const char*, std::uint32_t,
                                               std::int32_t& value) override {
        value = 8;
        return 0;
    }
    quillmar::DriverStatus getChannelName(quillmar::DriverSession, std::int32_t index, std::int32_t,
                                          char* name) override {
        name[0] = 'c';
        name[1] = 'h';
        name[2] = static_cast<char>('0' + index);
        name[3] = '\0';
        return 0;
    }
    quillmar::DriverStatus errorMessage(quillmar::DriverSession, quillmar::DriverStatus,
                                        char* message) override {
        message[0] = '\0';
        return 0;
    }
    quillmar::DriverStatus close(quillmar::DriverSession) override { return 0; }
};

// One selection through the dialog's card list: the merged record read, the
// twenty edits written, the channel list filled.
void BM_SelectCard(benchmark::State& state) {
    const int cards = static_cast<int>(state.range(0));
    setenv("IVI_STANDARD_ROOT_DIR", iviRoot(cards).c_str(), 1);
    EightChannelDriver driver;
    quillmar::ui::QtDialogView dialog(driver);
    dialog.show();
    auto* status = dialog.findChild<QLineEdit*>(QString::number(quillmar::res::kStatusField));
    while (status->text().isEmpty()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);

    auto* view = dialog.findChild<QListView*>(QString::number(quillmar::res::kCardList));
    const QModelIndexList found = view->model()->match(
        view->model()->index(0, 0), Qt::DisplayRole,
        QString::fromStdString(quillmar::bench::cardWithSameAs(cards)), 1, Qt::MatchExactly);
    const QModelIndex targets[] = {found.value(0), view->model()->index(0, 0)};
    int turn = 0;
    for (auto _ : state) {
        // Alternates between two cards so every iteration changes the selection.
        view->selectionModel()->select(targets[turn++ % 2], QItemSelectionModel::ClearAndSelect);
    }
    auto* cardNumber =
        dialog.findChild<QLineEdit*>(QString::number(quillmar::res::kCardNumberEdit));
    if (cardNumber->text().isEmpty()) state.SkipWithError("selection showed nothing");
    dialog.done(QDialog::Accepted);
}

// The list sizes each benchmark runs at; long enough that 100,000 cards run
// several times, not once.
void listSizes(benchmark::internal::Benchmark* run) {
    run->Arg(1000)->Arg(10000)->Arg(100000)->MinTime(4)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LoadCardIndex)->Apply(listSizes)->UseManualTime();
BENCHMARK(BM_ListCardsInView)->Apply(listSizes)->UseManualTime();
BENCHMARK(BM_ListingOverIndexLoad)->Apply(listSizes);
BENCHMARK(BM_SelectCard)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
