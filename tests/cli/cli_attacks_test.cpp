// A careless user and a hostile file against every command that writes:
// nothing of a file is lost without a word, and nothing is written where
// the user did not name. One row per attack; the attacks only POSIX can
// make (links, file modes, signals) are in cli_attacks_posix_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_trouble.h"
#include "temp_dir.h"

namespace quillmar::testing {
namespace {

namespace fs = std::filesystem;

const std::string kTableHeader =
    "CardNum,SameAs,BandW,Zimp,Vac,Vdc,Icyac,Icydc,Iswac,Iswdc,Pcyac,Pcydc,Pswac,Pswdc,Time,co,"
    "wires,config,configurable,disable_check\r\n";

std::string utf16WithBom(const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// A source that yields no cards replaces nothing, in either direction, and
// leaves no file behind: the table used to become its header alone.
TEST(CliAttacks, ConversionOfNoCardsWritesNothing) {
    const std::string gap = "[MODULE_INDEX]\r\n2=40-110-021\r\n[40-110-021]\r\nbandwidth=1\r\n";
    const std::string table = readBytes(dataPath("cli_cards.csv"));
    const struct {
        const char* name;
        const char* in;
        std::string inBytes;
        const char* out;  // the same name as `in`: converted onto itself
    } cases[] = {
        {"index starting at entry 2, into a table", "gap.ini", gap, "cards.csv"},
        {"index starting at entry 2, into a database", "gap.ini", gap, "cards.ini"},
        {"header-only table into a table", "empty.csv", kTableHeader, "cards.csv"},
        {"header-only table into a database", "empty.csv", kTableHeader, "cards.ini"},
        {"UTF-16 table onto itself", "table.csv", utf16WithBom(table), "table.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string in = dir.write(c.in, c.inBytes);
        const std::string out = dir.file(c.out);
        const std::string before = std::string(c.in) == c.out ? c.inBytes : "precious\r\n";
        dir.write(c.out, before);
        const Lines files = listing(dir.path());
        const RunResult result = runCli({"convert", in, out});
        EXPECT_EQ(result.exitCode, 1) << ::testing::PrintToString(result);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(RunResult::lastLine(result.err),
                  "quillmar-cli: " + in + ": holds no cards; " + out + " is not written");
        EXPECT_EQ(readBytes(out), before);
        EXPECT_EQ(listing(dir.path()), files);
    }
}

// Everything of a database the output does not hold is named on stderr.
const std::string kLossy =
    "; kept by hand\r\n"
    "[IDENTIFICATION]\r\nmfg_id=SOMEONE ELSE\r\nmfg_no=10B5\r\n"
    "[MODULE_INDEX]\r\n1=40-110-021\r\n3=40-110-023\r\n"
    "[40-110-021]\r\nbandwidth=1e9\r\ncolour=red\r\n"
    "[40-110-023]\r\nbandwidth=2e9\r\n"
    "[FOREIGN]\r\nx=1\r\n";

// What of kLossy a database (which repeats mfg_no) or a table does not carry.
Lines lossLines(const std::string& in, bool toDatabase) {
    const std::string head = "quillmar-cli: warning: " + in + ": not carried: ";
    return {head + (toDatabase ? "identification values (the output has its own): "
                                 "[IDENTIFICATION] mfg_id=SOMEONE ELSE"
                               : "identification values (a card table has none): "
                                 "[IDENTIFICATION] mfg_id=SOMEONE ELSE, mfg_no=10B5"),
            head +
                "index entries the reader does not list (after a gap, or never asked for): "
                "[MODULE_INDEX] 3=40-110-023",
            head + "unknown keys: [40-110-021] colour=red",
            head + "sections no index entry lists: [40-110-023]",
            head + "sections no index entry lists: [FOREIGN]",
            head + "comments and other lines without \"=\": line 1: ; kept by hand"};
}

TEST(CliAttacks, ConversionWarnsOfEverythingNotCarried) {
    for (const std::string out : {"out.ini", "out.csv"}) {
        SCOPED_TRACE(out);
        TempDir dir;
        const std::string in = dir.write("lossy.ini", kLossy);
        const RunResult result = runCli({"convert", in, dir.file(out)});
        EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(result);
        Lines expected = lossLines(in, out == "out.ini");
        expected.push_back("1 cards written");
        EXPECT_EQ(RunResult::lines(result.err), expected);
    }
}

// Converting a database onto itself, by its name or another one (a hard
// link), would leave it the only copy with less in it: refused unless
// --force asks for it. Without a loss it goes ahead.
TEST(CliAttacks, ConversionOntoItselfRefusesALoss) {
    const std::string lossless = readBytes(kCards);
    const struct {
        const char* name;
        std::string bytes;
        bool hardLink;
        bool force;
        int exitCode;
    } cases[] = {
        {"same name", kLossy, false, false, 1},
        {"a hard link's name", kLossy, true, false, 1},
        {"same name, --force", kLossy, false, true, 0},
        {"nothing lost", lossless, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string in = dir.write("cards.ini", c.bytes);
        std::string out = in;
        if (c.hardLink) {
            out = dir.file("other.ini");
            fs::create_hard_link(pathOf(in), pathOf(out));
        }
        Lines arguments{"convert", in, out};
        if (c.force) arguments.push_back("--force");
        const RunResult result = runCli(arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << ::testing::PrintToString(result);
        if (c.exitCode == 1) {
            Lines expected = lossLines(in, true);
            expected.push_back("quillmar-cli: " + out + ": is the file converted (" + in +
                               ") and would lose what is warned about above; not written "
                               "(--force writes it)");
            EXPECT_EQ(RunResult::lines(result.err), expected);
            EXPECT_EQ(readBytes(in), c.bytes);
        } else {
            EXPECT_EQ(RunResult::lastLine(result.err),
                      c.force ? "1 cards written" : "6 cards written");
            if (c.force) {
                EXPECT_NE(readBytes(in), c.bytes);
            } else {
                EXPECT_EQ(readBytes(in), lossless);
            }
        }
    }
}

// export onto the database it reads, by its name or another (a hard link),
// would replace the cards with a channel list.
TEST(CliAttacks, ExportOntoItsDatabaseRefused) {
    for (const bool hardLink : {false, true}) {
        SCOPED_TRACE(hardLink ? "a hard link's name" : "same name");
        TempDir dir;
        const std::string db = dir.write("cards.ini", readBytes(kCards));
        std::string out = db;
        if (hardLink) {
            out = dir.file("cards.csv");
            fs::create_hard_link(pathOf(db), pathOf(out));
        }
        expectTrouble(runCli({"export", "40-110-021", out, "--db", db}), 2,
                      out + ": is the database --db reads; not written");
        EXPECT_EQ(readBytes(db), readBytes(kCards));
    }
}

// A card name that would change the driver's option string asks the driver
// nothing: the name given, or one a database lists.
TEST(CliAttacks, OptionStringNamesRefused) {
    TempDir dir;
    const std::string name = "40-110-021;Model:41-180-011";
    const std::string db = dir.write(
        "cards.ini", "[MODULE_INDEX]\r\n1=" + name + "\r\n[" + name + "]\r\nbandwidth=1\r\n");
    const std::string problem =
        "the card name holds \";\", which would change the driver's option string; the driver is "
        "not asked";
    const Lines commands[] = {
        {"channels", name},
        {"channels", name, "--db", db},
        {"channels", "40-110-021,Model=x"},
        {"export", name, dir.file("out.csv")},
        {"export", name, dir.file("out.csv"), "--db", db},
    };
    for (const Lines& arguments : commands) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const RunResult result = runCli(arguments);
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(result);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(RunResult::lines(result.err).size(), 1u) << result.err;
        EXPECT_EQ(result.err.find("quillmar-cli: " + arguments[1] + ": the card name holds"), 0u)
            << result.err;
    }
    EXPECT_EQ(runCli({"channels", name}).err, "quillmar-cli: " + name + ": " + problem + "\n");
    EXPECT_EQ(listing(dir.path()), Lines{"cards.ini"});
}

// Names from a hostile database reach the terminal harmless in the text
// formats: no escape sequence (here one that sets the window title, and a
// C1 control sequence introducer) gets through; JSON keeps its own escapes.
TEST(CliAttacks, ControlCharactersOnStdoutAreBlanked) {
    TempDir dir;
    const std::string name =
        "40-1\x1b]0;pwned\x07\xc2\x9b"
        "2J";
    const std::string db =
        dir.write("cards.ini", "[MODULE_INDEX]\r\n1=" + name + "\r\n[" + name +
                                   "]\r\nconfig=a\x1b[31mred\r\nbogus\x1b=1\r\n");
    const std::string shown = "40-1 ]0;pwned  2J";
    const struct {
        Lines arguments;
        std::string out;
    } cases[] = {
        {{"list", "--db", db}, shown + "\n"},
        {{"list", "--db", db, "--fields", "card,config", "--format", "tsv"},
         "card\tconfig\n" + shown + "\ta [31mred\n"},
        {{"list", "--db", db, "--fields", "card,config", "--format", "csv"},
         "card,config\n" + shown + ",a [31mred\n"},
        {{"find", "--db", db, "card^=40-1"}, shown + "\n"},
        {{"check", "--db", db},
         db + ":5: warning: " + shown +
             ": unknown key \"bogus \" is never read\n0 errors, 1 warning in " + db + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const RunResult result = runCli(c.arguments);
        EXPECT_NE(result.exitCode, 2) << ::testing::PrintToString(result);
        EXPECT_EQ(result.out, c.out);
    }
    const RunResult show = runCli({"show", name, "--db", db});
    EXPECT_EQ(show.exitCode, 0) << ::testing::PrintToString(show);
    EXPECT_EQ(show.out.find_first_of("\x1b\x07"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("a [31mred"), std::string::npos) << show.out;
    const RunResult json = runCli({"list", "--db", db, "--json"});
    EXPECT_NE(json.out.find("\\u001b]0;pwned\\u0007"), std::string::npos) << json.out;
}

// An empty path names no file: --db '' used to stand for the located
// database, and export's OUT '' gave "quillmar-cli: : write error".
TEST(CliAttacks, EmptyPathsRefused) {
    const struct {
        Lines arguments;
        std::string line;
    } cases[] = {
        {{"list", "--db", ""},
         "list: --db: is empty, which names no file; try 'quillmar-cli list --help'"},
        {{"check", "--db="}, "check: --db needs a value (FILE); try 'quillmar-cli check --help'"},
        {{"export", "40-110-021", ""},
         "export: OUT: is empty, which names no file; try 'quillmar-cli export --help'"},
        {{"diff", "", kCards},
         "diff: A: is empty, which names no file; try 'quillmar-cli diff --help'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        RunOptions withRoot;
        withRoot.environment.push_back({"IVI_STANDARD_ROOT_DIR", kSampleRoot});
        expectTrouble(runCli(c.arguments, withRoot), 2, c.line);
    }
}

// SOURCE_DATE_EPOCH dates databases only: a value that is no count of
// seconds cannot stop a conversion into a table, which is never dated.
TEST(CliAttacks, BadSourceDateEpochDoesNotStopATable) {
    TempDir dir;
    RunOptions options;
    options.environment.push_back({"SOURCE_DATE_EPOCH", "yesterday"});
    const RunResult table = runCli({"convert", kCards, dir.file("cards.csv")}, options);
    EXPECT_EQ(table.exitCode, 0) << ::testing::PrintToString(table);
    EXPECT_EQ(readBytes(dir.file("cards.csv")), readBytes(dataPath("cli_cards.csv")));
    const RunResult database = runCli({"convert", kCards, dir.file("cards.ini")}, options);
    EXPECT_EQ(database.exitCode, 2) << ::testing::PrintToString(database);
}

}  // namespace
}  // namespace quillmar::testing
