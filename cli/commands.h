// The commands of quillmar-cli. Each registers itself on the application; a
// command prints through out() and ends a failed run by throwing a Failure
// (failure.h) with its exit status and one line for stderr.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
class Validator;
}  // namespace CLI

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

// fit --voltage V --current A [...]: the cards that can switch a load
void addFitCommand(CLI::App& app);

// Refuses an empty path: "--db ''" would otherwise stand for the located
// database, and an empty OUT names no file.
CLI::Validator nonEmptyPath();

// The end of every help: exit status and environment.
std::string programFooter();
// The same for a command that reads the located database, with `examples`.
std::string commandFooter(const std::string& exitStatus, const std::string& examples,
                          bool readsDatabase = true);

// Position of the card `name` in `list` as CardList::find has it, or else of
// the entry that prints as `name` (a code page 1252 name typed the way `list`
// printed it); -1 when there is none.
int findCard(const CardList& list, const std::string& name);

// " (did you mean 'NAME'?)" for the listed card nearest to `name`, or empty.
std::string nearestCardHint(const CardList& list, const std::string& name);

// A JSON array written element by element, one per line, inside whatever
// `opening` begins (e.g. "[" or an object up to "\"cards\": [").
class JsonArrayWriter {
public:
    explicit JsonArrayWriter(const std::string& opening, std::string closing = "]");
    void add(const std::string& element);
    void finish();

private:
    std::string m_closing;
    bool m_empty = true;
};

// `{"schema_version": N, "<key>": <value>, ...` without the closing brace: every
// document begins so, "file" (the file read) its first key after the version.
std::string jsonObjectOpening(const std::string& firstKey, const std::string& firstValueJson);

}  // namespace quillmar::cli

namespace quillmar {
struct FileResult;
}

namespace quillmar::cli {

// A Failure (status 2) for a failed save of the file the user typed as
// `shown`: "<shown>: write error: <reason>", whichever of `written` (the
// paths the save wrote, the intermediate file among them) the save's
// message names.
[[noreturn]] void failedWrite(const std::string& shown, const FileResult& result,
                              const std::vector<std::string>& written);

}  // namespace quillmar::cli
