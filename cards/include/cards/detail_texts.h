// The texts the details view shows for a merged card record, shared by the
// dialog and the command-line tool. Which control shows a field, and under
// which label, is the dialog template's business (resources/detail_edits.h).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cards/card_record.h"

namespace quillmar {

// The fields of the details view, in the order the view writes them.
enum class DetailField {
    CardNumber,
    SameAs,
    Bandwidth,
    Impedance,
    AcVoltage,
    DcVoltage,
    AcCarryCurrent,
    DcCarryCurrent,
    AcSwitchCurrent,
    DcSwitchCurrent,
    AcCarryPower,
    DcCarryPower,
    AcSwitchPower,
    DcSwitchPower,
    SettlingTime,
    Changeover,
    WireMode,
    Configurable,
    OverrideCheck,
    Configuration,
};
inline constexpr std::size_t kDetailFieldCount =
    static_cast<std::size_t>(DetailField::Configuration) + 1;

struct DetailTexts {
    std::array<std::string, kDetailFieldCount> fields;  // by DetailField
    std::string changeoverButton;                       // the changeover state button
    std::string configurableButton;                     // the configurable state button

    const std::string& operator[](DetailField field) const {
        return fields[static_cast<std::size_t>(field)];
    }
};

// The texts of the two state buttons for a state: -1 takes the same-as
// card's, 0 is off, any other value on.
std::string changeoverButtonText(int state);
std::string configurableButtonText(int state);

// A yes/no field's text: empty for -1, "NO" for 0, "YES" for 1, and any
// other value as its number.
std::string yesNoText(int state);

// Formats every detail field of `record` for card `cardName`.
DetailTexts formatDetailTexts(std::string_view cardName, const CCardRecord& record);

// The record field a detail shows, as its index in record order (kCardFields,
// FieldSources); none for the card number, which is the selected entry itself.
std::optional<std::size_t> recordFieldOf(DetailField field);

}  // namespace quillmar
