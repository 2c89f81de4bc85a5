// Bad input through quillmar-cli: each gives the reader's behaviour or a clear
// error, never a crash or a hang, and nothing is written beside the files the
// command was asked to write.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bad_inputs.h"
#include "cli_support.h"
#include "platform/text_encoding.h"
#include "system_support.h"
#include "temp_dir.h"

namespace quillmar::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using Json = nlohmann::json;

// The first field of each row of a written table.
Lines tableNames(const std::string& bytes) {
    Lines names;
    for (const auto& line : RunResult::lines(bytes)) {
        if (line.rfind("CardNum,", 0) == 0) continue;
        names.push_back(line.substr(0, line.find(',')));
    }
    return names;
}

// Text as the tool prints it on stdout: control characters (the C1 ones of
// UTF-8 among them) as blanks, so that none reaches a terminal.
std::string terminalSafe(const std::string& text) {
    std::string safe;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool c1 = c == 0xC2 && i + 1 < text.size() &&
                        (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
        safe.push_back((c < 0x20 && c != '\t') || c == 0x7F || c1 ? ' ' : text[i]);
        if (c1) ++i;
    }
    return safe;
}

// The rows that hold neither a MODULE_INDEX section nor a card section: not
// a card database, which every command refuses as trouble.
bool isNotADatabase(const bad::BadDatabase& row) {
    return std::string(row.name) == "empty_file";
}

// What the core does with each input is checked value by value in the core's
// tests; here, what the tool adds: printing, JSON, exit status, the files.
TEST(CliBadInput, DatabasesThroughListShowCheckAndConvert) {
    for (const bad::BadDatabase& row : bad::badDatabases()) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const std::string db = dir.write("cards.ini", row.bytes());
        const std::string count = std::to_string(row.listed.size());

        if (isNotADatabase(row)) {
            const std::string refused = "quillmar-cli: " + db +
                                        ": not a card database (no MODULE_INDEX section and no "
                                        "card section)\n";
            for (const Lines& arguments :
                 {Lines{"list", "--db", db}, Lines{"check", "--db", db, "--json"},
                  Lines{"show", "40-1", "--db", db}, Lines{"convert", db, dir.file("out.csv")}}) {
                SCOPED_TRACE(::testing::PrintToString(arguments));
                const RunResult result = runCli(arguments);
                EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(result);
                EXPECT_EQ(result.out, "");
                EXPECT_EQ(result.err, refused);
            }
            EXPECT_EQ(listing(dir.path()), Lines{"cards.ini"});
            continue;
        }

        const RunResult list = runCli({"list", "--db", db});
        EXPECT_EQ(list.exitCode, 0) << ::testing::PrintToString(list);
        // Names print as text: UTF-8 as it is, other bytes as code page 1252.
        Lines listed;
        for (const std::string& name : row.listed) listed.push_back(displayText(name));
        EXPECT_EQ(RunResult::lines(list.out), listed);
        EXPECT_EQ(list.err, count + " cards loaded\n");

        if (!row.shown.empty() &&
            (isValidUtf8(row.shown.front().card) || systemPassesArgumentBytes())) {
            const std::string& card = row.shown.front().card;
            const RunResult plain = runCli({"show", card, "--db", db});
            EXPECT_EQ(plain.exitCode, 0) << ::testing::PrintToString(plain);
            const Lines lines = RunResult::lines(plain.out);
            for (const auto& shown : row.shown) {
                if (shown.card != card) continue;
                const std::string line = shown.label + "\t" + terminalSafe(displayText(shown.text));
                EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
                    << "no line \"" << line.substr(0, 120) << "\" in\n"
                    << plain.out.substr(0, 4000);
            }
            const RunResult json = runCli({"show", card, "--db", db, "--json"});
            EXPECT_EQ(json.exitCode, 0) << ::testing::PrintToString(json);
            EXPECT_TRUE(Json::accept(json.out)) << json.out.substr(0, 400);
        }

        // The exit status is 1 exactly when the report counts an error.
        const RunResult check = runCli({"check", "--db", db, "--json"});
        EXPECT_EQ(check.err, "");
        ASSERT_TRUE(Json::accept(check.out)) << ::testing::PrintToString(check);
        const Json report = Json::parse(check.out);
        Lines found;
        int errors = 0;
        for (const auto& f : report.at("findings")) {
            errors += f.at("severity") == "error";
            found.push_back(f.at("subject").get<std::string>() + " " +
                            (f.at("severity") == "error" ? "E " : "W ") +
                            f.at("code").get<std::string>());
        }
        EXPECT_EQ(report.at("errors"), errors);
        EXPECT_EQ(report.at("warnings"), found.size() - errors);
        EXPECT_EQ(check.exitCode, errors > 0 ? 1 : 0) << ::testing::PrintToString(check);
        // Subjects are printed as every text from a file is: made displayable.
        Lines expected;
        for (const std::string& finding : row.findings) {
            const std::size_t subjectEnd = finding.rfind(' ', finding.rfind(' ') - 1);
            expected.push_back(displayText(finding.substr(0, subjectEnd)) +
                               finding.substr(subjectEnd));
        }
        EXPECT_EQ(found, expected);

        // Into a database; a file without a card writes nothing, in either
        // direction.
        const RunResult convert = runCli({"convert", db, dir.file("out.ini")});
        if (row.listed.empty()) {
            EXPECT_EQ(convert.exitCode, 1) << ::testing::PrintToString(convert);
            EXPECT_EQ(RunResult::lastLine(convert.err),
                      "quillmar-cli: " + db + ": holds no cards; " + dir.file("out.ini") +
                          " is not written");
            EXPECT_EQ(listing(dir.path()), Lines{"cards.ini"});
            continue;
        }
        EXPECT_EQ(convert.exitCode, 0) << ::testing::PrintToString(convert);
        EXPECT_EQ(RunResult::lastLine(convert.err), count + " cards written");
        EXPECT_EQ(listing(dir.path()), (Lines{"cards.ini", "out.ini", "out.inix"}));
    }
}

// Each table converted into a table: the rows the reader takes, written back.
TEST(CliBadInput, TablesThroughConvert) {
    for (const bad::BadTable& table : bad::badTables()) {
        SCOPED_TRACE(table.name);
        TempDir dir;
        const std::string in = dir.write("in.csv", table.bytes());
        Lines names;
        for (const auto& row : table.rows) names.push_back(row.name);

        const RunResult result = runCli({"convert", in, dir.file("out.csv")});
        if (names.empty()) {
            // No card: nothing is written.
            EXPECT_EQ(result.exitCode, 1) << ::testing::PrintToString(result);
            EXPECT_EQ(listing(dir.path()), Lines{"in.csv"});
            continue;
        }
        EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
        EXPECT_EQ(RunResult::lastLine(result.err), std::to_string(names.size()) + " cards written");
        EXPECT_EQ(tableNames(readBytes(dir.file("out.csv"))), names);
        EXPECT_EQ(listing(dir.path()), (Lines{"in.csv", "out.csv"}));
    }
    // The extra fields of a long row are dropped; the twenty are written back.
    TempDir dir;
    const RunResult result = runCli({"convert", dataPath("bad_wide_row.csv"), dir.file("out.csv")});
    EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
    EXPECT_EQ(readBytes(dir.file("out.csv")),
              "CardNum,SameAs,BandW,Zimp,Vac,Vdc,Icyac,Icydc,Iswac,Iswdc,Pcyac,Pcydc,Pswac,Pswdc,"
              "Time,co,wires,config,configurable,disable_check\r\n"
              "40-1,-,3.000000e+000, 4.00, 5.00, 6.00, 7.00, 8.00, 9.00,10.00,11.00,12.00,13.00,"
              "14.00, 15.0,16,17,'8,19,20\r\n"
              "40-2,-,1.500000e+000,-1.00,-1.00,-1.00,-1.00,-1.00,-1.00,-1.00,-1.00,-1.00,-1.00,"
              "-1.00, -1.0,-1,-1,',-1,-1\r\n");
}

// A directory, a FIFO or a device where a file is expected: refused as
// trouble naming the file, as a source and as a target, and never waited on.
TEST(CliBadInput, DirectoryOrFifoWhereAFileIsExpected) {
    for (const char* kind : {"directory", "fifo"}) {
        SCOPED_TRACE(kind);
        if (std::string(kind) == "fifo" && !testing::systemHasFifos()) continue;  // kNoFifos
        const bool directory = std::string(kind) == "directory";
        TempDir dir;
        const std::string good = dir.write("good.ini", "[MODULE_INDEX]\r\n1=40-000-000\r\n");
        for (const char* name : {"obj.ini", "obj.csv"}) {
            if (directory) {
                fs::create_directory(dir.file(name));
            } else {
                ASSERT_TRUE(testing::makeFifo(dir.file(name)));
            }
        }
        const std::string ini = dir.file("obj.ini"), csv = dir.file("obj.csv");
        const std::string reading = directory ? ": Is a directory\n" : ": not a regular file\n";
        const std::string writing = ": write error: not a regular file\n";
        RunOptions quick;
        quick.timeout = std::chrono::seconds(10);
        const struct {
            Lines arguments;
            std::string err;
        } cases[] = {
            {{"list", "--db", ini}, ini + reading},
            {{"show", "40-1", "--db", ini}, ini + reading},
            {{"check", "--db", ini}, ini + reading},
            {{"find", "--db", ini, "card~4"}, ini + reading},
            {{"diff", good, ini}, ini + reading},
            {{"channels", "40-000-000", "--db", ini}, ini + reading},
            {{"convert", ini, dir.file("out.csv")}, ini + reading},
            {{"convert", csv, dir.file("out.ini")}, csv + reading},
            {{"convert", good, csv}, csv + writing},
            {{"convert", good, ini}, ini + writing},
            {{"export", "40-000-000", csv}, csv + writing},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::PrintToString(c.arguments));
            const RunResult result = runCli(c.arguments, quick);
            EXPECT_FALSE(result.timedOut);
            EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(result);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, "quillmar-cli: " + c.err);
        }
        // A refused target leaves no intermediate file beside it.
        EXPECT_EQ(listing(dir.path()), (Lines{"good.ini", "obj.csv", "obj.ini"}));
        for (const std::string& path : {ini, csv}) {
            EXPECT_EQ(fs::status(path).type(),
                      directory ? fs::file_type::directory : fs::file_type::fifo);
        }
    }
    // A device is not read at all: Linux's /dev/zero would never end.
    const std::string device = testing::systemUsesWindowsPaths() ? "NUL" : "/dev/zero";
    RunOptions quick;
    quick.timeout = std::chrono::seconds(10);
    for (const char* command : {"list", "check"}) {
        SCOPED_TRACE(command);
        const RunResult result = runCli({command, "--db", device}, quick);
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(result);
        EXPECT_EQ(result.err, "quillmar-cli: " + device + ": not a regular file\n");
    }
}

// A million sections that no index entry lists: the listed card still reads,
// without waiting on work that grows with every lookup. (The check of them,
// which reports each, runs in the core's tests.)
TEST(CliBadInput, MillionTinySections) {
    TempDir dir;
    std::string bytes = "[MODULE_INDEX]\n1=40-0\n[40-0]\nbandwidth=1e6\n";
    bytes.reserve(9'000'000);
    for (int i = 0; i < 1'000'000; ++i) bytes.append("[").append(std::to_string(i)).append("]\n");
    const std::string db = dir.write("million.ini", bytes);

    const RunResult list = runCli({"list", "--db", db});
    EXPECT_EQ(list.exitCode, 0) << ::testing::PrintToString(list);
    EXPECT_EQ(list.out, "40-0\n");
    EXPECT_EQ(list.err, "1 cards loaded\n");
}

// Each bad load is trouble naming the option, the text as typed and the
// nearest form that reads; nothing is printed on stdout.
TEST(CliBadInput, LoadsThroughFit) {
    const std::string db = dataPath("fit_cards.ini");
    for (const bad::BadLoad& row : bad::badLoads()) {
        SCOPED_TRACE(row.option + " " + row.text);
        Lines arguments{"fit", "--db", db, row.option, row.text};
        for (const char* option : {"--voltage", "--current"}) {
            if (row.option != option) arguments.insert(arguments.end(), {option, "1"});
        }
        const RunResult result = runCli(arguments);
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(result);
        EXPECT_EQ(result.out, "");
        const std::string hint =
            row.nearest.empty() ? "" : " (did you mean '" + row.nearest + "'?)";
        EXPECT_EQ(result.err, "quillmar-cli: fit: bad " + row.option + " \"" + row.text +
                                  "\": " + row.error + hint + "; try 'quillmar-cli fit --help'\n");
    }
    // The load as a whole.
    const struct {
        Lines arguments;
        std::string problem;
    } cases[] = {
        {{"--voltage", "1V"}, "missing --current"},
        {{"--voltage", "1V", "--current", "1A", "--ac", "--dc"},
         "--ac and --dc contradict each other"},
        {{"--voltage", "1V", "--current", "1A", "--hot", "--cold"},
         "--hot and --cold contradict each other"},
        {{"--voltage", "1V", "--current", "1A", "--fields", "card,headrom"},
         "unknown field 'headrom' (did you mean 'headroom'?)"},
        {{"--voltage", "1V", "--current", "1A", "--derate"}, "--derate needs a value (K)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        Lines arguments{"fit", "--db", db};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const RunResult result = runCli(arguments);
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(result);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err,
                  "quillmar-cli: fit: " + c.problem + "; try 'quillmar-cli fit --help'\n");
    }
}

}  // namespace
}  // namespace quillmar::testing
