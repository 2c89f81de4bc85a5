// The switch driver as the channel logic sees it: the five calls it makes on
// the maker's IVI-C library, behind an interface so a test can script them.
#pragma once

#include <cstdint>
#include <string>

namespace quillmar {

using DriverSession = std::uint32_t;  // ViSession
using DriverStatus = std::int32_t;    // ViStatus: 0 success, < 0 error, > 0 warning

class SwitchDriver {
public:
    virtual ~SwitchDriver() = default;

    // Opens a session (InitWithOptions form). Returns 0 and stores the handle
    // in `session` on success, a non-zero status otherwise.
    virtual DriverStatus initWithOptions(const std::string& resourceName, bool idQuery, bool reset,
                                         const std::string& optionString,
                                         DriverSession& session) = 0;

    // Reads a 32-bit integer attribute (GetAttributeViInt32 form); channelName
    // may be null. `value` is only meaningful on success.
    virtual DriverStatus getAttributeViInt32(DriverSession session, const char* channelName,
                                             std::uint32_t attributeId, std::int32_t& value) = 0;

    // Name of channel `index` (from 1) into `name`, which holds `bufferSize`
    // characters (GetChannelName form).
    virtual DriverStatus getChannelName(DriverSession session, std::int32_t index,
                                        std::int32_t bufferSize, char* name) = 0;

    // Text of `status` into `message`, which holds at least 256 characters; a
    // conforming driver writes at most 255 and a terminator (error_message form).
    virtual DriverStatus errorMessage(DriverSession session, DriverStatus status,
                                      char* message) = 0;

    // Ends the session (close form).
    virtual DriverStatus close(DriverSession session) = 0;
};

// Where a driver failure is shown. The error dialog implements it; the core
// never shows anything itself. The call returns once the user has seen it.
class DriverErrorSink {
public:
    virtual ~DriverErrorSink() = default;
    virtual void showDriverError(const std::string& text) = 0;
};

}  // namespace quillmar
