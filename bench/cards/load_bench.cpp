// Index load and selection against their yardsticks, all in one run:
//   BM_ReadLines/N            read() in 1 MiB chunks into one reused buffer,
//                             memchr for '\n': the floor for touching the file;
//   BM_LoadCardIndex/N        a cold load (new store, parse included);
//   BM_QSettingsIndex/N       QSettings(IniFormat) constructed and MODULE_INDEX
//                             1..N read, the platform stand-in Qt offers;
//   BM_LoadMergedCard/N       one selection (57 reads) of a same-as card;
//   BM_QSettingsSelection/N   the same 57 reads through QSettings;
//   BM_CheckCardDatabase/N    the database check, cold.
// bench/scripts/profile_targets.sh prints the ratios the targets name.
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <QSettings>
#include <QString>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "bench_support/card_database_generator.h"
#include "cards/card_database_check.h"
#include "cards/card_database_reader.h"
#include "cards/card_fields.h"
#include "platform/profile_store.h"

namespace {

const std::string& database(int cards) {
    static std::map<int, std::string> paths;
    auto& path = paths[cards];
    if (path.empty()) {
        path = (std::filesystem::temp_directory_path() /
                ("quillmar-bench-" + std::to_string(cards) + ".ini"))
                   .string();
        quillmar::bench::writeCardDatabase(path, cards);
    }
    return path;
}

void BM_ReadLines(benchmark::State& state) {
    const std::string& path = database(static_cast<int>(state.range(0)));
    std::vector<char> buffer(std::size_t{1} << 20);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t lines = 0;
        for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) {
            const char* p = buffer.data();
            const char* end = p + got;
            while ((p = static_cast<const char*>(std::memchr(p, '\n', end - p))) != nullptr) {
                ++lines;
                ++p;
            }
        }
        ::close(fd);
        benchmark::DoNotOptimize(lines);
    }
}

void BM_LoadCardIndex(benchmark::State& state) {
    const std::string& path = database(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        quillmar::CardListOwner owner;  // its own store: a cold load
        quillmar::LoadCardIndex(owner, path);
        benchmark::DoNotOptimize(owner.cardList.size());
    }
}

void BM_QSettingsIndex(benchmark::State& state) {
    const QString path = QString::fromStdString(database(static_cast<int>(state.range(0))));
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

void BM_LoadMergedCard(benchmark::State& state) {
    const int cards = static_cast<int>(state.range(0));
    const std::string& path = database(cards);
    const std::string name = quillmar::bench::cardWithSameAs(cards);
    quillmar::CardListOwner owner;
    quillmar::LoadCardIndex(owner, path);  // loaded at start-up, as in the program
    CCardRecord record;
    for (auto _ : state) {
        quillmar::LoadMergedCard(owner.profile, path, name, record);
        benchmark::DoNotOptimize(record.bandwidth);
    }
}

// The reads one selection makes: the card's 19 keys, its same-as card's 19,
// the card's 19 again.
void BM_QSettingsSelection(benchmark::State& state) {
    const int cards = static_cast<int>(state.range(0));
    const QString path = QString::fromStdString(database(cards));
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

void BM_CheckCardDatabase(benchmark::State& state) {
    const std::string& path = database(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        quillmar::ProfileStore profile;
        benchmark::DoNotOptimize(quillmar::checkCardDatabase(profile, path).size());
    }
}

BENCHMARK(BM_ReadLines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCardIndex)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QSettingsIndex)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckCardDatabase)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMergedCard)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QSettingsSelection)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
