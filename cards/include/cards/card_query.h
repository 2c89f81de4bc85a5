// Conditions on a card's merged record, as `quillmar-cli find` takes them:
// "FIELD OP VALUE" written as one text, e.g. "max_dc_voltage>=100",
// "bandwidth>=1GHz", "config~mux", "card^=40-".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/card_fields.h"
#include "cards/card_record.h"

namespace quillmar {

enum class QueryOp {
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    Equal,
    NotEqual,
    Contains,
    StartsWith
};

struct CardCondition {
    std::string text;                  // as written, for messages
    const CardField* field = nullptr;  // null: the card name ("card")
    QueryOp op = QueryOp::Equal;
    double number = 0;  // numbers and states, in the record's units (MHz, ms)
    std::string value;  // texts and the name, exactly as written
};

// Parses one condition. FIELD is a key of the record as `show --json` names
// it, or "card"; blanks around it are ignored. OP is <, <=, >, >=, =, != for
// numbers and states, =, !=, ~, ^= for texts and the name. A number VALUE must
// read whole (blanks around it ignored); bandwidth takes Hz, kHz, MHz or GHz
// after it and settling time us, ms or s, letter case ignored. A text VALUE
// is taken exactly as written, blanks included.
// Returns nullopt with the reason in `error` (without the condition) when the
// field, the operator, the number or the unit is not one of those.
std::optional<CardCondition> parseCardCondition(std::string_view text, std::string* error);

// Whether the card named `name` with merged record `record` meets `condition`.
// An unset number or state (-1) meets no condition, except "STATE=-1" for an
// unset state. Numbers compare exactly with the value written, converted to
// the record's units. "=" and "!=" compare texts exactly; "~" tells whether the
// text contains the value and "^=" whether it begins with it, ASCII letter
// case ignored.
bool meetsCondition(const CardCondition& condition, std::string_view name,
                    const CCardRecord& record);

enum class NumberRead { Ok, NotANumber, OutOfRange };

// Reads `text` whole as a decimal number times 10^powerOfTen (a unit's
// prefix), moving the decimal exponent rather than multiplying, so that
// "2.5" GHz is the double nearest 2500 MHz. A "+" may lead; "inf" and "nan"
// are no number.
NumberRead readScaledNumber(std::string_view text, int powerOfTen, double& value);

// Whether every condition is met (true for none).
bool meetsAll(const std::vector<CardCondition>& conditions, std::string_view name,
              const CCardRecord& record);

}  // namespace quillmar
