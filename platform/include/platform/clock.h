// Today's date, behind an interface: whatever dates what it writes (the
// database writer, the dialog, quillmar-cli convert) takes a clock, so a test
// fixes the date rather than patching what was written.
#pragma once

#include <optional>

namespace quillmar {

struct CalendarDate {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
    bool operator==(const CalendarDate&) const = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Today in the user's time zone; nullopt when the system cannot tell.
    virtual std::optional<CalendarDate> today() const = 0;
};

// The system's clock (clock_posix.cpp, clock_win32.cpp).
const Clock& systemClock();

}  // namespace quillmar
