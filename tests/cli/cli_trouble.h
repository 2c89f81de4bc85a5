// The trouble tables' common parts: each command that reads a database, and
// what a script gating on the tool must see when one meets trouble.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_support.h"

namespace quillmar::testing {

using Lines = std::vector<std::string>;

inline const std::string kCards = dataPath("cli_cards.ini");
inline const std::string kOtherCards = dataPath("find_cards.ini");

// Each command that reads a database, "DB" standing for it.
inline const Lines kDatabaseCommands[] = {
    {"list", "--db", "DB"},
    {"list", "--db", "DB", "--json"},
    {"show", "40-110-021", "--db", "DB"},
    {"show", "40-110-021", "--db", "DB", "--format", "tsv"},
    {"check", "--db", "DB"},
    {"check", "--db", "DB", "--json"},
    {"find", "--db", "DB", "card^=40-"},
    {"find", "--db", "DB", "card^=40-", "--format", "jsonl"},
    {"diff", "DB", kCards},
    {"diff", kCards, "DB", "--json"},
    {"channels", "40-110-021", "--db", "DB"},
    {"export", "40-110-021", "OUT", "--db", "DB"},
    {"convert", "DB", "OUT.csv"},
    {"convert", "DB", "OUT.ini"},
    {"fit", "--db", "DB", "--voltage", "1V", "--current", "10mA"},
    {"fit", "--db", "DB", "--voltage", "1V", "--current", "10mA", "--format", "jsonl"},
    {"fit", "--card", "40-110-021", "--db", "DB", "--voltage", "1V", "--current", "10mA"},
};

// `arguments` with DB standing for `db` and OUT for `out` (OUT.csv: `out`.csv).
inline Lines replaced(const Lines& arguments, const std::string& db, const std::string& out) {
    Lines result;
    for (const std::string& argument : arguments) {
        if (argument == "DB") {
            result.push_back(db);
        } else if (argument.rfind("OUT", 0) == 0) {
            result.push_back(out + argument.substr(3));
        } else {
            result.push_back(argument);
        }
    }
    return result;
}

// The exit status `exitCode`, nothing on stdout, and exactly "quillmar-cli: LINE" on stderr.
inline void expectTrouble(const RunResult& result, int exitCode, const std::string& line) {
    EXPECT_EQ(result.exitCode, exitCode) << ::testing::PrintToString(result);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "quillmar-cli: " + line + "\n");
}

}  // namespace quillmar::testing
