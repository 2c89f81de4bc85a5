// Whether a card can switch a load: the limits a load is checked against, in
// the order they are checked, and the check of one card's merged record.
//
// A load is a voltage and a current, AC or DC, switched hot (opened or closed
// under load) or cold (switched without current, then carried), and maybe a
// frequency and a source impedance. The valid operating range of a switch is
// the intersection of its voltage, current and power limits: a card rated
// 2 A and 220 V DC with 60 W switching power cannot switch 2 A at 100 V
// (200 W), although it meets either rating alone. Hot switching is bounded by
// the switching ratings as well as the carry ratings, cold switching by the
// carry ratings alone.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/card_database_reader.h"
#include "cards/card_fields.h"
#include "cards/card_record.h"

namespace quillmar {

// What a limit compares: the load's voltage, current, power (voltage times
// current; for AC the RMS values, so the apparent power), frequency or
// impedance.
enum class LoadQuantity { Voltage, Current, Power, Frequency, Impedance };

struct Load {
    double voltage = 0;  // volts (RMS for AC)
    double current = 0;  // amperes (RMS for AC)
    bool ac = false;
    bool hot = true;                  // switched under load
    std::optional<double> frequency;  // MHz, the bandwidth's unit; none: not checked
    std::optional<double> impedance;  // ohms; none: not checked
    double derate = 1.0;              // every limit times this, 0 < derate <= 1

    double power() const { return voltage * current; }
};

// One limit: the card field holding its rating for an AC and a DC load (the
// same for both where the rating does not depend on it).
struct FitLimit {
    std::string_view name;  // as printed: "voltage", "switching power", ...
    LoadQuantity quantity;
    std::string_view acField;  // profile key
    std::string_view dcField;
    bool hotOnly;  // checked only when the load is switched hot
};

// The limits in the order they are checked: the first a card exceeds is the
// one named for it.
inline constexpr std::array<FitLimit, 7> kFitLimits = {{
    {"voltage", LoadQuantity::Voltage, "max_ac_voltage", "max_dc_voltage", false},
    {"carry current", LoadQuantity::Current, "max_carry_ac_current", "max_carry_dc_current", false},
    {"switching current", LoadQuantity::Current, "max_switching_ac_current",
     "max_switching_dc_current", true},
    {"carry power", LoadQuantity::Power, "max_carry_ac_power", "max_carry_dc_power", false},
    {"switching power", LoadQuantity::Power, "max_switching_ac_power", "max_switching_dc_power",
     true},
    {"bandwidth", LoadQuantity::Frequency, "bandwidth", "bandwidth", false},
    {"impedance", LoadQuantity::Impedance, "characteristic_impedance", "characteristic_impedance",
     false},
}};

// A load's impedance matches a card's characteristic impedance within this
// share of it (5 %: 47.5 to 52.5 ohms for 50 ohms). Derating leaves it alone:
// it is a match, not a limit.
inline constexpr double kImpedanceTolerance = 0.05;

enum class FitVerdict { Fits, Exceeds, Unset };

// One limit checked against one card.
struct LimitCheck {
    const FitLimit* limit = nullptr;
    const CardField* field = nullptr;  // the rating read, as the load's kind chose it
    FieldSource source = FieldSource::None;
    double value = 0;   // the load's quantity, in the record's units (MHz for bandwidth)
    double rating = 0;  // the card's merged value as read (below 0 or NaN: unset)
    // What the value is held against: the rating times the derating (the
    // characteristic impedance for the impedance).
    double limitValue = 0;
    // The load's share of the limit (0.75 for 45 W of 60 W); for the impedance
    // the share of the tolerance its difference takes. Above 1 exceeds.
    double headroom = 0;
    // How far beyond the limit the value is (for the impedance, beyond the
    // tolerance); 0 when it is not.
    double over = 0;
    FitVerdict verdict = FitVerdict::Unset;
};

struct FitResult {
    FitVerdict verdict = FitVerdict::Unset;
    std::vector<LimitCheck> checks;  // the limits that apply, in table order
    // The check the verdict rests on: the binding limit (least headroom, the
    // first of equal ones) when the load fits, the first limit exceeded, or
    // the first rating unset.
    std::size_t decisive = 0;
};

// Checks `load` against the merged `record` whose fields came from `sources`.
// Voltage, carry current and carry power always apply, the switching current
// and power when the load is hot, the bandwidth when it has a frequency, the
// impedance when it has one. A card exceeds when any limit is exceeded;
// otherwise an unset rating among those that apply makes it unjudgeable,
// never fitting.
FitResult checkFit(const Load& load, const CCardRecord& record, const FieldSources& sources);

// The options a load is given by, each read as a number with an optional
// unit after it.
enum class LoadOption { Voltage, Current, Frequency, Impedance, Derate };

struct LoadValue {
    std::optional<double> value;  // in the record's units (volts, amperes, MHz, ohms)
    std::string error;            // why not, without the text
    std::string nearest;          // the nearest text that would read, or empty
};

// Reads an option's text. Voltage takes V, current A (letter case of the
// unit ignored), each after u, µ, m or k, or no unit; frequency Hz, kHz, MHz
// or GHz in any letter case, as find takes them for bandwidth, or no unit
// (Hz); impedance ohm, ohms or Ω after k or M, or no unit; derate a plain
// number. A blank may stand between number and unit. Voltage, current and
// frequency are 0 or above, impedance and derate above 0, derate at most 1.
LoadValue readLoadValue(LoadOption option, std::string_view text);

}  // namespace quillmar
