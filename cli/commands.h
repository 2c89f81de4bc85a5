// The commands of quillmar-cli. Each registers itself on the application; a
// command that fails throws CLI::RuntimeError with its exit status after
// printing its message to stderr.
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace quillmar {
class CardList;
}

namespace quillmar::cli {

// locate, list, show
void addCardCommands(CLI::App& app);

// convert IN OUT
void addConvertCommand(CLI::App& app);

// channels CARD, export CARD OUT
void addChannelCommands(CLI::App& app);

// check [--db FILE] [--json]
void addCheckCommand(CLI::App& app);

// find [--db FILE] [--json] CONDITION...
void addFindCommand(CLI::App& app);

// diff A B [--json]
void addDiffCommand(CLI::App& app);

// The database named by --db, or the located default one.
std::string databaseOrDefault(const std::string& db);

// Position of the card `name` in `list` as CardList::find has it, or else of
// the entry that prints as `name` (a code page 1252 name typed the way `list`
// printed it); -1 when there is none.
int findCard(const CardList& list, const std::string& name);

}  // namespace quillmar::cli
