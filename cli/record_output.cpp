/*
 * Turns card records into lines of text, TSV, CSV or JSON. The options registered on a command are
 * resolved after parsing into a format by chosen and into columns by chosenColumns, and both go to
 * a RecordPrinter. Each value is first made a JSON value by columnJson; the text forms then
 * flatten it with cellText and escape it for their own separator, while the JSON forms keep it as
 * it is. A column without a field stands for the card name throughout.
 */
#include "record_output.h"

#include <CLI/CLI.hpp>

#include "card_json.h"
#include "commands.h"
#include "failure.h"
#include "nearest.h"
#include "output.h"
#include "platform/text_encoding.h"

namespace quillmar::cli {
namespace {

struct FormatName {
    const char* name;
    Format format;
};

// The order settles ties in the suggestion for an unknown format: "xsv" is one edit from both
// "tsv" and "csv", and "tsv" is offered because it comes first.
constexpr FormatName kFormats[] = {{"text", Format::Text},
                                   {"json", Format::Json},
                                   {"jsonl", Format::Jsonl},
                                   {"tsv", Format::Tsv},
                                   {"csv", Format::Csv}};

// A JSON value as a table cell: null empty, a text as it is, a number as JSON writes it.
std::string cellText(const nlohmann::ordered_json& value) {
    if (value.is_null()) return {};
    // Text formats only: JSON keeps its own escapes.
    if (value.is_string()) return oneLine(value.get<std::string>());
    return dumpJson(value, -1);
}

// Replaces character for character, so a CR LF pair becomes two spaces. The text is taken by value
// because it is changed in place.
std::string tsvCell(std::string text) {
    // A TSV cell cannot hold a tab or a line end.
    for (char& c : text) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

// Quotes only a cell that holds a comma, a quote or a line end, and doubles the quotes inside: a"b
// becomes "a""b".
std::string csvCell(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted.push_back('"');
        quoted.push_back(c);
    }
    return quoted + "\"";
}

nlohmann::ordered_json columnJson(const Column& column, const std::string& name,
                                  const CCardRecord& record) {
    return column.field ? fieldJson(*column.field, record)
                        : nlohmann::ordered_json(displayText(name));
}

}  // namespace

// The candidates for the suggestion after an unknown field. The word "all" is not among them, so
// it is not suggested.
std::vector<std::string> fieldNames() {
    std::vector<std::string> names{"card"};
    for (const CardField& field : kCardFields) names.emplace_back(field.profileKey);
    return names;
}

// Written by hand, not built from kCardFields or kJsonSchemaVersion, so a change to either has to
// be repeated here. The extern declaration in the header gives this constant external linkage; a
// const at namespace scope would otherwise be local to this file.
const char* const kFieldsHelp = R"(
Fields (JSON name: type and unit; the merged values, same-as values taken over):
  card: text, the name as the index lists it    same_as: text
  bandwidth: number, MHz                          characteristic_impedance: number, ohms
  max_ac_voltage, max_dc_voltage: number, volts
  max_carry_ac_current, max_carry_dc_current,
  max_switching_ac_current, max_switching_dc_current: number, amperes
  max_carry_ac_power, max_carry_dc_power,
  max_switching_ac_power, max_switching_dc_power: number, watts
  settling_time: number, ms                       config: text
  changeover, disable_check: integer, 0 no, 1 yes
  wire_mode: integer, wires                       configurable: integer, 0 no, N type N
An unset value is null in JSON and an empty cell in TSV and CSV; an infinite
number is the text "inf". --json prints one document (schema_version 2);
--format jsonl one object per line as the records are read (record fields in
the order of the sections in the file), so memory stays flat however many.)";

// Without --format the --json flag decides. Names match in exact case, but the suggestion ignores
// case, so "JSON" is refused with a hint at "json". --json goes together with --format json only;
// jsonl counts as a contradiction too.
Format OutputOptions::chosen(const std::string& command) const {
    if (format.empty()) return json ? Format::Json : Format::Text;
    for (const FormatName& known : kFormats) {
        if (format == known.name) {
            if (json && known.format != Format::Json) {
                usageError(command, "--json and --format " + format + " contradict each other");
            }
            return known.format;
        }
    }
    std::vector<std::string> names;
    for (const FormatName& known : kFormats) names.emplace_back(known.name);
    usageError(command, "unknown format '" + format + "'" + didYouMean(nearestName(format, names)));
}

// CLI11 keeps references to the members of options and fills them while parsing, so options must
// outlive the parse. Without `fields`, options.fields stays empty and chosenColumns falls back to
// its defaults.
void addOutputOptions(CLI::App& command, OutputOptions& options, bool fields) {
    command.add_flag("--json", options.json, "Print JSON (the same as --format json)");
    command
        .add_option("--format", options.format,
                    fields ? "text (default), json, jsonl, tsv or csv" : "text (default) or json")
        ->type_name("FORM");
    if (fields) {
        command
            .add_option("--fields", options.fields,
                        "Comma-separated fields to print, e.g. card,bandwidth,config")
            ->type_name("A,B,...");
    }
}

std::vector<Column> allColumns() {
    std::vector<Column> columns{{"card", nullptr}};
    for (const CardField& field : kCardFields) {
        columns.push_back({std::string(field.profileKey), &field});
    }
    return columns;
}

std::vector<Column> cardNameColumn() {
    return {{"card", nullptr}};
}

// "all" counts only when it is the whole text; in a list it is looked up as a field name. A name
// given twice makes two columns: two cells in TSV and CSV, but one key in a JSON object.
std::vector<Column> chosenColumns(const std::string& command, const std::string& fields,
                                  const std::vector<Column>& defaults) {
    if (fields.empty()) return defaults;
    if (fields == "all") return allColumns();
    std::vector<Column> columns;
    std::size_t start = 0;
    // For "card,bandwidth" the comma is at 4, so start becomes 5; the next search finds none, the
    // name runs to 14, and start = 15 ends the loop. With <=, a trailing comma gives one more
    // round with an empty name instead of being ignored.
    while (start <= fields.size()) {
        const std::size_t comma = std::min(fields.find(',', start), fields.size());
        const std::string name = fields.substr(start, comma - start);
        start = comma + 1;
        if (name == "card") {
            columns.push_back({name, nullptr});
        } else if (const CardField* field = findCardField(name)) {
            columns.push_back({name, field});
        } else {
            usageError(command, "unknown field '" + name + "'" +
                                    didYouMean(nearestName(name, fieldNames())));
        }
    }
    return columns;
}

std::string recordsOpening(const std::string& shownFile) {
    return jsonObjectOpening("file", dumpJson(displayText(shownFile), -1)) + ",\"cards\":[";
}

RecordPrinter::RecordPrinter(Format format, std::vector<Column> columns)
    : m_format(format), m_columns(std::move(columns)) {}

void RecordPrinter::header() {
    if (m_format != Format::Tsv && m_format != Format::Csv) return;
    std::string line;
    for (const Column& column : m_columns) {
        // An empty line can mark the first column here because column names are not empty; print
        // needs a flag instead.
        if (!line.empty()) line.push_back(m_format == Format::Tsv ? '\t' : ',');
        line += column.name;
    }
    out().line(line);
}

std::string RecordPrinter::jsonObject(const std::string& name, const CCardRecord& record,
                                      const FieldSources& sources, int indent) const {
    // The ordered type keeps the columns as they were asked for; plain nlohmann::json would sort
    // the keys.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    nlohmann::ordered_json from = nlohmann::ordered_json::object();
    for (const Column& column : m_columns) {
        object[column.name] = columnJson(column, name, record);
        // The sources run parallel to kCardFields, so the distance from the start of that table is
        // the index. A column's field must therefore point into kCardFields itself, not at a copy
        // of an entry.
        if (column.field)
            from[column.name] = sourceJson(sources[column.field - kCardFields.data()]);
    }
    if (!from.empty()) object["from"] = std::move(from);
    return dumpJson(object, indent);
}

// Json and Jsonl give the same line here, with no comma between records. A caller building the
// "cards" array takes its elements from jsonObject instead.
void RecordPrinter::print(const std::string& name, const CCardRecord& record,
                          const FieldSources& sources) {
    switch (m_format) {
        case Format::Json:
        case Format::Jsonl:
            out().line(jsonObject(name, record, sources, -1));
            return;
        case Format::Text:
            // A single column has no separator to protect, so its value skips tsvCell and goes out
            // without its name.
            if (m_columns.size() == 1) {
                out().line(cellText(columnJson(m_columns.front(), name, record)));
                return;
            }
            for (const Column& column : m_columns) {
                out().line(column.name + "\t" +
                           tsvCell(cellText(columnJson(column, name, record))));
            }
            return;
        case Format::Tsv:
        case Format::Csv: {
            std::string line;
            // The first cell may be empty, so the line's emptiness cannot tell whether a separator
            // is due: an unset value followed by 5 must give an empty cell, a tab and 5, not 5
            // alone.
            bool first = true;
            for (const Column& column : m_columns) {
                if (!first) line.push_back(m_format == Format::Tsv ? '\t' : ',');
                first = false;
                const std::string cell = cellText(columnJson(column, name, record));
                line += m_format == Format::Tsv ? tsvCell(cell) : csvCell(cell);
            }
            out().line(line);
            return;
        }
    }
}

std::string formatCell(Format format, const nlohmann::ordered_json& value) {
    switch (format) {
        case Format::Tsv:
            return tsvCell(cellText(value));
        case Format::Csv:
            return csvCell(cellText(value));
        // Text lands here as well, so a null is written as JSON and not as an empty cell.
        default:
            return dumpJson(value, -1);
    }
}

}  // namespace quillmar::cli
