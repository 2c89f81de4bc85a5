// quillmar-cli convert IN OUT: a card database to a card table or back, or
// either form to itself, through the same operations the dialog uses.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "card_json.h"
#include "cards/card_database_reader.h"
#include "cards/card_database_writer.h"
#include "cards/card_table.h"
#include "commands.h"
#include "database.h"
#include "failure.h"
#include "output.h"
#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"
#include "record_output.h"
#include "source_losses.h"

namespace quillmar::cli {
namespace {

enum class CardFileForm { Unknown, Database, Table };

// Chosen by the extension, in any letter case, as the file dialogs match them.
CardFileForm formOf(const std::string& native) {
    const auto dot = native.rfind('.');
    if (dot == std::string::npos || native.find('/', dot) != std::string::npos) {
        return CardFileForm::Unknown;
    }
    const std::string extension = lowerAscii(native.substr(dot + 1));
    if (extension == "ini") return CardFileForm::Database;
    if (extension == "csv") return CardFileForm::Table;
    return CardFileForm::Unknown;
}

// The cards at list positions first to last - 1, each from its own section
// into its own record, in the order of their sections in the file.
void loadCards(ProfileStore& profile, const std::string& file, CardList& list, std::size_t first,
               std::size_t last) {
    const ProfileStore::Operation operation(profile);
    for (const int i :
         cardsInFileOrder(profile, file, list, static_cast<int>(first), static_cast<int>(last))) {
        CardEntry& entry = list.at(i);
        auto record = std::make_unique<CCardRecord>();
        ResetRecord(*record);
        LoadCardSection(profile, file, entry.name, *record);
        entry.record = std::move(record);
    }
}

// Each card's own section into its own record, not merged, so that a card
// keeps naming its same-as card instead of holding that card's values. A
// large database is read in two halves of the list at once, the second by a
// store of its own that shares the first one's parse; each card is touched
// by one thread only.
void loadDatabase(CardListOwner& owner, const std::string& file) {
    const ProfileStore::Operation operation(owner.profile);
    LoadCardIndex(owner, file);
    readInTwoHalves(owner.profile, file, static_cast<std::size_t>(owner.cardList.size()),
                    [&](ProfileStore& profile, std::size_t first, std::size_t last) {
                        loadCards(profile, file, owner.cardList, first, last);
                    });
}

struct ConvertOptions {
    std::string in, out;
    bool verbose = false;
    bool force = false;
    OutputOptions output;
};

// Each card's warning splits into its problems; a problem text shared by
// many cards is one kind.
struct WarningKind {
    std::string problem;
    std::vector<std::string> cards;
};

// Beyond this many warning lines, each kind prints once with its count.
constexpr std::size_t kWarningLinesInFull = 10;
constexpr std::size_t kCardsNamedPerKind = 3;

std::vector<WarningKind> warningKinds(const std::vector<CardWarning>& warnings) {
    std::vector<WarningKind> kinds;
    std::unordered_map<std::string, std::size_t> byProblem;
    for (const CardWarning& warning : warnings) {
        std::size_t start = 0;
        while (start <= warning.problem.size()) {
            const std::size_t end =
                std::min(warning.problem.find("; ", start), warning.problem.size());
            const std::string problem = warning.problem.substr(start, end - start);
            start = end + 2;
            const auto [found, added] = byProblem.try_emplace(problem, kinds.size());
            if (added) kinds.push_back({problem, {}});
            kinds[found->second].cards.push_back(warning.card);
        }
    }
    // The most frequent first; equally frequent ones as they came.
    std::stable_sort(kinds.begin(), kinds.end(), [](const WarningKind& a, const WarningKind& b) {
        return a.cards.size() > b.cards.size();
    });
    return kinds;
}

// The warnings for stderr: every card's line when there are few or when
// asked for, otherwise one line per kind with its count and the first cards.
void printWarnings(const std::vector<CardWarning>& warnings, bool verbose) {
    if (verbose || warnings.size() <= kWarningLinesInFull) {
        for (const CardWarning& warning : warnings) {
            errorLine(std::string(kProgramName) + ": warning: card \"" +
                      oneLine(displayText(warning.card)) +
                      "\": " + oneLine(displayText(warning.problem)));
        }
        return;
    }
    for (const WarningKind& kind : warningKinds(warnings)) {
        std::string line = std::string(kProgramName) +
                           ": warning: " + std::to_string(kind.cards.size()) +
                           (kind.cards.size() == 1 ? " card: " : " cards: ") +
                           oneLine(displayText(kind.problem)) + " (";
        for (std::size_t i = 0; i < kind.cards.size() && i < kCardsNamedPerKind; ++i) {
            line += (i > 0 ? ", " : "") + oneLine(displayText(kind.cards[i]));
        }
        if (kind.cards.size() > kCardsNamedPerKind) {
            line += " and " + std::to_string(kind.cards.size() - kCardsNamedPerKind) + " more";
        }
        errorLine(line + ")");
    }
    errorLine(std::string(kProgramName) + ": " + std::to_string(warnings.size()) +
              " cards have warnings; --verbose prints each");
}

// What of IN the output does not carry, on stderr as the card warnings are:
// every line when there are few or when asked for, otherwise each kind once.
void printLosses(const std::string& in, const std::vector<SourceLoss>& losses, bool verbose) {
    const std::string head =
        std::string(kProgramName) + ": warning: " + oneLine(displayText(in)) + ": not carried: ";
    if (verbose || losses.size() <= kWarningLinesInFull) {
        for (const SourceLoss& loss : losses) {
            errorLine(head + loss.kind + ": " + oneLine(displayText(loss.subject)));
        }
        return;
    }
    std::vector<WarningKind> kinds;
    std::unordered_map<std::string, std::size_t> byKind;
    for (const SourceLoss& loss : losses) {
        const auto [found, added] = byKind.try_emplace(loss.kind, kinds.size());
        if (added) kinds.push_back({loss.kind, {}});
        kinds[found->second].cards.push_back(loss.subject);
    }
    for (const WarningKind& kind : kinds) {
        std::string line = head + kind.problem + ": " + std::to_string(kind.cards.size()) + " (";
        for (std::size_t i = 0; i < kind.cards.size() && i < kCardsNamedPerKind; ++i) {
            line += (i > 0 ? ", " : "") + oneLine(displayText(kind.cards[i]));
        }
        if (kind.cards.size() > kCardsNamedPerKind) {
            line += " and " + std::to_string(kind.cards.size() - kCardsNamedPerKind) + " more";
        }
        errorLine(line + ")");
    }
    errorLine(std::string(kProgramName) + ": " + std::to_string(losses.size()) + " things of " +
              oneLine(displayText(in)) + " not carried; --verbose prints each");
}

void printJsonReport(const std::string& out, std::size_t written,
                     const std::vector<CardWarning>& warnings) {
    JsonArrayWriter list(jsonObjectOpening("file", dumpJson(displayText(out), -1)) +
                             ",\"cards_written\":" + std::to_string(written) + ",\"warnings\":[",
                         "]}");
    for (const CardWarning& warning : warnings) {
        list.add(dumpJson(
            {{"card", displayText(warning.card)}, {"problem", displayText(warning.problem)}}, -1));
    }
    list.finish();
}

// The clock that dates a database written: the day (UTC) of
// SOURCE_DATE_EPOCH when that is set, so a build that converts a table
// writes the same bytes on every run, as reproducible-builds.org asks of
// programs that stamp their output; the system's clock otherwise.
class SourceDateClock final : public Clock {
public:
    // Trouble when the variable holds anything but a count of seconds up to
    // the end of the year 9999 (the convention asks a program to stop then).
    // The system's clock, for a table, which is never dated.
    static SourceDateClock undated() { return SourceDateClock(std::nullopt); }

    static SourceDateClock fromEnvironment() {
        const char* value = std::getenv("SOURCE_DATE_EPOCH");
        if (value == nullptr || *value == '\0') return SourceDateClock(std::nullopt);
        const std::string_view text(value);
        constexpr std::uint64_t kLastSecond = 253'402'300'799;  // 9999-12-31 23:59:59 UTC
        std::uint64_t seconds = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        if (error != std::errc() || end != text.data() + text.size() || seconds > kLastSecond) {
            throw Failure(kExitTrouble, "SOURCE_DATE_EPOCH: '" + oneLine(text) +
                                            "' is not a count of seconds since 1970 "
                                            "(up to the year 9999)");
        }
        const std::chrono::year_month_day day(std::chrono::floor<std::chrono::days>(
            std::chrono::sys_seconds(std::chrono::seconds(seconds))));
        return SourceDateClock(CalendarDate{static_cast<int>(day.year()),
                                            static_cast<int>(static_cast<unsigned>(day.month())),
                                            static_cast<int>(static_cast<unsigned>(day.day()))});
    }

    std::optional<CalendarDate> today() const override {
        return m_pinned ? m_pinned : systemClock().today();
    }

private:
    explicit SourceDateClock(std::optional<CalendarDate> pinned) : m_pinned(pinned) {}
    std::optional<CalendarDate> m_pinned;
};

// A database written is dated by `clock`.
void convert(const ConvertOptions& options, const Clock& clock) {
    // As typed, for messages and the file calls; `source` and `target` for
    // the loaders and savers, which would take a Windows path otherwise.
    const std::string& in = options.in;
    const std::string& out = options.out;
    const std::string source = verbatimPath(in);
    const std::string target = verbatimPath(out);
    const Format format = options.output.chosen("convert");
    // The loaders read a missing file as empty; converting one is a mistake.
    requireReadableFile(in, in);

    CardListOwner owner;
    if (formOf(in) == CardFileForm::Database) {
        const ProfileStore::Operation operation(owner.profile);
        requireCardDatabase(owner.profile, Database{in, source, false});
        loadDatabase(owner, source);
    } else {
        LoadCardTable(owner, source);
    }

    const bool toDatabase = formOf(out) == CardFileForm::Database;
    // An empty output would replace OUT with nothing of IN: a mistake, in
    // either direction.
    if (owner.cardList.empty()) {
        throw Failure(kExitNotFound, in + ": holds no cards; " + out + " is not written");
    }
    std::vector<SourceLoss> losses;
    if (formOf(in) == CardFileForm::Database) {
        losses = databaseLosses(owner.profile, source, owner.cardList, toDatabase, clock);
        printLosses(in, losses, options.verbose);
    }
    // OUT is IN's only copy when they are one file, whatever their names: what
    // the conversion drops is then gone, so it needs asking for. A table's
    // limits are known before writing; a database's come from reading it back.
    if (sameFile(in, out) && !options.force) {
        const std::vector<CardWarning> limits =
            toDatabase ? std::vector<CardWarning>() : cardTableLimits(owner.cardList);
        if (!limits.empty()) printWarnings(limits, options.verbose);
        if (!losses.empty() || !limits.empty()) {
            throw Failure(kExitNotFound, out + ": is the file converted (" + in +
                                             ") and would lose what is warned about above; "
                                             "not written (--force writes it)");
        }
    }
    // One operation: the warnings read back the database just written, as
    // the save left it in the store.
    const ProfileStore::Operation operation(owner.profile);
    std::vector<CardWarning> warnings;
    const FileResult result = toDatabase ? SaveCardDatabase(owner, target, &warnings, clock)
                                         : SaveCardTable(owner.cardList, target);
    // A list the save refuses or fails to write gets the save's error alone,
    // and leaves no intermediate file behind (one left from an earlier save
    // is out of date now too).
    if (!result.ok) {
        if (toDatabase) removeFile(intermediatePath(out));
        failedWrite(out, result, {out, intermediatePath(out)});
    }
    if (!toDatabase) warnings = cardTableLimits(owner.cardList);
    const auto written = static_cast<std::size_t>(owner.cardList.size());
    if (format == Format::Json) {
        // OUT stands written whatever becomes of the report: say so.
        try {
            printJsonReport(out, written, warnings);
            cli::out().finish();
        } catch (const Failure& failure) {
            throw Failure(failure.status(), failure.message() + " (" + out +
                                                " was written; only the report was lost)");
        }
    } else {
        printWarnings(warnings, options.verbose);
    }
    errorLine(std::to_string(written) + " cards written");
}

}  // namespace

void addConvertCommand(CLI::App& app) {
    const CLI::Validator cardFile(
        [](std::string& path) -> std::string {
            return formOf(path) == CardFileForm::Unknown ? "must end in .ini or .csv" : "";
        },
        "FILE(.ini|.csv)", "card file");

    auto options = std::make_shared<ConvertOptions>();
    auto* command = app.add_subcommand(
        "convert",
        "Convert between a card database (.ini) and a card table (.csv), chosen by extension.");
    command->add_option("IN", options->in, "Card database or card table to read")
        ->required()
        ->check(cardFile);
    command->add_option("OUT", options->out, "Card database or card table to write")
        ->required()
        ->check(cardFile);
    command->add_flag("--verbose", options->verbose,
                      "Print every card's warning, not one line per kind of warning");
    command->add_flag("--force", options->force,
                      "Write OUT when it is IN itself though IN holds what OUT cannot carry");
    addOutputOptions(*command, options->output, false);
    command->footer(
        "\nOUT is replaced whole (a database keeps its intermediate file OUT + \"x\" beside "
        "it).\nWhat OUT cannot carry is warned about on stderr: each card's line when there are\n"
        "few, otherwise each kind of warning with its count and the first cards (--verbose:\n"
        "every line). --json prints {\"schema_version\", \"file\", \"cards_written\",\n"
        "\"warnings\": [{\"card\", \"problem\"}]} on stdout instead.\n"
        "What of a database IN that OUT will not hold (index entries after a gap, sections\n"
        "no entry lists, unknown keys, comments, identification values) is warned about\n"
        "on stderr as \"not carried\". IN holding no cards writes nothing (exit 1); OUT\n"
        "that is IN itself (the same file, by whatever name) is not written when\n"
        "something would be lost, unless --force is given (exit 1).\n"
        "A database is dated today or, where SOURCE_DATE_EPOCH (seconds since 1970) is\n"
        "set, by that day in UTC, so that builds that convert tables are reproducible.\n" +
        commandFooter("0 when OUT was written (warnings allowed), 1 when IN holds no cards or\n"
                      "OUT is IN and would lose some of it",
                      "  quillmar-cli convert tamrix.ini cards.csv\n"
                      "  quillmar-cli convert cards.csv tamrix.ini --json\n",
                      false));
    // A table is never dated: a SOURCE_DATE_EPOCH it would not use cannot stop it.
    command->callback([options] {
        convert(*options, formOf(options->out) == CardFileForm::Database
                              ? SourceDateClock::fromEnvironment()
                              : SourceDateClock::undated());
    });
}

}  // namespace quillmar::cli
