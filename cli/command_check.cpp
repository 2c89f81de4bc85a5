// quillmar-cli check: what in a card database is wrong.
#include <CLI/CLI.hpp>

#include <memory>
#include <nlohmann/json.hpp>

#include "card_json.h"
#include "cards/card_database_check.h"
#include "commands.h"
#include "database.h"
#include "failure.h"
#include "output.h"
#include "platform/profile_store.h"
#include "platform/text_encoding.h"
#include "record_output.h"

namespace quillmar::cli {
namespace {

// Checks a card database, prints what was found and turns the error count into the exit status.
// runCheck gathers all findings before it prints, because the JSON form states the totals ahead of
// the list; the text form puts them in a last line. Both forms write to stdout, and the Failure
// for errors is thrown only after the report is complete.
struct CheckOptions {
    std::string db;
    OutputOptions output;
};

// Anything other than Error reads as "warning", so a severity added to the enum would be reported
// as one until it is handled here. Both output forms use these words.
const char* severityName(CheckFinding::Severity severity) {
    return severity == CheckFinding::Severity::Error ? "error" : "warning";
}

void runCheck(const CheckOptions& options) {
    const Format format = options.output.chosen("check");
    const Database database = databaseFromOption(options.db);
    ProfileStore profile;
    // Declared outside the block so that the findings outlive the store operation, which ends
    // before any printing.
    std::vector<CheckFinding> findings;
    {
        const ProfileStore::Operation operation(profile);
        requireCardDatabase(profile, database);
        findings = checkCardDatabase(profile, database.path);
    }
    std::size_t errors = 0;
    for (const auto& finding : findings) {
        // The comparison adds 1 or 0. With 5 findings of which 2 are errors, errors is 2 and
        // warnings 5 - 2 = 3; the subtraction cannot wrap, as errors never exceeds the number of
        // findings.
        errors += finding.severity == CheckFinding::Severity::Error;
    }
    const std::size_t warnings = findings.size() - errors;

    if (format == Format::Json) {
        JsonArrayWriter list(jsonObjectOpening("file", dumpJson(displayText(database.shown), -1)) +
                                 ",\"errors\":" + std::to_string(errors) +
                                 ",\"warnings\":" + std::to_string(warnings) + ",\"findings\":[",
                             "]}");
        for (const auto& finding : findings) {
            // Scripts read these keys, so renaming one changes the output they depend on, and the
            // help text below has to follow.
            list.add(dumpJson({{"subject", displayText(finding.subject)},
                               {"severity", severityName(finding.severity)},
                               {"code", finding.code},
                               {"message", displayText(finding.message)},
                               {"line", finding.line},
                               {"section", displayText(finding.section)}},
                              -1));
        }
        list.finish();
    } else {
        // As compilers print: editors and CI annotations jump to FILE:LINE.
        const std::string file = displayText(database.shown);
        for (const auto& finding : findings) {
            const std::string place =
                finding.line > 0 ? file + ":" + std::to_string(finding.line) : file;
            out().line(oneLine(place) + ": " + severityName(finding.severity) + ": " +
                       oneLine(displayText(finding.subject)) + ": " +
                       oneLine(displayText(finding.message)));
        }
        out().line(std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
                   std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings") + " in " +
                   oneLine(database.shown));
    }
    // Warnings alone return normally and exit 0. The message is empty as the report above already
    // names each error.
    if (errors > 0) throw Failure(kExitNotFound, "");
}

}  // namespace

void addCheckCommand(CLI::App& app) {
    // Shared with the callback, which runs after this function has returned.
    auto options = std::make_shared<CheckOptions>();
    auto* check = app.add_subcommand(
        "check", "Report what in a card database is wrong; exits 1 when it finds errors.");
    check->add_option("--db", options->db, "Card database (default: the located one)")
        ->type_name("FILE")
        ->check(nonEmptyPath());
    addOutputOptions(*check, options->output, false);
    check->footer(
        "\nPrints \"FILE:LINE: error|warning: CARD: MESSAGE\" per finding, LINE the line of the\n"
        "entry or section header it is about (for a card without a section, its index\n"
        "entry), then \"N errors, M warnings in FILE\".\n--json prints {\"schema_version\", "
        "\"file\", \"errors\", \"warnings\", \"findings\":\n[{\"subject\", \"severity\", "
        "\"code\", \"message\", \"line\", \"section\"}]}; \"code\" is stable\nfor scripts.\n" +
        commandFooter("0 when there are no errors (warnings allowed), 1 when there are",
                      "  quillmar-cli check --db tamrix.ini\n"
                      "  quillmar-cli check --json | jq '.findings[] | select(.severity == "
                      "\"error\")'\n"));
    check->callback([options] { runCheck(*options); });
}

}  // namespace quillmar::cli
