// A card's merged record as JSON, the way show, find and diff print it: the
// record's units (MHz, ms), null for what is not set, "inf" for infinity.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "cards/card_database_reader.h"
#include "cards/card_fields.h"
#include "cards/card_record.h"

namespace quillmar::cli {

// The field's value, or null when it is unset (empty text, number below 0, -1);
// an infinite number is the text "inf", which JSON has no number for.
nlohmann::ordered_json fieldJson(const CardField& field, const CCardRecord& record);

// Where a value came from: "own", "same_as" or null (neither).
nlohmann::ordered_json sourceJson(FieldSource source);

// `value` as text: indented by `indent` (-1: on one line); bytes that are not
// UTF-8 become U+FFFD instead of failing.
std::string dumpJson(const nlohmann::ordered_json& value, int indent = 2);

}  // namespace quillmar::cli
