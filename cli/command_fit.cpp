// quillmar-cli fit: which cards can switch a load, the limit that binds and by
// how much. The rules are the cards layer's (cards/card_fit.h); this prints them.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "card_json.h"
#include "cards/card_database_reader.h"
#include "cards/card_fit.h"
#include "cards/card_list_owner.h"
#include "cards/merged_cards.h"
#include "commands.h"
#include "database.h"
#include "failure.h"
#include "nearest.h"
#include "output.h"
#include "platform/profile_store.h"
#include "platform/text_encoding.h"
#include "record_output.h"

namespace quillmar::cli {
namespace {

using Json = nlohmann::ordered_json;

// The load as typed, read into numbers later by loadOf. The option pointers belong to the CLI11
// subcommand and are set in addFitCommand; they serve to ask whether an option was given.
struct FitOptions {
    std::string voltage;
    std::string current;
    // With neither --ac nor --dc this stays false and the load counts as DC. The dc flag, like hot
    // further down, is read just to detect a contradiction.
    bool ac = false;
    bool dc = false;
    bool hot = false;
    bool cold = false;
    std::string frequency;
    std::string impedance;
    std::string derate;
    // Given at all: an empty value is a bad one, not none.
    const CLI::Option* frequencyOption = nullptr;
    const CLI::Option* impedanceOption = nullptr;
    const CLI::Option* derateOption = nullptr;
    const CLI::Option* cardOption = nullptr;
    bool all = false;
    std::string card;
    std::string db;
    OutputOptions output;
};

constexpr const char* kFitHelp = R"(
The load is checked against each card's merged record (same-as values taken
over, as show has them); each limit is the rating times K (--derate, 1 unless
given):
  voltage            V <= max_ac_voltage or max_dc_voltage
  carry current      I <= max_carry_ac_current or max_carry_dc_current
  switching current  I <= max_switching_ac_current or max_switching_dc_current (--hot)
  carry power        V*I <= max_carry_ac_power or max_carry_dc_power
  switching power    V*I <= max_switching_ac_power or max_switching_dc_power (--hot)
  bandwidth          F <= bandwidth (with --frequency)
  impedance          Z within 5 % of characteristic_impedance (with --impedance;
                     not derated)
A current is thus allowed up to the lower of its ratings and of what the power
ratings allow at the voltage: a card rated 2 A and 220 V DC with 60 W switching
power cannot switch 2 A at 100 V (200 W), though it meets both ratings alone.
Hot switching (opening or closing under load) is bounded by the switching and
the carry ratings, cold switching (no current while switching) by the carry
ratings alone. For AC, V and I are RMS values and V*I the apparent power.
A rating that is unset (or not a number) is never taken as fitting: the card
cannot be judged, and with --all is printed as "unset" with the fields missing.

Units: V, mV, uV, kV (voltage); A, mA, uA, kA (current); Hz, kHz, MHz, GHz
(frequency); ohm, kohm, Mohm (impedance); none: volts, amperes, Hz, ohms.
K is a share: 0 < K <= 1.

Prints, in list order, each card that fits with its binding limit (the least
headroom) and the load's share of it (here 45 V, 1 A on the bundled sample):
  40-110-021<TAB>fits<TAB>carry power 45 W of 60 W (75 %)
with --all also each card that does not fit, with the first limit exceeded and
by how much, and each that cannot be judged (here 100 V, 2 A, then 45 V, 1 A):
  40-110-021<TAB>exceeds<TAB>carry power 200 W of 60 W (333.3 %), over by 140 W
  49-100-001<TAB>unset<TAB>max_switching_dc_current, max_carry_dc_power, [...] unset
--card NAME checks one card and lists every limit after its line, as
  LIMIT<TAB>VALUE of LIMIT (SHARE)<TAB>fits | exceeds by X | unset<TAB>FIELD, own | same_as
--json prints {"schema_version", "file", "load", "cards": [{"card", "verdict",
"binding", "headroom", "limits": [{"name", "field", "source", "value", "rating",
"limit", "headroom", "over", "verdict"}]}]}: values in the units of show --json
(bandwidth in MHz), headroom as a share (0.75), source "own", "same_as" or null;
verdict "fits", "exceeds" or "unset". --format tsv, csv or jsonl prints the
columns card, verdict, binding, value, limit, headroom, over (--fields chooses
among them, field, source and the record's fields); jsonl prints each card as
--json does, as it is read.
)";

// The columns fit prints besides the record's fields.
constexpr const char* kFitColumns[] = {"card",     "verdict", "binding", "value", "limit",
                                       "headroom", "over",    "field",   "source"};
// The default output takes this many names from the front of kFitColumns, that is "card" to
// "over"; "field" and "source" appear when --fields names them. A column inserted among the first
// seven therefore changes the default output.
constexpr int kDefaultFitColumns = 7;

// One output column. The name serves as the table heading and as the JSON key; the pointer tells
// FitPrinter::cell where the value comes from.
struct FitColumn {
    std::string name;
    const CardField* field = nullptr;  // a record field; null: one of kFitColumns
};

// Unset leaves the switch for the final return. There is no default label, so a compiler can warn
// when a new verdict is not handled.
const char* verdictName(FitVerdict verdict) {
    switch (verdict) {
        case FitVerdict::Fits:
            return "fits";
        case FitVerdict::Exceeds:
            return "exceeds";
        case FitVerdict::Unset:
            break;
    }
    return "unset";
}

// Any source other than the two named ones becomes JSON null, which the text output takes as
// "print no source".
Json sourceJson(FieldSource source) {
    return source == FieldSource::Own      ? Json("own")
           : source == FieldSource::SameAs ? Json("same_as")
                                           : Json();
}

// A number as the other commands print one: "inf" for infinity.
Json numberJson(double value) {
    // JSON has no infinity and the library would write null for it, which in this output means
    // unset.
    return std::isinf(value) ? Json("inf") : Json(value);
}

// Formats with at most the given number of significant digits and without trailing zeros,
// regardless of locale: 45 at precision 4 gives "45". The buffer is ample for the precisions used
// here, 4 and 15; a failed conversion yields "?".
std::string shortest(double value, int precision) {
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    return error == std::errc{} ? std::string(buffer, end) : std::string("?");
}

// A quantity with an SI prefix and its unit, to four significant digits:
// "45 W", "500 mA", "1.25 kW", "20 MHz".
std::string quantityText(double value, LoadQuantity quantity) {
    // Indexed by the numeric value of LoadQuantity, so the order must follow that enumeration, and
    // a new quantity needs its unit here.
    static constexpr const char* kUnits[] = {"V", "A", "W", "Hz", "ohms"};
    const char* unit = kUnits[static_cast<int>(quantity)];
    // The record holds bandwidth in MHz.
    if (quantity == LoadQuantity::Frequency) value *= 1e6;
    // Handled before the prefixes, because infinity would pass the first comparison and print as
    // "inf TW".
    if (std::isinf(value)) return "inf " + std::string(unit);
    // Ordered from the largest scale to the smallest, since the search below takes the first one
    // that the value reaches.
    static constexpr struct {
        double scale;
        const char* prefix;
    } kPrefixes[] = {{1e12, "T"}, {1e9, "G"},  {1e6, "M"},  {1e3, "k"},  {1, ""},
                     {1e-3, "m"}, {1e-6, "u"}, {1e-9, "n"}, {1e-12, "p"}};
    const char* prefix = "";
    double scaled = value;
    // Zero reaches no scale and would fall through to the smallest prefix, so it keeps an empty
    // one.
    if (value != 0) {
        for (const auto& p : kPrefixes) {
            // The factor moves up values that would round to 1000 at four digits: 999.96 W prints
            // as "1 kW", not "1000 W", while 999.4 W stays as it is. The last scale accepts
            // whatever is left, so tiny values still get a prefix.
            if (std::abs(value) >= p.scale * 0.9995 || p.scale == 1e-12) {
                scaled = value / p.scale;
                prefix = p.prefix;
                break;
            }
        }
    }
    return shortest(scaled, 4) + " " + prefix + unit;
}

// The headroom is the load's share of the limit, so above 1 means exceeded. It is rounded to one
// decimal of a percent: 200 W of 60 W is 3.3333, which times 1000 rounds to 3333 and prints as
// "333.3 %". Fifteen digits keep large shares whole and hide binary rounding noise.
std::string percentText(double headroom) {
    if (std::isinf(headroom)) return "inf %";
    return shortest(std::round(headroom * 1000) / 10, 15) + " %";
}

// "carry power 45 W of 60 W (75 %)"; the impedance against its match.
std::string measureText(const LimitCheck& check) {
    const LoadQuantity quantity = check.limit->quantity;
    // Without a rating there is no limit or share to print, so the text stops at the load's own
    // value.
    if (check.verdict == FitVerdict::Unset) {
        return quantityText(check.value, quantity) + ", rating unset";
    }
    // Impedance has to lie near the rating on either side, not below it, so "of" would mislead;
    // the wording names the tolerance instead.
    if (quantity == LoadQuantity::Impedance) {
        return quantityText(check.value, quantity) + " matching " +
               quantityText(check.limitValue, quantity) + " within " +
               shortest(kImpedanceTolerance * 100, 15) + " % (" + percentText(check.headroom) + ")";
    }
    return quantityText(check.value, quantity) + " of " + quantityText(check.limitValue, quantity) +
           " (" + percentText(check.headroom) + ")";
}

std::string overText(const LimitCheck& check) {
    return quantityText(check.over, check.limit->quantity);
}

// What the card's line says after its verdict.
std::string decisiveText(const FitResult& result) {
    // The index must be valid, so checkFit has to deliver at least one check. It points to the
    // limit with the least headroom when the card fits and to the first one exceeded when it does
    // not.
    const LimitCheck& check = result.checks[result.decisive];
    switch (result.verdict) {
        case FitVerdict::Fits:
            return std::string(check.limit->name) + " " + measureText(check);
        case FitVerdict::Exceeds:
            return std::string(check.limit->name) + " " + measureText(check) + ", over by " +
                   overText(check);
        case FitVerdict::Unset:
            break;
    }
    // A card that cannot be judged is described by all its unset fields, not just the decisive
    // one, so that the user sees at once what is missing, for example "max_switching_dc_current,
    // max_carry_dc_power unset".
    std::string unset;
    for (const LimitCheck& c : result.checks) {
        if (c.verdict != FitVerdict::Unset) continue;
        if (!unset.empty()) unset += ", ";
        unset += c.field->profileKey;
    }
    return unset + " unset";
}

// Keeps the same keys for each limit. The load's value is known even when the rating is not;
// rating, limit, headroom and over are then null, so that no number suggests a judgement.
Json limitJson(const LimitCheck& check) {
    const bool set = check.verdict != FitVerdict::Unset;
    Json object;
    object["name"] = check.limit->name;
    object["field"] = check.field->profileKey;
    object["source"] = sourceJson(check.source);
    object["value"] = numberJson(check.value);
    // The rating is the card's own figure and the limit below is what the load was held against:
    // with --derate 0.8 a 60 W rating gives a limit of 48 W.
    object["rating"] = set ? numberJson(check.rating) : Json();
    object["limit"] = set ? numberJson(check.limitValue) : Json();
    object["headroom"] = set ? numberJson(check.headroom) : Json();
    object["over"] = set ? numberJson(check.over) : Json();
    object["verdict"] = verdictName(check.verdict);
    return object;
}

// Gives one cell of the flat output, taken from the decisive check. The order of the tests
// matters: the columns that exist without a rating come before the test for an unset one.
Json fitColumnJson(const std::string& column, const std::string& name, const FitResult& result) {
    const LimitCheck& check = result.checks[result.decisive];
    const bool set = check.verdict != FitVerdict::Unset;
    if (column == "card") return displayText(name);
    if (column == "verdict") return verdictName(result.verdict);
    if (column == "binding") return check.limit->name;
    if (column == "field") return check.field->profileKey;
    if (column == "source") return sourceJson(check.source);
    if (column == "value") return numberJson(check.value);
    // An empty initializer makes JSON null, the same mark for unset that limitJson uses.
    if (!set) return {};
    if (column == "limit") return numberJson(check.limitValue);
    if (column == "headroom") return numberJson(check.headroom);
    // Reached for "over", and for any name without a test above, so a new entry in kFitColumns
    // needs its own branch here.
    return numberJson(check.over);
}

// The nested form used when no fields are chosen: a summary of the decisive check, followed by all
// checks in the order checkFit gives them.
Json cardFitJson(const std::string& name, const FitResult& result) {
    const LimitCheck& check = result.checks[result.decisive];
    Json object;
    object["card"] = displayText(name);
    object["verdict"] = verdictName(result.verdict);
    object["binding"] = check.limit->name;
    object["headroom"] = check.verdict == FitVerdict::Unset ? Json() : numberJson(check.headroom);
    Json limits = Json::array();
    for (const LimitCheck& c : result.checks) limits.push_back(limitJson(c));
    object["limits"] = limits;
    return object;
}

// The candidates for the spelling hint. They have to cover both kinds of name that fitColumns
// accepts, or a near miss would get no suggestion or a poor one.
std::vector<std::string> fitFieldNames() {
    std::vector<std::string> names(std::begin(kFitColumns), std::end(kFitColumns));
    for (const CardField& field : kCardFields) names.emplace_back(field.profileKey);
    return names;
}

// Turns the --fields text into columns, in the order given and with repeats kept. An empty text
// selects the default columns.
std::vector<FitColumn> fitColumns(const std::string& fields) {
    std::vector<FitColumn> columns;
    if (fields.empty()) {
        for (int i = 0; i < kDefaultFitColumns; ++i) columns.push_back({kFitColumns[i]});
        return columns;
    }
    std::size_t start = 0;
    // The comparison includes the end of the text so that a trailing comma yields an empty last
    // name, which is looked up like any other. For "card,over" the names start at 0 and 5; start
    // then becomes 10, past the length of 9, and the loop ends. Blanks around a name are not
    // trimmed.
    while (start <= fields.size()) {
        const std::size_t comma = std::min(fields.find(',', start), fields.size());
        const std::string name = fields.substr(start, comma - start);
        start = comma + 1;
        // The columns of fit are tried first, so a name that is also a record field would mean the
        // fit column.
        if (std::find(std::begin(kFitColumns), std::end(kFitColumns), name) !=
            std::end(kFitColumns)) {
            columns.push_back({name});
        } else if (const CardField* field = findCardField(name)) {
            columns.push_back({name, field});
        } else {
            usageError("fit", "unknown field '" + name + "'" +
                                  didYouMean(nearestName(name, fitFieldNames())));
        }
    }
    return columns;
}

// Reads one option of the load: a usage error names the option, the text and
// the nearest text that would read.
double loadValue(LoadOption option, const std::string& name, const std::string& text) {
    // Either a value comes back or the command ends in a usage error, so usageError must not
    // return. An empty nearest text means that there is nothing to suggest.
    const LoadValue read = readLoadValue(option, text);
    if (read.value) return *read.value;
    usageError("fit",
               "bad " + name + " \"" + text + "\": " + read.error +
                   didYouMean(read.nearest.empty() ? std::nullopt : std::optional(read.nearest)));
}

// Builds the load from the typed options. Contradicting flags are refused before any number is
// read, and the first bad number ends the command.
Load loadOf(const FitOptions& options) {
    if (options.ac && options.dc) usageError("fit", "--ac and --dc contradict each other");
    if (options.hot && options.cold) usageError("fit", "--hot and --cold contradict each other");
    Load load;
    load.voltage = loadValue(LoadOption::Voltage, "--voltage", options.voltage);
    load.current = loadValue(LoadOption::Current, "--current", options.current);
    load.ac = options.ac;
    // Hot is the default and the stricter case, since it adds the switching ratings to the carry
    // ratings; just --cold turns it off.
    load.hot = !options.cold;
    // Asks whether the option was given instead of whether its text is empty, so that --frequency
    // "" reaches loadValue and is reported. When left out, the frequency stays unset and is
    // printed as null.
    if (options.frequencyOption->count() > 0) {
        load.frequency = loadValue(LoadOption::Frequency, "--frequency", options.frequency);
    }
    if (options.impedanceOption->count() > 0) {
        load.impedance = loadValue(LoadOption::Impedance, "--impedance", options.impedance);
    }
    // When left out, the derating that Load starts with remains in force.
    if (options.derateOption->count() > 0) {
        load.derate = loadValue(LoadOption::Derate, "--derate", options.derate);
    }
    return load;
}

// Repeats the load as it was understood, defaults included, so that a reader of the JSON can tell
// what the cards were measured against. The power is derived: 45 V and 1 A give 45.
Json loadJson(const Load& load) {
    Json object;
    object["voltage"] = load.voltage;
    object["current"] = load.current;
    object["power"] = load.power();
    object["kind"] = load.ac ? "ac" : "dc";
    object["switching"] = load.hot ? "hot" : "cold";
    object["frequency"] = load.frequency ? Json(*load.frequency) : Json();
    object["impedance"] = load.impedance ? Json(*load.impedance) : Json();
    object["derate"] = load.derate;
    return object;
}

// Holds its own copies of name and record, because the list output sorts and prints the cards
// after the walk that supplied them has ended.
struct CardFit {
    std::string name;
    CCardRecord record;
    FitResult result;
};

// Writes cards in one format with one set of columns, both fixed for the run. It does not frame a
// JSON document: for Format::Json the callers wrap the text of jsonObject in a JsonArrayWriter,
// and the remaining formats go through header and print.
class FitPrinter {
public:
    FitPrinter(Format format, std::vector<FitColumn> columns, bool fieldsChosen)
        : m_format(format), m_columns(std::move(columns)), m_fieldsChosen(fieldsChosen) {}

    // Does nothing outside TSV and CSV, so callers need not test the format. An empty line can
    // mark the first column here because column names are not empty.
    void header() const {
        if (m_format != Format::Tsv && m_format != Format::Csv) return;
        std::string line;
        for (const FitColumn& column : m_columns) {
            if (!line.empty()) line.push_back(separator());
            line += column.name;
        }
        out().line(line);
    }

    std::string jsonObject(const CardFit& card) const {
        if (!m_fieldsChosen) return dumpJson(cardFitJson(card.name, card.result), -1);
        Json object;
        // The chosen names become the keys of a flat object, so a name given twice appears once,
        // whereas TSV and CSV print it twice.
        for (const FitColumn& column : m_columns) object[column.name] = cell(card, column);
        return dumpJson(object, -1);
    }

    // The everyLimit flag matters for plain text without chosen fields; JSON lists the limits
    // anyway, and the tabular forms have one line per card.
    void print(const CardFit& card, bool everyLimit) const {
        switch (m_format) {
            case Format::Text:
                if (m_fieldsChosen) {
                    // As find prints chosen fields: the value alone, or FIELD<TAB>VALUE lines.
                    for (const FitColumn& column : m_columns) {
                        const std::string value = formatCell(Format::Tsv, cell(card, column));
                        out().line(m_columns.size() == 1 ? value : column.name + "\t" + value);
                    }
                    return;
                }
                out().line(displayText(card.name) + "\t" + verdictName(card.result.verdict) + "\t" +
                           decisiveText(card.result));
                if (!everyLimit) return;
                for (const LimitCheck& check : card.result.checks) {
                    std::string verdict = verdictName(check.verdict);
                    // Adds the excess to the word, as in "exceeds by 140 W", so each line can be
                    // read without the card's own line.
                    if (check.verdict == FitVerdict::Exceeds) verdict += " by " + overText(check);
                    const Json source = sourceJson(check.source);
                    out().line(std::string(check.limit->name) + "\t" + measureText(check) + "\t" +
                               verdict + "\t" + std::string(check.field->profileKey) +
                               (source.is_null() ? "" : ", " + source.get<std::string>()));
                }
                return;
            case Format::Json:
            case Format::Jsonl:
                out().line(jsonObject(card));
                return;
            case Format::Tsv:
            case Format::Csv: {
                std::string line;
                // A flag, not a test for an empty line as in header: when the first cell is empty
                // its separator must still be written, or the later cells would shift one column
                // to the left.
                bool first = true;
                for (const FitColumn& column : m_columns) {
                    if (!first) line.push_back(separator());
                    first = false;
                    line += formatCell(m_format, cell(card, column));
                }
                out().line(line);
                return;
            }
        }
    }

private:
    char separator() const { return m_format == Format::Tsv ? '\t' : ','; }

    // A set pointer means a field of the merged record, a null one means a figure of the fit;
    // fitColumns decides which when it reads the names.
    Json cell(const CardFit& card, const FitColumn& column) const {
        if (column.field) return fieldJson(*column.field, card.record);
        return fitColumnJson(column.name, card.name, card.result);
    }

    Format m_format;
    std::vector<FitColumn> m_columns;
    bool m_fieldsChosen;
};

// No card listed: a typo in --db must not pass for "nothing fits".
void requireCardsOrDatabase(bool anyListed, const Database& database) {
    // The extra look at the file is made just when the walk has listed nothing. The operation is
    // declared after the store it refers to, so it ends first.
    if (anyListed) return;
    ProfileStore profile;
    const ProfileStore::Operation operation(profile);
    requireCardDatabase(profile, database);
}

// Leaves the "cards" array and the outer object open. Each JsonArrayWriter that gets this opening
// must be given "]}" as its closing text, or the document would not be valid JSON.
std::string documentOpening(const Database& database, const Load& load) {
    return jsonObjectOpening("file", dumpJson(Json(displayText(database.shown)), -1)) +
           ",\"load\":" + dumpJson(loadJson(load), -1) + ",\"cards\":[";
}

// --card NAME: the one card, every limit listed.
void fitOneCard(const FitOptions& options, const Load& load, const FitPrinter& printer,
                Format format) {
    // Unlike the walk over the whole list, this path needs the card index, both to find the name
    // and to suggest a near one.
    CardListOwner owner;
    const Database database = databaseFromOption(options.db);
    {
        const ProfileStore::Operation operation(owner.profile);
        // Comes before the index is loaded, so that a wrong file is reported as such and not as a
        // missing card.
        requireCardDatabase(owner.profile, database);
        LoadCardIndex(owner, database.path);
    }
    const int position = findCard(owner.cardList, options.card);
    // From here on the list's spelling of the name is used; when the card is not listed, the typed
    // one is.
    const std::string name = position >= 0 ? owner.cardList.at(position).name : options.card;
    // A card that is missing from the list but has a section of its own is still checked. The
    // command gives up just when both are absent.
    if (position < 0 && !owner.profile.document(database.path)->findSection(name)) {
        throw Failure(kExitNotFound, database.shown + ": no card " + displayText(name) +
                                         nearestCardHint(owner.cardList, options.card));
    }
    CardFit card{name, {}, {}};
    FieldSources sources{};
    // Fills the record and notes for each field whether the value is the card's own or taken over
    // by same-as. checkFit needs these sources to report them with each limit.
    LoadMergedCard(owner.profile, database.path, name, card.record, &sources);
    card.result = checkFit(load, card.record, sources);
    if (format == Format::Json) {
        JsonArrayWriter cards(documentOpening(database, load), "]}");
        cards.add(printer.jsonObject(card));
        cards.finish();
    } else {
        printer.header();
        printer.print(card, true);
    }
    // An unset verdict counts as not fitting here too: a card that cannot be judged must not let a
    // script go on.
    if (card.result.verdict != FitVerdict::Fits) throw Failure(kExitNotFound, "");
}

void runFit(const FitOptions& options) {
    const Format format = options.output.chosen("fit");
    const bool fieldsChosen = !options.output.fields.empty();
    // Columns and load are read before the database is looked up, so mistakes on the command line
    // are reported first.
    const FitPrinter printer(format, fitColumns(options.output.fields), fieldsChosen);
    const Load load = loadOf(options);
    // Tests for the option, not for its text: --card "" is treated as a name to look up and does
    // not fall back to checking the whole list.
    if (options.cardOption->count() > 0) {
        fitOneCard(options, load, printer, format);
        return;
    }
    const Database database = databaseFromOption(options.db);
    requireReadable(database);

    bool anyListed = false;
    // Counts the cards that fit, not those printed, so --all changes the output but not the exit
    // status.
    std::size_t fitting = 0;
    const auto shown = [&options](const FitResult& result) {
        return options.all || result.verdict == FitVerdict::Fits;
    };
    if (format == Format::Jsonl) {
        // Streamed as the walk reads them: memory stays flat for any number.
        forEachMergedCard(database.path, [&](const MergedCard& merged, int) {
            anyListed = true;
            const CardFit card{merged.name, merged.record,
                               checkFit(load, merged.record, merged.sources)};
            // Adds 1 for a fitting card and 0 otherwise, before the filter decides whether to
            // print it.
            fitting += card.result.verdict == FitVerdict::Fits;
            if (shown(card.result)) printer.print(card, false);
        });
        requireCardsOrDatabase(anyListed, database);
    } else {
        // The walk comes in file order; the cards print in list order.
        std::vector<std::pair<int, CardFit>> cards;
        forEachMergedCard(database.path, [&](const MergedCard& merged, int position) {
            anyListed = true;
            FitResult result = checkFit(load, merged.record, merged.sources);
            fitting += result.verdict == FitVerdict::Fits;
            // Leaves before the name and record are copied, so cards that are not shown take up no
            // memory.
            if (!shown(result)) return;
            cards.emplace_back(position, CardFit{merged.name, merged.record, std::move(result)});
        });
        requireCardsOrDatabase(anyListed, database);
        // Compares positions alone; the default comparison of pairs would also need an ordering
        // for CardFit.
        std::sort(cards.begin(), cards.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        if (format == Format::Json) {
            JsonArrayWriter array(documentOpening(database, load), "]}");
            for (const auto& [position, card] : cards) array.add(printer.jsonObject(card));
            array.finish();
        } else {
            printer.header();
            for (const auto& [position, card] : cards) printer.print(card, false);
        }
    }
    // When --all has printed cards but none of them fits, the status still says so, without a
    // message of its own.
    if (fitting == 0) throw Failure(kExitNotFound, "");
}

}  // namespace

void addFitCommand(CLI::App& app) {
    auto options = std::make_shared<FitOptions>();
    auto* fit = app.add_subcommand(
        "fit", "Print the cards that can switch a load, each with the limit that binds.");
    fit->add_option("--voltage", options->voltage, "The load's voltage, e.g. 48V, 2kV")
        ->type_name("V")
        ->required();
    fit->add_option("--current", options->current, "The load's current, e.g. 500mA, 1.5A")
        ->type_name("A")
        ->required();
    // The parser accepts --ac together with --dc, and --hot with --cold; loadOf refuses these
    // pairs after parsing.
    fit->add_flag("--ac", options->ac, "An AC load (V and A as RMS values)");
    fit->add_flag("--dc", options->dc, "A DC load (the default)");
    fit->add_flag("--hot", options->hot, "Switched under load (the default)");
    fit->add_flag("--cold", options->cold, "Switched without current, then carried");
    // The returned pointer is kept so that loadOf can tell an option left out from one given an
    // empty text. It stays valid because the subcommand owns both the option and the callback that
    // reads it.
    options->frequencyOption = fit->add_option("--frequency", options->frequency,
                                               "Checked against the bandwidth, e.g. 10MHz")
                                   ->type_name("F");
    options->impedanceOption =
        fit->add_option("--impedance", options->impedance,
                        "Matched with the characteristic impedance within 5 %, e.g. 50ohm")
            ->type_name("Z");
    options->derateOption =
        fit->add_option("--derate", options->derate, "Every limit times K, 0 < K <= 1, e.g. 0.8")
            ->type_name("K");
    fit->add_flag("--all", options->all, "Also the cards that do not fit or cannot be judged");
    options->cardOption =
        fit->add_option("--card", options->card, "Check this card alone, listing every limit")
            ->type_name("NAME");
    fit->add_option("--db", options->db, "Card database (default: the located one)")
        ->type_name("FILE");
    addOutputOptions(*fit, options->output, true);
    fit->footer(std::string(kFitHelp) +
                commandFooter("0 when a card fits (with --card: when it fits), 1 when none does",
                              "  quillmar-cli fit --voltage 100V --current 2A\n"
                              "  quillmar-cli fit --voltage 230V --current 500mA --ac --all\n"
                              "  quillmar-cli fit --voltage 5V --current 10mA --frequency 100MHz "
                              "--impedance 50ohm\n"
                              "  quillmar-cli fit --voltage 48V --current 1A --derate 0.8 --card "
                              "40-110-021\n"
                              "  quillmar-cli fit --voltage 24V --current 1A --cold --format csv "
                              "--fields card,binding,headroom\n"));
    // Runs once the options have been parsed, when the counts that loadOf and runFit ask for are
    // final. The captured pointer keeps the option values alive until then.
    fit->callback([options] { runFit(*options); });
}

}  // namespace quillmar::cli
