// A clock for tests: what they write is dated by it, so the expected bytes
// hold a fixed date instead of today's.
#pragma once

#include "platform/clock.h"

namespace quillmar::testing {

// A clock that always says `date`.
class FixedClock : public Clock {
public:
    explicit FixedClock(CalendarDate date) : m_date(date) {}
    std::optional<CalendarDate> today() const override { return m_date; }

private:
    CalendarDate m_date;
};

}  // namespace quillmar::testing
