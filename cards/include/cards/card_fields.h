// The nineteen fields of a card record, described once: their profile keys,
// CSV columns, kinds and members. The reader, the writers, the table, the CLI
// and the database check all walk this table.
#pragma once

#include <array>
#include <string_view>

#include "cards/card_record.h"

namespace quillmar {

enum class FieldKind { Text, Number, Integer };

struct CardField {
    std::string_view profileKey;  // key in a card's database section
    std::string_view csvColumn;   // column of the card table
    FieldKind kind;
    std::string* (*text)(CCardRecord&);
    double* (*number)(CCardRecord&);
    int* (*integer)(CCardRecord&);
};

// The nineteen fields in record order (same_as ... disable_check).
extern const std::array<CardField, 19> kCardFields;

// The order the database reader reads them in (the profile layout's table).
extern const std::array<const CardField*, 19> kProfileReadOrder;

}  // namespace quillmar
