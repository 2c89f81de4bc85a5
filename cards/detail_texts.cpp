/*
 * Turns a card record into the strings of a details view and maps a shown field back to the record
 * field behind it. formatDetailTexts fills its texts by position, using the small helpers to pick
 * units, widths and words; unset values become empty strings. recordFieldOf keeps a key table in
 * the same DetailField order, so adding or moving a field means changing the enum, the text list
 * and the key table together.
 */
#include "cards/detail_texts.h"

#include <array>
#include <optional>
#include <string_view>

#include "cards/card_fields.h"

#include "platform/numbers.h"

namespace quillmar {
namespace {

std::string rating(double value, int width, int precision) {
    // Presence is tested before formatting, so an unset rating gives a truly empty text, not
    // padding or a number.
    return isPresent(value) ? formatFixed(value, width, precision) : std::string();
}

std::string bandwidthText(double megahertz) {
    if (!isPresent(megahertz)) return {};
    // The threshold applies to the stored value, before rounding.
    if (megahertz >= 1000) return formatFixed(megahertz / 1000, 3, 1) + " GHz";
    // Because the unrounded value was compared, 999.96 shows as "1000.0 MHz", while 1000 shows as
    // "1.0 GHz".
    return formatFixed(megahertz, 3, 1) + " MHz";
}

}  // namespace

// Any value other than -1, 0 and 1 is shown as its number rather than
// leaving the previous card's text in place.
std::string yesNoText(int value) {
    switch (value) {
        case -1:
            return {};
        case 0:
            return "NO";
        case 1:
            return "YES";
        default:
            return formatInt(value);
    }
}

// Only -1 and 0 are told apart from the rest: a value of 2 reads "changeover" here, while
// yesNoText shows it as "2".
std::string changeoverButtonText(int changeover) {
    switch (changeover) {
        case -1:
            return "changeover same_as";
        case 0:
            return "non-changeover";
        default:
            return "changeover";
    }
}

std::string configurableButtonText(int state) {
    switch (state) {
        case -1:
            return "configurable same_as";
        case 0:
            return "non-configurable";
        default:
            return "configurable";
    }
}

DetailTexts formatDetailTexts(std::string_view cardName, const CCardRecord& r) {
    // The number is kept here, unlike on the button: 2 gives "Type 2", where
    // configurableButtonText says just "configurable".
    const std::string configurable = r.configurable == -1  ? std::string()
                                     : r.configurable == 0 ? std::string("NO")
                                                           : "Type " + formatInt(r.configurable);
    // In DetailField order.
    return DetailTexts{
        {
            std::string(cardName),
            r.sameAs,
            bandwidthText(r.bandwidth),
            rating(r.characteristicImpedance, 5, 0),
            rating(r.maxAcVoltage, 5, 0),
            rating(r.maxDcVoltage, 5, 0),
            rating(r.maxCarryAcCurrent, 5, 2),
            rating(r.maxCarryDcCurrent, 5, 2),
            rating(r.maxSwitchingAcCurrent, 5, 2),
            rating(r.maxSwitchingDcCurrent, 5, 2),
            rating(r.maxCarryAcPower, 5, 2),
            rating(r.maxCarryDcPower, 5, 2),
            rating(r.maxSwitchingAcPower, 5, 2),
            rating(r.maxSwitchingDcPower, 5, 2),
            isPresent(r.settlingTime) ? formatFixed(r.settlingTime, 3, 1) + " ms" : "",
            yesNoText(r.changeover),
            r.wireMode >= 0 ? formatInt(r.wireMode) : "",
            configurable,
            yesNoText(r.disableCheck),
            r.config,
        },
        changeoverButtonText(r.changeover),
        configurableButtonText(r.configurable),
    };
}

// The result is a position in kCardFields, not a DetailField value.
std::optional<std::size_t> recordFieldOf(DetailField field) {
    // By DetailField: the key of the record field it shows; none for the
    // card number.
    static constexpr std::string_view kShownKey[kDetailFieldCount] = {
        {},
        "same_as",
        "bandwidth",
        "characteristic_impedance",
        "max_ac_voltage",
        "max_dc_voltage",
        "max_carry_ac_current",
        "max_carry_dc_current",
        "max_switching_ac_current",
        "max_switching_dc_current",
        "max_carry_ac_power",
        "max_carry_dc_power",
        "max_switching_ac_power",
        "max_switching_dc_power",
        "settling_time",
        "changeover",
        "wire_mode",
        "configurable",
        "disable_check",
        "config",
    };
    // Built on the first call, then only read; initialization of a local static is thread-safe.
    static const std::array<std::optional<std::size_t>, kDetailFieldCount> kRecordField = [] {
        std::array<std::optional<std::size_t>, kDetailFieldCount> index{};
        for (std::size_t i = 0; i < kDetailFieldCount; ++i) {
            // The subtraction needs a pointer into kCardFields itself; a key that is not found
            // leaves its entry without a value.
            if (const CardField* shown = findCardField(kShownKey[i])) {
                index[i] = static_cast<std::size_t>(shown - kCardFields.data());
            }
        }
        return index;
    }();
    // The index is not range-checked, so `field` must be below kDetailFieldCount.
    return kRecordField[static_cast<std::size_t>(field)];
}

}  // namespace quillmar
