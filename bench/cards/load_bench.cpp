// Index load and selection against the baseline of reading the file once and
// splitting it into lines. Compare the rows of one run:
//   BM_LoadCardIndex/100000 within 3x of BM_ReadAndSplitLines/100000;
//   BM_LoadMergedCard/100000 within 2x of BM_LoadMergedCard/1000;
//   BM_CheckCardDatabase/100000 within 3x of BM_LoadCardIndex/100000.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string_view>
#include <vector>

#include "bench_support/card_database_generator.h"
#include "cards/card_database_check.h"
#include "cards/card_database_reader.h"
#include "platform/file_io.h"
#include "platform/profile.h"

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

void BM_ReadAndSplitLines(benchmark::State& state) {
    const std::string& path = database(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::string text = *quillmar::readWholeFile(path);
        std::vector<std::string_view> lines;
        std::string_view rest = text;
        while (!rest.empty()) {
            const auto end = rest.find('\n');
            lines.push_back(rest.substr(0, end));
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
        benchmark::DoNotOptimize(lines.data());
    }
}

void BM_LoadCardIndex(benchmark::State& state) {
    const std::string& path = database(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        quillmar::profile::dropCache();  // a cold load, parse included
        quillmar::CardListOwner owner;
        quillmar::LoadCardIndex(owner, path);
        benchmark::DoNotOptimize(owner.cardList.size());
    }
}

void BM_LoadMergedCard(benchmark::State& state) {
    const int cards = static_cast<int>(state.range(0));
    const std::string& path = database(cards);
    const std::string name = quillmar::bench::cardWithSameAs(cards);
    quillmar::profile::load(path);  // loaded at start-up, as in the program
    CCardRecord record;
    for (auto _ : state) {
        quillmar::LoadMergedCard(path, name, record);
        benchmark::DoNotOptimize(record.bandwidth);
    }
}

void BM_CheckCardDatabase(benchmark::State& state) {
    const std::string& path = database(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        quillmar::profile::dropCache();
        benchmark::DoNotOptimize(quillmar::checkCardDatabase(path).size());
    }
}

BENCHMARK(BM_ReadAndSplitLines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCardIndex)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckCardDatabase)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMergedCard)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
