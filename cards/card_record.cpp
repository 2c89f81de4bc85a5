/*
 * Returns a card record to its default state by assigning a fresh one.
 */
#include "cards/card_record.h"

void ResetRecord(CCardRecord& record) {
    record = CCardRecord{};
}
