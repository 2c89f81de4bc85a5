#include "cards/detail_texts.h"

#include <stdexcept>

#include "platform/numbers.h"

namespace quillmar {
namespace {

std::string rating(double value, int width, int precision) {
    return isPresent(value) ? formatFixed(value, width, precision) : std::string();
}

std::string bandwidthText(double megahertz) {
    if (!isPresent(megahertz)) return {};
    // The threshold applies to the stored value, before rounding.
    if (megahertz >= 1000) return formatFixed(megahertz / 1000, 3, 1) + " GHz";
    return formatFixed(megahertz, 3, 1) + " MHz";
}

// -1 unset, 0 and 1 the two states; any other value is shown as its number
// rather than leaving the previous card's text in place.
std::string yesNo(int value) {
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

}  // namespace

const std::string& DetailTexts::text(int controlId) const {
    for (const DetailText& field : fields) {
        if (field.controlId == controlId) return field.text;
    }
    throw std::out_of_range("no detail field " + std::to_string(controlId));
}

DetailTexts formatDetailTexts(std::string_view cardName, const CCardRecord& r) {
    const std::string configurable = r.configurable == -1  ? std::string()
                                     : r.configurable == 0 ? std::string("NO")
                                                           : "Type " + formatInt(r.configurable);
    return DetailTexts{
        {{
            {1008, std::string(cardName)},
            {1009, r.sameAs},
            {1010, bandwidthText(r.bandwidth)},
            {1021, rating(r.characteristicImpedance, 5, 0)},
            {1012, rating(r.maxAcVoltage, 5, 0)},
            {1011, rating(r.maxDcVoltage, 5, 0)},
            {1014, rating(r.maxCarryAcCurrent, 5, 2)},
            {1013, rating(r.maxCarryDcCurrent, 5, 2)},
            {1016, rating(r.maxSwitchingAcCurrent, 5, 2)},
            {1015, rating(r.maxSwitchingDcCurrent, 5, 2)},
            {1018, rating(r.maxCarryAcPower, 5, 2)},
            {1017, rating(r.maxCarryDcPower, 5, 2)},
            {1020, rating(r.maxSwitchingAcPower, 5, 2)},
            {1019, rating(r.maxSwitchingDcPower, 5, 2)},
            {1022, isPresent(r.settlingTime) ? formatFixed(r.settlingTime, 3, 1) + " ms" : ""},
            {1034, yesNo(r.changeover)},
            {1024, r.wireMode >= 0 ? formatInt(r.wireMode) : ""},
            {1035, configurable},
            {1036, yesNo(r.disableCheck)},
            {1026, r.config},
        }},
        changeoverButtonText(r.changeover),
        r.configurable == -1  ? "configurable same_as"
        : r.configurable == 0 ? "non-configurable"
                              : "configurable",
    };
}

const std::array<DetailField, 20> kDetailFieldsInTabOrder = {{
    {1008, "Card Number", -1},  {1009, "Same_As", 0},         {1010, "Bandwidth", 1},
    {1011, "DC Voltage", 4},    {1012, "AC Voltage", 3},      {1013, "DC Carry I", 6},
    {1014, "AC Carry I", 5},    {1015, "DC Switch I", 8},     {1016, "AC Switch I", 7},
    {1017, "DC Carry W", 10},   {1018, "AC Carry W", 9},      {1019, "DC Switch W", 12},
    {1020, "AC Switch W", 11},  {1021, "Impedance", 2},       {1022, "Settling time", 13},
    {1024, "Wiremode", 15},     {1026, "Configuration", 16},  {1034, "Changeover", 14},
    {1035, "Configurable", 17}, {1036, "Override Check", 18},
}};

}  // namespace quillmar
