// The commands of quillmar-cli. Each registers itself on the application; a
// command that fails throws CLI::RuntimeError with its exit status after
// printing its message to stderr.
#pragma once

#include <string>

namespace CLI {
class App;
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

}  // namespace quillmar::cli
