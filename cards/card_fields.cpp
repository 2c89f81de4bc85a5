/*
 * Describes each card field once, in kCardFields, and formats, converts and looks up values by
 * that description. An entry ties a profile key and a CSV column to a CCardRecord member, its
 * unit, its formats and its place when read and when written. Writing a value goes through
 * appendDatabaseValue, which leaves unset values out, converts numbers with toProfileUnits and
 * formats them with appendValue. The ordered views hold pointers into the table, built from the
 * positions at the first call.
 */
#include "cards/card_fields.h"

#include "platform/numbers.h"

namespace quillmar {

namespace {

using Kind = ValueFormat::Kind;
constexpr ValueFormat kText{Kind::Text};
constexpr ValueFormat kInteger{Kind::Integer};
constexpr ValueFormat kExponent{Kind::Exponent};
constexpr ValueFormat kRating{Kind::Fixed, 5, 2};

// A number stored as it is held.
constexpr CardField rating(std::string_view key, std::string_view column,
                           double CCardRecord::*member, int position) {
    // One position serves for reading and writing, so only a field with the same place in both can
    // be built here. writtenFrom plays no part for numbers, as appendDatabaseValue asks isPresent
    // instead.
    return {.profileKey = key,
            .csvColumn = column,
            .kind = FieldKind::Number,
            .unit = ProfileUnit::AsStored,
            .number = member,
            .readPosition = position,
            .writePosition = position,
            .writtenFrom = 0,
            .databaseFormat = kRating,
            .tableFormat = kRating};
}

}  // namespace

// The member pointer that is set must match the kind, because users pick the pointer by kind
// alone. Read positions must use each number from 0 to kCardFieldCount - 1 once, and so must write
// positions. The two orders part after position 13: wire_mode is read at 14 but written at 17. The
// order of the entries matters too: diffCardLists reports changes in it, and checkLimit uses an
// entry's index to find its source.
const std::array<CardField, kCardFieldCount> kCardFields = {{
    {.profileKey = "same_as",
     .csvColumn = "SameAs",
     .kind = FieldKind::Text,
     .unit = ProfileUnit::AsStored,
     .text = &CCardRecord::sameAs,
     .readPosition = 0,
     .writePosition = 0,
     .writtenFrom = 2,
     .databaseFormat = kText,
     .tableFormat = kText},
    {.profileKey = "bandwidth",
     .csvColumn = "BandW",
     .kind = FieldKind::Number,
     .unit = ProfileUnit::HzToMHz,
     .number = &CCardRecord::bandwidth,
     .readPosition = 1,
     .writePosition = 1,
     .writtenFrom = 0,
     .databaseFormat = kExponent,
     .tableFormat = kExponent},
    rating("characteristic_impedance", "Zimp", &CCardRecord::characteristicImpedance, 2),
    rating("max_ac_voltage", "Vac", &CCardRecord::maxAcVoltage, 3),
    rating("max_dc_voltage", "Vdc", &CCardRecord::maxDcVoltage, 4),
    rating("max_carry_ac_current", "Icyac", &CCardRecord::maxCarryAcCurrent, 5),
    rating("max_carry_dc_current", "Icydc", &CCardRecord::maxCarryDcCurrent, 6),
    rating("max_switching_ac_current", "Iswac", &CCardRecord::maxSwitchingAcCurrent, 7),
    rating("max_switching_dc_current", "Iswdc", &CCardRecord::maxSwitchingDcCurrent, 8),
    rating("max_carry_ac_power", "Pcyac", &CCardRecord::maxCarryAcPower, 9),
    rating("max_carry_dc_power", "Pcydc", &CCardRecord::maxCarryDcPower, 10),
    rating("max_switching_ac_power", "Pswac", &CCardRecord::maxSwitchingAcPower, 11),
    rating("max_switching_dc_power", "Pswdc", &CCardRecord::maxSwitchingDcPower, 12),
    {.profileKey = "settling_time",
     .csvColumn = "Time",
     .kind = FieldKind::Number,
     .unit = ProfileUnit::SecondsToMs,
     .number = &CCardRecord::settlingTime,
     .readPosition = 13,
     .writePosition = 13,
     .writtenFrom = 0,
     .databaseFormat = ValueFormat{Kind::Fixed, 5, 4},
     .tableFormat = ValueFormat{Kind::Fixed, 5, 1}},
    {.profileKey = "changeover",
     .csvColumn = "co",
     .kind = FieldKind::Integer,
     .unit = ProfileUnit::AsStored,
     .integer = &CCardRecord::changeover,
     .readPosition = 15,
     .writePosition = 14,
     .writtenFrom = 0,
     .databaseFormat = kInteger,
     .tableFormat = kInteger},
    {.profileKey = "wire_mode",
     .csvColumn = "wires",
     .kind = FieldKind::Integer,
     .unit = ProfileUnit::AsStored,
     .integer = &CCardRecord::wireMode,
     .readPosition = 14,
     .writePosition = 17,
     .writtenFrom = 1,
     .databaseFormat = kInteger,
     .tableFormat = kInteger},
    {.profileKey = "config",
     .csvColumn = "config",
     .kind = FieldKind::Text,
     .unit = ProfileUnit::AsStored,
     .text = &CCardRecord::config,
     .readPosition = 16,
     .writePosition = 18,
     .writtenFrom = 1,
     .databaseFormat = kText,
     .tableFormat = kText,
     .tablePrefix = "'"},
    {.profileKey = "configurable",
     .csvColumn = "configurable",
     .kind = FieldKind::Integer,
     .unit = ProfileUnit::AsStored,
     .integer = &CCardRecord::configurable,
     .readPosition = 17,
     .writePosition = 15,
     .writtenFrom = 1,
     .databaseFormat = kInteger,
     .tableFormat = kInteger},
    {.profileKey = "disable_check",
     .csvColumn = "disable_check",
     .kind = FieldKind::Integer,
     .unit = ProfileUnit::AsStored,
     .integer = &CCardRecord::disableCheck,
     .readPosition = 18,
     .writePosition = 16,
     .writtenFrom = 1,
     .databaseFormat = kInteger,
     .tableFormat = kInteger},
}};

namespace {

// Places each field at the index its position names, so no sorting is needed. A position used
// twice would leave another slot null, and one past the end would write outside the array.
std::array<const CardField*, kCardFieldCount> orderedBy(int CardField::*position) {
    std::array<const CardField*, kCardFieldCount> ordered{};
    for (const CardField& field : kCardFields) {
        ordered[static_cast<std::size_t>(field.*position)] = &field;
    }
    return ordered;
}

}  // namespace

const std::array<const CardField*, kCardFieldCount>& fieldsInReadOrder() {
    // Built once, on the first call, and shared by later callers.
    static const auto ordered = orderedBy(&CardField::readPosition);
    return ordered;
}

const std::array<const CardField*, kCardFieldCount>& fieldsInWriteOrder() {
    static const auto ordered = orderedBy(&CardField::writePosition);
    return ordered;
}

void appendValue(std::string& text, const ValueFormat& format, double value) {
    switch (format.kind) {
        case ValueFormat::Kind::Exponent:
            text += formatExponent(value);
            return;
        case ValueFormat::Kind::Fixed:
            // formatFixed takes over the values that appendEverydayFixed turns down by returning
            // false.
            if (!appendEverydayFixed(text, value, format.width, format.precision)) {
                text += formatFixed(value, format.width, format.precision);
            }
            return;
        case ValueFormat::Kind::Integer:
            // The cast drops any fraction, so 2.9 is written as 2; the value must fit a long long.
            text += formatInt(static_cast<long long>(value));
            return;
        case ValueFormat::Kind::Text:
            // A double has no text form to give, so nothing is appended.
            return;
    }
}

std::string formatValue(const ValueFormat& format, double value) {
    std::string text;
    appendValue(text, format, value);
    return text;
}

// Returns false and leaves the text as it was when the record's value counts as unset, so a caller
// can tell that from a value that was written.
bool appendDatabaseValue(std::string& text, const CardField& field, const CCardRecord& record) {
    switch (field.kind) {
        case FieldKind::Text: {
            const std::string& value = record.*field.text;
            // For a text writtenFrom is the least length: same_as has 2, so a single character is
            // not written.
            if (value.size() < static_cast<std::size_t>(field.writtenFrom)) return false;
            text += value;
            return true;
        }
        case FieldKind::Number: {
            const double value = record.*field.number;
            if (!isPresent(value)) return false;
            // The record's unit becomes the profile's before formatting: a settling time of 0.5 ms
            // goes out as 0.0005 s, which the four decimals of that field just hold.
            appendValue(text, field.databaseFormat, toProfileUnits(field, value));
            return true;
        }
        case FieldKind::Integer: {
            const int value = record.*field.integer;
            // For an integer writtenFrom is the least value: changeover is written from 0,
            // wire_mode only from 1.
            if (value < field.writtenFrom) return false;
            text += formatInt(value);
            return true;
        }
    }
    return false;
}

// The inverse of toProfileUnits: 2500000000 Hz becomes 2500 MHz and 0.0005 s becomes 0.5 ms. A
// unit added to one switch needs its opposite in the other, or values change on each round trip.
double toRecordUnits(const CardField& field, double stored) {
    switch (field.unit) {
        case ProfileUnit::HzToMHz:
            return stored / 1000000;
        case ProfileUnit::SecondsToMs:
            return stored * 1000;
        case ProfileUnit::AsStored:
            break;
    }
    return stored;
}

// Scales whatever it is given, without asking isPresent; appendDatabaseValue sorts out unset
// numbers before the call.
double toProfileUnits(const CardField& field, double held) {
    switch (field.unit) {
        case ProfileUnit::HzToMHz:
            return held * 1000000;
        case ProfileUnit::SecondsToMs:
            return held / 1000;
        case ProfileUnit::AsStored:
            break;
    }
    return held;
}

// Keys match exactly, letter case included, and an unknown key gives null. The pointer leads into
// kCardFields, so it stays valid and can be turned back into an index.
const CardField* findCardField(std::string_view profileKey) {
    for (const CardField& field : kCardFields) {
        if (field.profileKey == profileKey) return &field;
    }
    return nullptr;
}

}  // namespace quillmar
