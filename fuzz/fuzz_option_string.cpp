// The simulated driver's option-string parser on any text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "option_string.h"

// Feeds the input to the option-string parser; only when that succeeds and yields a driver setup
// is the setup parsed too, for its model.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tamrix::Options options;
    if (tamrix::parseOptionString(text, options) == VI_SUCCESS && options.driverSetup) {
        std::string model;
        tamrix::parseDriverSetup(*options.driverSetup, model);
    }
    return 0;
}
