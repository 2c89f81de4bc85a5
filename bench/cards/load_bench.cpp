// Index load and selection against their yardstick, all in one run:
//   BM_ReadLines/N            read() in 1 MiB chunks into one reused buffer,
//                             memchr for '\n': the floor for touching the file;
//   BM_LoadCardIndex/N        a cold load (new store, parse included);
//   BM_LoadMergedCard/N       one selection (57 reads) of a same-as card;
//   BM_FirstSelection/N       one selection through a fresh reader of the
//                             loaded parse (no section read yet);
//   BM_SelectSpreadCards/N    selections of cards spread over the list;
//   BM_CardsInFileOrder/N     the loaded list put in file order;
//   BM_CheckCardDatabase/N    the database check, cold.
// The same loads through QSettings are in qsettings_bench.cpp, built when
// QUILLMAR_BENCH_QSETTINGS is on. bench/scripts/profile_targets.sh prints
// the ratios the targets name.
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench_support/card_database_generator.h"
#include "cards/card_database_check.h"
#include "cards/card_database_reader.h"
#include "platform/profile_store.h"

namespace {

using quillmar::bench::benchmarkDatabase;

void BM_ReadLines(benchmark::State& state) {
    const std::string& path = benchmarkDatabase(static_cast<int>(state.range(0)));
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
    const std::string& path = benchmarkDatabase(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        quillmar::CardListOwner owner;  // its own store: a cold load
        quillmar::LoadCardIndex(owner, path);
        benchmark::DoNotOptimize(owner.cardList.size());
    }
}

void BM_LoadMergedCard(benchmark::State& state) {
    const int cards = static_cast<int>(state.range(0));
    const std::string& path = benchmarkDatabase(cards);
    const std::string name = quillmar::bench::cardWithSameAs(cards);
    quillmar::CardListOwner owner;
    quillmar::LoadCardIndex(owner, path);  // loaded at start-up, as in the program
    CCardRecord record;
    for (auto _ : state) {
        quillmar::LoadMergedCard(owner.profile, path, name, record);
        benchmark::DoNotOptimize(record.bandwidth);
    }
}

// The first selection through a fresh reader of the loaded parse: the store
// has read no section from the file yet, as after start-up.
void BM_FirstSelection(benchmark::State& state) {
    const int cards = static_cast<int>(state.range(0));
    const std::string& path = benchmarkDatabase(cards);
    const std::string name = quillmar::bench::cardWithSameAs(cards);
    quillmar::CardListOwner owner;
    quillmar::LoadCardIndex(owner, path);
    CCardRecord record;
    for (auto _ : state) {
        const std::unique_ptr<quillmar::ProfileStore> reader = owner.profile.readerFor(path);
        quillmar::LoadMergedCard(*reader, path, name, record);
        benchmark::DoNotOptimize(record.bandwidth);
    }
}

// Selections of cards spread over the list, each a few thousand cards on
// from the last: reads that jump about the file, as a person browsing does.
void BM_SelectSpreadCards(benchmark::State& state) {
    const int cards = static_cast<int>(state.range(0));
    const std::string& path = benchmarkDatabase(cards);
    quillmar::CardListOwner owner;
    quillmar::LoadCardIndex(owner, path);
    CCardRecord record;
    const int step = cards / 17 + 1;
    int i = 0;
    for (auto _ : state) {
        quillmar::LoadMergedCard(owner.profile, path, owner.cardList.at(i).name, record);
        benchmark::DoNotOptimize(record.bandwidth);
        i = (i + step) % owner.cardList.size();
    }
}

// The loaded list put in the order of its sections in the file, as a walk
// over every card does first: one batch of look-ups at random places.
void BM_CardsInFileOrder(benchmark::State& state) {
    const std::string& path = benchmarkDatabase(static_cast<int>(state.range(0)));
    quillmar::CardListOwner owner;
    quillmar::LoadCardIndex(owner, path);
    for (auto _ : state) {
        const quillmar::ProfileStore::Operation operation(owner.profile);
        benchmark::DoNotOptimize(
            quillmar::cardsInFileOrder(owner.profile, path, owner.cardList).size());
    }
}

void BM_CheckCardDatabase(benchmark::State& state) {
    const std::string& path = benchmarkDatabase(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        quillmar::ProfileStore profile;
        benchmark::DoNotOptimize(quillmar::checkCardDatabase(profile, path).size());
    }
}

BENCHMARK(BM_ReadLines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCardIndex)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckCardDatabase)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMergedCard)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstSelection)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectSpreadCards)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CardsInFileOrder)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
