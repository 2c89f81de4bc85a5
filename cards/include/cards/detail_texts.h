// The texts the details view shows for a merged card record, shared by the
// dialog and the command-line tool.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "cards/card_record.h"

namespace quillmar {

struct DetailText {
    int controlId;
    std::string text;
};

struct DetailTexts {
    std::array<DetailText, 20> fields;  // the detail edits, in the order the view writes them
    std::string changeoverButton;       // button 1000
    std::string configurableButton;     // button 1002
    // The text of edit `controlId`; throws std::out_of_range for another id.
    const std::string& text(int controlId) const;
};

// Formats every detail field of `record` for card `cardName`.
DetailTexts formatDetailTexts(std::string_view cardName, const CCardRecord& record);

// The detail edits in the dialog's tab order, with their labels.
struct DetailField {
    int controlId;
    std::string_view label;
    int fieldIndex;  // index into kCardFields; -1 for the card name
};
extern const std::array<DetailField, 20> kDetailFieldsInTabOrder;

}  // namespace quillmar
