#include <ctime>

#include "platform/clock.h"

namespace quillmar {
namespace {

// The local date follows TZ and the zone files, as every program's does.
class SystemClock : public Clock {
public:
    std::optional<CalendarDate> today() const override {
        const std::time_t now = std::time(nullptr);
        if (now == static_cast<std::time_t>(-1)) return std::nullopt;
        std::tm local{};
        if (localtime_r(&now, &local) == nullptr) return std::nullopt;
        return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    }
};

}  // namespace

const Clock& systemClock() {
    static const SystemClock clock;
    return clock;
}

}  // namespace quillmar
