#include <windows.h>

#include "platform/clock.h"

namespace quillmar {
namespace {

// The local date in the zone of the system's settings.
class SystemClock : public Clock {
public:
    std::optional<CalendarDate> today() const override {
        SYSTEMTIME local{};
        ::GetLocalTime(&local);
        return CalendarDate{local.wYear, local.wMonth, local.wDay};
    }
};

}  // namespace

const Clock& systemClock() {
    static const SystemClock clock;
    return clock;
}

}  // namespace quillmar
