#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "cards/card_database_check.h"
#include "commands.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/profile_store.h"
#include "platform/text_encoding.h"

namespace quillmar::cli {
namespace {

struct CheckOptions {
    std::string db;
    bool json = false;
};

const char* severityName(CheckFinding::Severity severity) {
    return severity == CheckFinding::Severity::Error ? "error" : "warning";
}

void runCheck(const CheckOptions& options) {
    const std::string file = databaseOrDefault(options.db);
    if (const std::string error = unreadableFileReason(toNativePath(file)); !error.empty()) {
        std::cerr << "quillmar-cli: " << error << '\n';
        throw CLI::RuntimeError(1);
    }
    ProfileStore profile;
    const auto findings = checkCardDatabase(profile, file);
    int errors = 0;
    for (const auto& finding : findings)
        errors += finding.severity == CheckFinding::Severity::Error;

    if (options.json) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const auto& finding : findings) {
            list.push_back({{"subject", displayText(finding.subject)},
                            {"severity", severityName(finding.severity)},
                            {"code", finding.code},
                            {"message", displayText(finding.message)}});
        }
        std::cout << list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    } else {
        for (const auto& finding : findings) {
            std::cout << displayText(finding.subject) << ": " << severityName(finding.severity)
                      << ": " << displayText(finding.message) << '\n';
        }
        std::cout << errors << (errors == 1 ? " error, " : " errors, ")
                  << findings.size() - static_cast<std::size_t>(errors)
                  << (findings.size() - errors == 1 ? " warning" : " warnings") << " in "
                  << toNativePath(file) << '\n';
    }
    if (errors > 0) throw CLI::RuntimeError(1);
}

}  // namespace

void addCheckCommand(CLI::App& app) {
    auto options = std::make_shared<CheckOptions>();
    auto* check = app.add_subcommand(
        "check", "Report what in a card database is wrong; exits 1 when it finds errors.");
    check->add_option("--db", options->db, "Card database (default: the located one)");
    check->add_flag("--json", options->json, "Print the findings as a JSON array");
    check->callback([options] { runCheck(*options); });
}

}  // namespace quillmar::cli
