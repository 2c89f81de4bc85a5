#include "cards/card_fields.h"

namespace quillmar {

const std::array<CardField, 19> kCardFields = {{
    {"same_as", "SameAs", FieldKind::Text, ProfileUnit::AsStored, &CCardRecord::sameAs, nullptr,
     nullptr},
    {"bandwidth", "BandW", FieldKind::Number, ProfileUnit::HzToMHz, nullptr,
     &CCardRecord::bandwidth, nullptr},
    {"characteristic_impedance", "Zimp", FieldKind::Number, ProfileUnit::AsStored, nullptr,
     &CCardRecord::characteristicImpedance, nullptr},
    {"max_ac_voltage", "Vac", FieldKind::Number, ProfileUnit::AsStored, nullptr,
     &CCardRecord::maxAcVoltage, nullptr},
    {"max_dc_voltage", "Vdc", FieldKind::Number, ProfileUnit::AsStored, nullptr,
     &CCardRecord::maxDcVoltage, nullptr},
    {"max_carry_ac_current", "Icyac", FieldKind::Number, ProfileUnit::AsStored, nullptr,
     &CCardRecord::maxCarryAcCurrent, nullptr},
    {"max_carry_dc_current", "Icydc", FieldKind::Number, ProfileUnit::AsStored, nullptr,
     &CCardRecord::maxCarryDcCurrent, nullptr},
    {"max_switching_ac_current", "Iswac", FieldKind::Number, ProfileUnit::AsStored, nullptr,
     &CCardRecord::maxSwitchingAcCurrent, nullptr},
    {"max_switching_dc_current", "Iswdc", FieldKind::Number, ProfileUnit::AsStored, nullptr,
     &CCardRecord::maxSwitchingDcCurrent, nullptr},
    {"max_carry_ac_power", "Pcyac", FieldKind::Number, ProfileUnit::AsStored, nullptr,
     &CCardRecord::maxCarryAcPower, nullptr},
    {"max_carry_dc_power", "Pcydc", FieldKind::Number, ProfileUnit::AsStored, nullptr,
     &CCardRecord::maxCarryDcPower, nullptr},
    {"max_switching_ac_power", "Pswac", FieldKind::Number, ProfileUnit::AsStored, nullptr,
     &CCardRecord::maxSwitchingAcPower, nullptr},
    {"max_switching_dc_power", "Pswdc", FieldKind::Number, ProfileUnit::AsStored, nullptr,
     &CCardRecord::maxSwitchingDcPower, nullptr},
    {"settling_time", "Time", FieldKind::Number, ProfileUnit::SecondsToMs, nullptr,
     &CCardRecord::settlingTime, nullptr},
    {"changeover", "co", FieldKind::Integer, ProfileUnit::AsStored, nullptr, nullptr,
     &CCardRecord::changeover},
    {"wire_mode", "wires", FieldKind::Integer, ProfileUnit::AsStored, nullptr, nullptr,
     &CCardRecord::wireMode},
    {"config", "config", FieldKind::Text, ProfileUnit::AsStored, &CCardRecord::config, nullptr,
     nullptr},
    {"configurable", "configurable", FieldKind::Integer, ProfileUnit::AsStored, nullptr, nullptr,
     &CCardRecord::configurable},
    {"disable_check", "disable_check", FieldKind::Integer, ProfileUnit::AsStored, nullptr, nullptr,
     &CCardRecord::disableCheck},
}};

// The database layout lists wire_mode before changeover.
const std::array<const CardField*, 19> kProfileReadOrder = {
    &kCardFields[0],  &kCardFields[1],  &kCardFields[2],  &kCardFields[3],  &kCardFields[4],
    &kCardFields[5],  &kCardFields[6],  &kCardFields[7],  &kCardFields[8],  &kCardFields[9],
    &kCardFields[10], &kCardFields[11], &kCardFields[12], &kCardFields[13], &kCardFields[15],
    &kCardFields[14], &kCardFields[16], &kCardFields[17], &kCardFields[18]};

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

const CardField* findCardField(std::string_view profileKey) {
    for (const CardField& field : kCardFields) {
        if (field.profileKey == profileKey) return &field;
    }
    return nullptr;
}

}  // namespace quillmar
