// How list, show and find print cards: the chosen fields (--fields) in the
// chosen form (--format, --json), each record as it comes.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cards/card_database_reader.h"
#include "cards/card_fields.h"
#include "cards/card_record.h"

namespace CLI {
class App;
}

namespace quillmar::cli {

enum class Format { Text, Json, Jsonl, Tsv, Csv };

// The version of the JSON the tool prints; it grows when a field changes
// meaning, moves or goes away, not when one is added. 2: every document an
// object naming its file, show and find records inside "cards".
inline constexpr int kJsonSchemaVersion = 2;

struct OutputOptions {
    bool json = false;   // --json, the same as --format json
    std::string format;  // --format
    std::string fields;  // --fields, comma-separated

    // The form asked for: a Failure with status 2 for an unknown one.
    Format chosen(const std::string& command) const;
};

// Registers --json and --format (and --fields when `fields`).
void addOutputOptions(CLI::App& command, OutputOptions& options, bool fields);

// One field of a printed record: "card" or a record field.
struct Column {
    std::string name;
    const CardField* field = nullptr;  // null: the card name
};

// The columns --fields names (in its order), or `defaults` when it is empty
// ("all": every field). A Failure with status 2 names an unknown field and
// the nearest known one.
std::vector<Column> chosenColumns(const std::string& command, const std::string& fields,
                                  const std::vector<Column>& defaults);
std::vector<std::string> fieldNames();  // card and the nineteen keys
std::vector<Column> allColumns();       // card and the nineteen fields
std::vector<Column> cardNameColumn();   // card

// The text of the help that lists the fields, their JSON types and units.
extern const char* const kFieldsHelp;

// The opening of the document list, show and find print with --json,
// `{"schema_version": N, "file": FILE, "cards": [`, its records one per line
// (JsonArrayWriter), closed by kRecordsClosing.
std::string recordsOpening(const std::string& shownFile);
inline constexpr const char* kRecordsClosing = "]}";

// Writes records to stdout in one form: TSV and CSV with a header line,
// JSON Lines one object per line, Text as "FIELD<TAB>VALUE" lines (one
// column: the value alone). JSON is the caller's to open and close
// (recordsOpening): `jsonObject` gives the element.
//
// A JSON record is one shape wherever it is printed: the columns in their
// order, then "from" telling for each of them but the card where its value
// came from ("own", "same_as" or null); no "from" when the card alone is
// printed. show's record is the one with every column.
class RecordPrinter {
public:
    RecordPrinter(Format format, std::vector<Column> columns);

    void header();  // the header line of TSV and CSV; nothing for the others
    void print(const std::string& name, const CCardRecord& record, const FieldSources& sources);
    std::string jsonObject(const std::string& name, const CCardRecord& record,
                           const FieldSources& sources, int indent) const;

private:
    Format m_format;
    std::vector<Column> m_columns;
};

// `value` as a cell of a TSV or CSV line (null empty, a text as it is), or as
// JSON in any other form.
std::string formatCell(Format format, const nlohmann::ordered_json& value);

}  // namespace quillmar::cli
