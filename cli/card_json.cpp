/*
 * Turns a record's fields and their sources into JSON values, null standing for unset, and writes
 * finished JSON out as text.
 */
#include "card_json.h"

#include <cmath>

#include "platform/text_encoding.h"

namespace quillmar::cli {

nlohmann::ordered_json fieldJson(const CardField& field, const CCardRecord& record) {
    switch (field.kind) {
        case FieldKind::Text: {
            const std::string& text = record.*field.text;
            return text.empty() ? nlohmann::ordered_json()
                                : nlohmann::ordered_json(displayText(text));
        }
        // Negative and NaN ratings give null; 0 counts as present and stays a number.
        case FieldKind::Number: {
            const double value = record.*field.number;
            if (!isPresent(value)) return {};
            // JSON has no infinity, and null already means unset.
            return std::isinf(value) ? nlohmann::ordered_json("inf")
                                     : nlohmann::ordered_json(value);
        }
        // Only -1 gives null: a changeover of 0 stays 0, and -2 would come out as -2.
        case FieldKind::Integer: {
            const int value = record.*field.integer;
            return value == -1 ? nlohmann::ordered_json() : nlohmann::ordered_json(value);
        }
    }
    return {};
}

nlohmann::ordered_json sourceJson(FieldSource source) {
    return source == FieldSource::Own      ? nlohmann::ordered_json("own")
           : source == FieldSource::SameAs ? nlohmann::ordered_json("same_as")
                                           : nlohmann::ordered_json();
}

// Invalid UTF-8 bytes become U+FFFD, where the default handler would throw; valid non-ASCII text
// stays unescaped. A negative indent puts everything on one line.
std::string dumpJson(const nlohmann::ordered_json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace quillmar::cli
