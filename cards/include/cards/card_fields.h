// The nineteen fields of a card record, described once: their profile keys,
// CSV columns, kinds and members. The reader, the writers, the table, the CLI
// and the database check all walk this table.
#pragma once

#include <array>
#include <cstddef>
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

struct CardField {
    std::string_view profileKey;  // key in a card's database section; views a literal,
                                  // so data() is the C string the profile service takes
    std::string_view csvColumn;   // column of the card table
    FieldKind kind;
    ProfileUnit unit;
    // The member holding the value; only the one of `kind` is set.
    std::string CCardRecord::*text;
    double CCardRecord::*number;
    int CCardRecord::*integer;
};

// The nineteen fields in record order (same_as ... disable_check).
extern const std::array<CardField, 19> kCardFields;

// The order the database reader reads them in (the profile layout's table).
extern const std::array<const CardField*, 19> kProfileReadOrder;

// Database value -> record value (Hz -> MHz, s -> ms), and back.
double toRecordUnits(const CardField& field, double stored);
double toProfileUnits(const CardField& field, double held);

// The field stored under `profileKey` (exact spelling), or null.
const CardField* findCardField(std::string_view profileKey);

}  // namespace quillmar
