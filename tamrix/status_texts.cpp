#include "status_texts.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace tamrix {
namespace {

struct StatusText {
    ViStatus status;
    std::string_view text;
};

constexpr std::array<StatusText, 16> kStatusTexts{{
    {VI_SUCCESS, "Success: the operation completed."},
    {TAMRIX_ERROR_INVALID_VALUE, "IVI: invalid value for parameter or property."},
    {TAMRIX_ERROR_ATTRIBUTE_NOT_SUPPORTED, "IVI: attribute or property not supported."},
    {TAMRIX_ERROR_CHANNEL_NAME_NOT_ALLOWED,
     "IVI: the channel or repeated capability name is not allowed for this attribute."},
    {TAMRIX_ERROR_MISSING_OPTION_NAME,
     "IVI: the option string has an entry without an option name."},
    {TAMRIX_ERROR_MISSING_OPTION_VALUE,
     "IVI: an option in the option string has no value (expected name=value)."},
    {TAMRIX_ERROR_BAD_OPTION_NAME,
     "IVI: the option string names an unknown option (known: Simulate, RangeCheck, "
     "QueryInstrStatus, Cache, RecordCoercions, InterchangeCheck, DriverSetup)."},
    {TAMRIX_ERROR_BAD_OPTION_VALUE,
     "IVI: an option value in the option string is invalid (booleans: 1, 0, true, false, "
     "VI_TRUE, VI_FALSE; DriverSetup items: key:value;)."},
    {TAMRIX_ERROR_OUT_OF_MEMORY, "IVI: the driver could not allocate memory."},
    {TAMRIX_ERROR_NULL_POINTER, "IVI: a required pointer argument is null."},
    {TAMRIX_ERROR_INVALID_SESSION_HANDLE, "IVI: the session handle is not valid."},
    {TAMRIX_ERROR_MODEL_MISSING,
     "tamrix: simulation needs a card model: DriverSetup=Model:<name>; is missing or empty."},
    {TAMRIX_ERROR_UNKNOWN_MODEL,
     "tamrix: unknown card model: the simulation knows models of the form NN-NNN-NNN "
     "(optionally -suffix) of families 40 to 68 whose second digit is not 9."},
    {TAMRIX_ERROR_TOO_MANY_SESSIONS,
     "tamrix: too many open sessions; close a session before opening another."},
    {TAMRIX_ERROR_RESOURCE_NOT_FOUND,
     "VISA: resource not present in the system: no instrument can be opened; this driver "
     "works in simulation only (Simulate=1)."},
    {TAMRIX_WARN_UNKNOWN_STATUS, "VISA: warning: the status code could not be interpreted."},
}};

// Every text must fit the caller's IVI-C buffer of 256 with its terminator.
constexpr bool allTextsFit() {
    for (const StatusText& entry : kStatusTexts) {
        if (entry.text.size() > TAMRIX_ERROR_MESSAGE_SIZE - 1) return false;
    }
    return true;
}
static_assert(allTextsFit());

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

std::string_view knownStatusText(ViStatus status) {
    for (const StatusText& entry : kStatusTexts) {
        if (entry.status == status) return entry.text;
    }
    return {};
}

bool writeStatusText(ViStatus status, ViChar* buffer) {
    std::string_view text = knownStatusText(status);
    if (!text.empty()) {
        const std::size_t length =
            std::min<std::size_t>(text.size(), TAMRIX_ERROR_MESSAGE_SIZE - 1);
        std::memcpy(buffer, text.data(), length);
        buffer[length] = '\0';
        return true;
    }
    // Built by hand: the text must not depend on the caller's locale.
    const std::string_view prefix = status < 0 ? "Unknown error 0x" : "Unknown warning 0x";
    std::size_t length = prefix.copy(buffer, prefix.size());
    const auto bits = static_cast<std::uint32_t>(status);
    for (int shift = 28; shift >= 0; shift -= 4) {
        buffer[length++] = kHexDigits[(bits >> shift) & 0xF];
    }
    constexpr std::string_view kSuffix = ": this driver has no text for the status.";
    length += kSuffix.copy(buffer + length, kSuffix.size());
    buffer[length] = '\0';
    return false;
}

}  // namespace tamrix
