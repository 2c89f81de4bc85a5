// Saving 10,000 cards as a card database and as a card table. Compare the rows
// of one run: BM_SaveCardDatabase/10000 within 5x of BM_SaveCardTable/10000.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench_support/card_database_generator.h"
#include "cards/card_database_reader.h"
#include "cards/card_database_writer.h"
#include "cards/card_table.h"

namespace {

namespace fs = std::filesystem;

std::string benchPath(const std::string& name) {
    return (fs::temp_directory_path() / ("quillmar-save-bench-" + name)).string();
}

// A list of `cards` cards, each with the record its own section holds, as the
// dialog has it after loading a table.
quillmar::CardListOwner& cardsWithRecords(int cards) {
    // Filled once per size and kept until the process ends, so both benchmarks save the same cards
    // and the setup stays outside their timed loops.
    static std::map<int, std::unique_ptr<quillmar::CardListOwner>> owners;
    auto& owner = owners[cards];
    if (!owner) {
        const std::string source = benchPath("source-" + std::to_string(cards) + ".ini");
        quillmar::bench::writeCardDatabase(source, cards);
        owner = std::make_unique<quillmar::CardListOwner>();
        quillmar::LoadCardIndex(*owner, source);
        for (int i = 0; i < owner->cardList.size(); ++i) {
            quillmar::CardEntry& entry = owner->cardList.at(i);
            entry.record = std::make_unique<CCardRecord>();
            // Reset first, so that a key the section leaves out does not depend on how a new
            // record starts.
            ResetRecord(*entry.record);
            quillmar::LoadCardSection(owner->profile, source, entry.name, *entry.record);
        }
        // The saves work from the list and its records; the store drops its parse of the source
        // before that file goes.
        owner->profile.forgetParses();
        fs::remove(source);
    }
    return *owner;
}

void BM_SaveCardTable(benchmark::State& state) {
    quillmar::CardListOwner& owner = cardsWithRecords(static_cast<int>(state.range(0)));
    const std::string target = benchPath("table.csv");
    for (auto _ : state) {
        const quillmar::FileResult result = quillmar::SaveCardTable(owner.cardList, target);
        if (!result.ok) state.SkipWithError(result.error.c_str());
    }
    // Counts cards, not saves: 3 iterations over 10,000 cards give 30,000 items.
    state.SetItemsProcessed(state.iterations() * owner.cardList.size());
    fs::remove(target);
}

void BM_SaveCardDatabase(benchmark::State& state) {
    quillmar::CardListOwner& owner = cardsWithRecords(static_cast<int>(state.range(0)));
    const std::string target = benchPath("database.ini");
    for (auto _ : state) {
        const quillmar::FileResult result = quillmar::SaveCardDatabase(owner, target);
        if (!result.ok) state.SkipWithError(result.error.c_str());
    }
    state.SetItemsProcessed(state.iterations() * owner.cardList.size());
    // The owner outlives this run, so its store drops its parses before the saved file is removed.
    owner.profile.forgetParses();
    fs::remove(target);
    // remove() takes a path without a file as nothing to do, so it does not matter whether a save
    // left an intermediate file behind.
    fs::remove(quillmar::intermediatePath(target));
}

// One size and one unit for both rows, so their times can be divided directly.
BENCHMARK(BM_SaveCardTable)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveCardDatabase)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
