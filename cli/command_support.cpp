// What the commands share: the help's common parts, card look-up, streamed JSON.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "card_json.h"
#include "cards/card_list.h"
#include "commands.h"
#include "failure.h"
#include "local_files.h"
#include "nearest.h"
#include "output.h"
#include "platform/file_result.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/text_encoding.h"
#include "record_output.h"

namespace quillmar::cli {

CLI::Validator nonEmptyPath() {
    return CLI::Validator(
        [](const std::string& path) -> std::string {
            // CLI11 takes an empty result as acceptance and any other text as the error it
            // reports.
            return path.empty() ? "is empty, which names no file" : "";
        },
        "", "non-empty path");
}

std::string programFooter() {
    const IviRootSetting& root = kIviRootSetting;
    return std::string(R"(
Exit status: 0 success; 1 nothing found, a difference, or an error found by
check; 2 trouble (a database missing, unreadable or not a card database, an
output that cannot be written, a mistyped command line, a driver library that
cannot be bound). Every trouble is one line on stderr:
"quillmar-cli: FILE: REASON; FIX".

)") + root.heading +
           ":\n  " + root.name +
           "  the IVI root; without --db the database is\n"
           "  Drivers/tamrix/tamrix.ini below it (unset: " +
           root.unsetRoot +
           ")\n"
           "\nRun 'quillmar-cli COMMAND --help' for a command's options and examples.";
}

std::string commandFooter(const std::string& exitStatus, const std::string& examples,
                          bool readsDatabase) {
    std::string footer = "\nExit status: " + exitStatus +
                         "; 2 on trouble (see quillmar-cli --help), one line on stderr.\n";
    if (readsDatabase) {
        footer +=
            std::string(kIviRootSetting.heading) + ": " + kIviRootSetting.name +
            " names the IVI root; without --db the database is\n"
            "  Drivers/tamrix/tamrix.ini below it." +
            (kStandardInputIsADatabase ? std::string(" --db - reads standard input (at most\n  ") +
                                             kLargestStandardInputText + ")."
                                       : std::string()) +
            "\n";
    } else {
        footer += std::string(kIviRootSetting.heading) + ": " + kIviRootSetting.name +
                  " matters only where a command looks for the\n  default database.\n";
    }
    return footer + "\nExamples:\n" + examples;
}

int findCard(const CardList& list, const std::string& name) {
    const int position = list.find(name);
    if (position >= 0) return position;
    // An exact match has already returned, so an entry that merely prints as the name cannot hide
    // it. Where several entries print alike, the first in list order is taken.
    for (int i = 0; i < list.size(); ++i) {
        if (displayText(list.at(i).name) == name) return i;
    }
    return -1;
}

std::string nearestCardHint(const CardList& list, const std::string& name) {
    // Entries are offered in the printed form that findCard's second pass compares, so a suggested
    // name typed back finds a card.
    return didYouMean(nearestName(name, [&](const std::function<void(std::string_view)>& visit) {
        for (const CardEntry& entry : list) visit(displayText(entry.name));
    }));
}

JsonArrayWriter::JsonArrayWriter(const std::string& opening, std::string closing)
    : m_closing(std::move(closing)) {
    // The opening goes out at construction and the closing only in finish, with no destructor to
    // supply it, so finish must be called once, after the last add.
    out().write(opening);
}

void JsonArrayWriter::add(const std::string& element) {
    // The separator is written ahead of each element, so no comma trails the last one. Opening "["
    // with elements 1 and 2 gives "[\n1,\n2\n]"; with no elements finish skips its line break and
    // the result is "[]".
    out().write(m_empty ? "\n" : ",\n");
    out().write(element);
    m_empty = false;
}

void JsonArrayWriter::finish() {
    if (!m_empty) out().write("\n");
    out().line(m_closing);
}

std::string jsonObjectOpening(const std::string& firstKey, const std::string& firstValueJson) {
    // firstKey is put between quotes unescaped, so it must need no escaping, while firstValueJson
    // must already be JSON, quotes included.
    return "{\"schema_version\":" + std::to_string(kJsonSchemaVersion) + ",\"" + firstKey +
           "\":" + firstValueJson;
}

void failedWrite(const std::string& shown, const FileResult& result,
                 const std::vector<std::string>& written) {
    std::string reason = result.error;
    for (const std::string& path : written) {
        for (const std::string& form : {path, toNativePath(path), verbatimPath(path)}) {
            const std::string named = "cannot write " + form + ": ";
            // The save's message may itself name a path, which would then stand in the line beside
            // `shown`. rfind at position 0 tests for a prefix only: with /tmp/a in `written`,
            // "cannot write /tmp/a: disk full" leaves "disk full". An error that matches no form
            // is passed on whole.
            if (result.error.rfind(named, 0) == 0) reason = result.error.substr(named.size());
        }
    }
    fail(kExitTrouble, shown, "write error: " + reason);
}

}  // namespace quillmar::cli
