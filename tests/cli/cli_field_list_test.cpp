// One list of fields and one of commands: the tool's help, its bash and zsh
// completion and the README name exactly the fields the tool reads and the
// commands and options it takes, so that none of them can drift.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli_support.h"

namespace quillmar::testing {
namespace {

using Lines = std::vector<std::string>;

std::string sourceText(const std::string& path) {
    std::ifstream file(std::string(QUILLMAR_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    EXPECT_TRUE(file.good() || file.eof()) << path;
    return text.str();
}

// The words of `text` between the separators.
Lines words(const std::string& text, const char* separators = " \t\r\n,") {
    Lines found;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(separators, at)) != std::string::npos) {
        const std::size_t end = text.find_first_of(separators, at);
        found.push_back(text.substr(at, end - at));
        at = end;
    }
    return found;
}

// The first group of `pattern` in `text`, or empty (a failure) when it does not match.
std::string captured(const std::string& text, const std::string& pattern) {
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(pattern))) {
        ADD_FAILURE() << "no " << pattern;
        return {};
    }
    return match[1].str();
}

Lines sorted(Lines names) {
    std::sort(names.begin(), names.end());
    return names;
}

// The fields the tool reads, in its order: the header of every field as CSV.
Lines toolFields() {
    const RunResult all =
        runCli({"list", "--db", kSampleDatabase, "--fields", "all", "--format", "csv"});
    EXPECT_EQ(all.exitCode, 0) << ::testing::PrintToString(all);
    return words(RunResult::lines(all.out).at(0), ",");
}

// The lines of `help` after the heading line `heading` up to the next blank line.
Lines helpBlock(const std::string& help, const std::string& heading) {
    Lines block;
    bool inside = false;
    for (const std::string& line : RunResult::lines(help)) {
        if (inside && line.empty()) break;
        if (inside) block.push_back(line);
        if (line == heading) inside = true;
    }
    EXPECT_FALSE(block.empty()) << "no " << heading << " in\n" << help;
    return block;
}

// The subcommands the tool's --help lists.
Lines toolCommands() {
    Lines commands;
    for (const std::string& line : helpBlock(runCli({"--help"}).out, "Subcommands:")) {
        commands.push_back(words(line).at(0));
    }
    return commands;
}

// The long options a help lists (e.g. "-h,--help" gives --help).
Lines toolOptions(const Lines& arguments) {
    Lines options;
    for (const std::string& line : helpBlock(runCli(arguments).out, "Options:")) {
        for (const std::string& word : words(line, " \t,")) {
            if (word.rfind("--", 0) == 0) options.push_back(word);
            if (word.rfind("-", 0) != 0) break;
        }
    }
    return options;
}

TEST(FieldList, HelpCompletionAndReadmeNameTheFieldsTheToolReads) {
    const Lines fields = toolFields();
    ASSERT_EQ(fields.size(), 20u);
    EXPECT_EQ(fields.front(), "card");

    const std::string bash = sourceText("cli/completion/quillmar-cli.bash");
    EXPECT_EQ(words(captured(bash, R"re(local fields="([^"]*)")re")), fields) << "bash completion";
    const std::string zsh = sourceText("cli/completion/_quillmar-cli");
    EXPECT_EQ(words(captured(zsh, R"(\n\s*fields=\(([^)]*)\))")), fields) << "zsh completion";

    // find --help: "FIELD: card, same_as, ... disable_check."
    const std::string findHelp = runCli({"find", "--help"}).out;
    EXPECT_EQ(words(captured(findHelp, R"(\nFIELD: ([^.]*)\.)")), fields) << findHelp;

    // The table of list, show and find --help: "NAME[, NAME...]: type[, unit]"
    // in columns, a line ending in "," going on in the next.
    const std::string listHelp = runCli({"list", "--help"}).out;
    std::string table = captured(listHelp, R"(\nFields \([^\n]*\n((?:  [^\n]*\n)+))");
    table = std::regex_replace(table, std::regex(",\n +"), ", ");
    Lines described;
    const std::regex columnGap(" {2,}");
    for (const std::string& line : RunResult::lines(table)) {
        for (std::sregex_token_iterator column(line.begin(), line.end(), columnGap, -1), end;
             column != end; ++column) {
            const std::string text = *column;
            const std::size_t colon = text.find(':');
            if (colon == std::string::npos) continue;
            for (const std::string& name : words(text.substr(0, colon))) described.push_back(name);
        }
    }
    EXPECT_EQ(sorted(described), sorted(fields)) << table;

    // The README's table, one row per field in the tool's order.
    Lines readme;
    std::istringstream lines(sourceText("README.md"));
    for (std::string line; std::getline(lines, line);) {
        std::smatch row;
        if (std::regex_search(line, row, std::regex(R"(^\| `([a-z_]+)` \|)"))) {
            readme.push_back(row[1].str());
        }
    }
    EXPECT_EQ(readme, fields) << "README.md";
}

TEST(FieldList, CompletionOffersTheToolsCommandsAndOptions) {
    const Lines commands = toolCommands();
    ASSERT_GE(commands.size(), 9u);
    const std::string bash = sourceText("cli/completion/quillmar-cli.bash");
    const std::string zsh = sourceText("cli/completion/_quillmar-cli");
    // In any order: completion lists them as a person meets them.
    EXPECT_EQ(sorted(words(captured(bash, R"re(local commands="([^"]*)")re"))), sorted(commands));
    Lines zshCommands;
    const std::string described = captured(zsh, R"(commands=\(([\s\S]*?)\n\s*\))");
    for (const std::string& line : RunResult::lines(described)) {
        std::smatch name;
        if (std::regex_search(line, name, std::regex(R"(['"]([a-z]+):)"))) {
            zshCommands.push_back(name[1].str());
        }
    }
    EXPECT_EQ(sorted(zshCommands), sorted(commands));

    // The program's own options.
    const Lines programOptions = toolOptions({"--help"});
    EXPECT_EQ(sorted(words(captured(bash, R"re(compgen -W "\$commands ([^"]*)")re"))),
              sorted(programOptions));
    Lines zshProgram;
    for (const std::string& option :
         words(captured(zsh, R"(_arguments ('--help\[[^\n]*\n[^\n]*))"), " \t\\'\n")) {
        if (option.rfind("--", 0) == 0) zshProgram.push_back(option.substr(0, option.find('[')));
    }
    EXPECT_EQ(sorted(zshProgram), sorted(programOptions));

    // Each command's options; zsh names them through variables.
    const std::string bashCommon = captured(bash, R"re(local options="([^"]*)")re");
    const std::pair<const char*, Lines> zshVariables[] = {{"$helps", {"--help", "--help-all"}},
                                                          {"$db", {"--db"}},
                                                          {"$json", {"--json"}},
                                                          {"$format", {"--format"}},
                                                          {"$chosen", {"--fields"}}};
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        const Lines options = sorted(toolOptions({command, "--help"}));
        ASSERT_FALSE(options.empty());
        Lines bashOptions = words(bashCommon);
        for (const std::string& option :
             words(captured(bash, "\n\\s*(?:[a-z]+\\|)*" + command +
                                      "(?:\\|[a-z]+)*\\) options=\"\\$options ([^\"]*)\""))) {
            bashOptions.push_back(option);
        }
        EXPECT_EQ(sorted(bashOptions), options) << "bash";

        Lines zshOptions;
        const std::string zshCase = captured(zsh, "\n\\s*" + command + "\\) _arguments ([^;]*);;");
        for (const std::string& word : words(zshCase, " \t\\\n")) {
            for (const auto& [variable, named] : zshVariables) {
                if (word == variable)
                    zshOptions.insert(zshOptions.end(), named.begin(), named.end());
            }
            if (word.rfind("'--", 0) == 0) zshOptions.push_back(word.substr(1, word.find('[') - 1));
        }
        EXPECT_EQ(sorted(zshOptions), options) << "zsh";
    }
}

}  // namespace
}  // namespace quillmar::testing
