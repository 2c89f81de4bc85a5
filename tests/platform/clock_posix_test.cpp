// The system clock's date is the local one, zone by TZ. POSIX only: Windows
// takes the zone from its own settings, never from TZ.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace quillmar {
namespace {

// Zones 26 hours apart never share a date.
TEST(SystemClock, GivesTheLocalDate) {
    const char* saved = std::getenv("TZ");
    const std::string previous = saved ? saved : "";
    const auto dateIn = [](const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
        return systemClock().today();
    };
    const std::optional<CalendarDate> east = dateIn("EAST-14");
    const std::optional<CalendarDate> west = dateIn("WEST+12");
    if (saved) {
        setenv("TZ", previous.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    ASSERT_TRUE(east && west);
    EXPECT_GE(east->year, 2024);
    EXPECT_NE(*east, *west);
    const auto asNumber = [](const CalendarDate& d) {
        return d.year * 10000 + d.month * 100 + d.day;
    };
    EXPECT_LT(asNumber(*west), asNumber(*east));
}

}  // namespace
}  // namespace quillmar
