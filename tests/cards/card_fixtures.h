// Records the table and database writer tests build their small lists from.
#pragma once

#include <memory>

#include "cards/card_record.h"

namespace quillmar::testing {

inline std::unique_ptr<CCardRecord> unsetRecord() {
    auto record = std::make_unique<CCardRecord>();
    ResetRecord(*record);
    return record;
}

// A card with every rating set, a halfway value among them.
inline std::unique_ptr<CCardRecord> fullRecord() {
    auto full = unsetRecord();
    full->bandwidth = 2500;
    full->characteristicImpedance = 50;
    full->maxAcVoltage = 0.5;
    full->maxDcVoltage = 220;
    full->maxCarryAcCurrent = 2;
    full->maxCarryDcCurrent = 2;
    full->maxSwitchingAcCurrent = 1;
    full->maxSwitchingDcCurrent = 1;
    full->maxCarryAcPower = 60;
    full->maxCarryDcPower = 60;
    full->maxSwitchingAcPower = 30;
    full->maxSwitchingDcPower = 30.125;  // exactly halfway: rounds away from zero
    full->settlingTime = 0.5;
    full->changeover = 1;
    full->wireMode = 2;
    full->config = "4x8";
    full->configurable = 0;
    full->disableCheck = 1;
    return full;
}

}  // namespace quillmar::testing
