// Card databases of any size in the layout of the bundled sample, for benchmarks.
#pragma once

#include <string>

namespace quillmar::bench {

// The name of card i (0-based) as the generator writes it, e.g. "40-110-021".
std::string cardName(int i);

// The text of a database of `cards` cards: identification, an index in
// shuffled order, then one section per card; every fourth card names the
// card before it as its same-as card. CR LF line ends.
std::string cardDatabaseText(int cards);

// Writes cardDatabaseText(cards) to `path`.
void writeCardDatabase(const std::string& path, int cards);

// The path of a database of `cards` cards in the temporary folder, written
// on the first call for that size and shared by every benchmark of the run.
const std::string& benchmarkDatabase(int cards);

// A name (of a card with a same-as) to select in selection benchmarks.
std::string cardWithSameAs(int cards);

}  // namespace quillmar::bench
