// The index load and the selection of load_bench.cpp through QSettings, the
// platform stand-in Qt offers: the yardstick the profile service is held to.
//   BM_QSettingsIndex/N       QSettings(IniFormat) constructed and MODULE_INDEX
//                             1..N read;
//   BM_QSettingsSelection/N   the 57 reads of one selection.
// Part of cards_bench when QUILLMAR_BENCH_QSETTINGS is on (it needs Qt Core).
#include <benchmark/benchmark.h>
#include <QSettings>
#include <QString>

#include <vector>

#include "bench_support/card_database_generator.h"
#include "cards/card_fields.h"

namespace {

using quillmar::bench::benchmarkDatabase;

void BM_QSettingsIndex(benchmark::State& state) {
    const QString path =
        QString::fromStdString(benchmarkDatabase(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        QSettings settings(path, QSettings::IniFormat);
        std::size_t count = 0;
        for (int i = 1;; ++i) {
            const QString name = settings.value("MODULE_INDEX/" + QString::number(i)).toString();
            if (name.isEmpty()) break;
            ++count;
        }
        benchmark::DoNotOptimize(count);
    }
}

// The reads one selection makes: the card's 19 keys, its same-as card's 19,
// the card's 19 again.
void BM_QSettingsSelection(benchmark::State& state) {
    const int cards = static_cast<int>(state.range(0));
    const QString path = QString::fromStdString(benchmarkDatabase(cards));
    const QString name = QString::fromStdString(quillmar::bench::cardWithSameAs(cards));
    QSettings settings(path, QSettings::IniFormat);
    settings.value("MODULE_INDEX/1");  // parsed at start-up, as in the program
    std::vector<QString> keys;
    for (const quillmar::CardField& field : quillmar::kCardFields) {
        keys.push_back(QString::fromLatin1(field.profileKey.data(),
                                           static_cast<qsizetype>(field.profileKey.size())));
    }
    for (auto _ : state) {
        const QString sameAs = settings.value(name + "/same_as").toString();
        for (const QString& section : {name, sameAs, name}) {
            for (const QString& key : keys) {
                benchmark::DoNotOptimize(settings.value(section + "/" + key).toString().size());
            }
        }
    }
}

BENCHMARK(BM_QSettingsIndex)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QSettingsSelection)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
