// The ratings and properties of one switch card, as the card database holds them.
#pragma once

#include <string>

struct CCardRecord {
    std::string sameAs{};     // same_as; empty when none
    double bandwidth = -1.0;  // MHz
    double characteristicImpedance = -1.0;
    double maxAcVoltage = -1.0;
    double maxDcVoltage = -1.0;
    double maxCarryAcCurrent = -1.0;
    double maxCarryDcCurrent = -1.0;
    double maxSwitchingAcCurrent = -1.0;
    double maxSwitchingDcCurrent = -1.0;
    double maxCarryAcPower = -1.0;
    double maxCarryDcPower = -1.0;
    double maxSwitchingAcPower = -1.0;
    double maxSwitchingDcPower = -1.0;
    double settlingTime = -1.0;  // milliseconds
    int changeover = -1;         // -1 unset, 0 no, 1 yes
    int wireMode = -1;           // number of wires
    std::string config{};
    int configurable = -1;  // 0 no, n > 0 the configurable type
    int disableCheck = -1;  // -1 unset, 0 no, 1 yes

    bool operator==(const CCardRecord&) const = default;
};

// Sets both texts empty, every float to -1.0 and every integer to -1.
void ResetRecord(CCardRecord& record);

// A float rating is present when it is >= 0 (NaN is not).
inline bool isPresent(double rating) {
    return rating >= 0.0;
}
