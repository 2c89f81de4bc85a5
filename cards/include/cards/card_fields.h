// The nineteen fields of a card record, described once: their profile keys,
// CSV columns, kinds and members. The reader, the writers, the table, the CLI
// and the database check all walk this table.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "cards/card_record.h"

namespace quillmar {

// Database values, index names among them, are read into 100 characters:
// longer ones are cut to 99.
inline constexpr std::size_t kValueBufferSize = 100;
inline constexpr std::size_t kLongestReadValue = kValueBufferSize - 1;

enum class FieldKind { Text, Number, Integer };

// How a number is held in the database compared with the record.
enum class ProfileUnit { AsStored, HzToMHz, SecondsToMs };

// How a value is written as text: "%e" (six decimals, a three-digit
// exponent), "%<width>.<precision>f", "%d", or the text itself.
struct ValueFormat {
    enum class Kind { Text, Exponent, Fixed, Integer };
    Kind kind;
    int width = 0;
    int precision = 0;
};

struct CardField {
    std::string_view profileKey;  // key in a card's database section; views a literal,
                                  // so data() is the C string the profile service takes
    std::string_view csvColumn;   // column of the card table
    FieldKind kind;
    ProfileUnit unit;
    // The member holding the value; only the one of `kind` is set.
    std::string CCardRecord::*text = nullptr;
    double CCardRecord::*number = nullptr;
    int CCardRecord::*integer = nullptr;
    // Where the database reader and writer take the field up (0 first): the
    // database layout lists wire_mode before changeover, and the writer
    // writes the states before wire_mode and config last.
    int readPosition;
    int writePosition;
    // The writer leaves out a text shorter than this ("-", the table's empty
    // same-as, is never written) and an integer below it (changeover is
    // written from 0, the other states from 1); numbers are written when
    // present.
    int writtenFrom;
    ValueFormat databaseFormat;         // in database units
    ValueFormat tableFormat;            // in record units
    std::string_view tablePrefix = {};  // written before a table's text, dropped on reading
};

// How many fields a card record has.
inline constexpr std::size_t kCardFieldCount = 19;

// The fields in record order (same_as ... disable_check).
extern const std::array<CardField, kCardFieldCount> kCardFields;

// The fields in the order the database reader reads them and the writer
// writes them (from the rows' positions).
const std::array<const CardField*, kCardFieldCount>& fieldsInReadOrder();
const std::array<const CardField*, kCardFieldCount>& fieldsInWriteOrder();

// A field's value as text in the given format.
std::string formatValue(const ValueFormat& format, double value);
// The same appended to `text`.
void appendValue(std::string& text, const ValueFormat& format, double value);

// Appends the text a database holds for `field` of `record` to `text`, in
// database units; false, with nothing appended, when the writer leaves the
// field out (below `writtenFrom`, or a number not present).
bool appendDatabaseValue(std::string& text, const CardField& field, const CCardRecord& record);

// Database value -> record value (Hz -> MHz, s -> ms), and back.
double toRecordUnits(const CardField& field, double stored);
double toProfileUnits(const CardField& field, double held);

// The field stored under `profileKey` (exact spelling), or null.
const CardField* findCardField(std::string_view profileKey);

}  // namespace quillmar
