// The twenty detail edits of the main dialog and the field of the details view
// each shows. Their labels are the template's own rows (labelOf), so the
// dialog and quillmar-cli show name a field alike. Qt-free.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

#include "cards/detail_texts.h"
#include "resources/templates.h"

namespace quillmar::res {

struct DetailEditSpec {
    int id;
    DetailField field;
};

// In tab order.
inline constexpr DetailEditSpec kDetailEdits[] = {
    {kCardNumberEdit, DetailField::CardNumber},
    {kSameAsEdit, DetailField::SameAs},
    {kBandwidthEdit, DetailField::Bandwidth},
    {kDcVoltageEdit, DetailField::DcVoltage},
    {kAcVoltageEdit, DetailField::AcVoltage},
    {kDcCarryCurrentEdit, DetailField::DcCarryCurrent},
    {kAcCarryCurrentEdit, DetailField::AcCarryCurrent},
    {kDcSwitchCurrentEdit, DetailField::DcSwitchCurrent},
    {kAcSwitchCurrentEdit, DetailField::AcSwitchCurrent},
    {kDcCarryPowerEdit, DetailField::DcCarryPower},
    {kAcCarryPowerEdit, DetailField::AcCarryPower},
    {kDcSwitchPowerEdit, DetailField::DcSwitchPower},
    {kAcSwitchPowerEdit, DetailField::AcSwitchPower},
    {kImpedanceEdit, DetailField::Impedance},
    {kSettlingTimeEdit, DetailField::SettlingTime},
    {kWireModeEdit, DetailField::WireMode},
    {kConfigurationEdit, DetailField::Configuration},
    {kChangeoverEdit, DetailField::Changeover},
    {kConfigurableEdit, DetailField::Configurable},
    {kOverrideCheckEdit, DetailField::OverrideCheck},
};

// The label of the main dialog's control `id`: the text row the template
// places right before it. Empty when there is none.
constexpr std::string_view labelOf(int id) {
    const ControlSpec* previous = nullptr;
    for (const ControlSpec& row : kMainDialogControls) {
        if (row.id == id) {
            return previous && previous->kind == Kind::Text && previous->id == kStatic
                       ? previous->text
                       : std::string_view();
        }
        previous = &row;
    }
    return {};
}

// Each field has one edit, and each edit a label.
constexpr bool everyFieldHasOneLabelledEdit() {
    for (std::size_t i = 0; i < kDetailFieldCount; ++i) {
        int edits = 0;
        for (const DetailEditSpec& edit : kDetailEdits) {
            if (edit.field != static_cast<DetailField>(i)) continue;
            if (labelOf(edit.id).empty()) return false;
            ++edits;
        }
        if (edits != 1) return false;
    }
    return true;
}
static_assert(std::size(kDetailEdits) == kDetailFieldCount && everyFieldHasOneLabelledEdit());

}  // namespace quillmar::res
