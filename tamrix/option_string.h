// Parsing of the IVI-C option string and of its DriverSetup value. Plain
// functions over text, free of sessions and globals, so a fuzz target can
// call them on any bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tamrix/tamrix.h"

namespace tamrix {

// The inherent options with their IVI defaults.
struct Options {
    bool simulate = false;
    bool rangeCheck = true;
    bool queryInstrStatus = false;
    bool cache = true;
    bool recordCoercions = false;
    bool interchangeCheck = false;
    std::optional<std::string> driverSetup;  // everything after "DriverSetup="
};

// Reads `text` into `options` (entries not named keep their defaults).
// Returns VI_SUCCESS, or for the first faulty entry:
//   TAMRIX_ERROR_MISSING_OPTION_NAME   "=1", an empty entry (",,", a trailing ",")
//   TAMRIX_ERROR_MISSING_OPTION_VALUE  "Simulate", "Simulate="
//   TAMRIX_ERROR_BAD_OPTION_NAME       a name this driver does not know
//   TAMRIX_ERROR_BAD_OPTION_VALUE      a boolean that is none of 1/0/true/false/VI_TRUE/VI_FALSE
// An empty or all-blank string is valid and keeps every default.
ViStatus parseOptionString(std::string_view text, Options& options);

// Reads a boolean option value: 1, 0, true, false, VI_TRUE, VI_FALSE in any
// letter case, blanks around it ignored.
std::optional<bool> parseBoolean(std::string_view text);

// Finds the model in a DriverSetup value ("Model:40-110-021;"): items
// separated by ";", each "key:value" with blanks around key and value ignored;
// the last Model item (key in any case) wins, other keys are ignored.
// Returns VI_SUCCESS with `model` set, TAMRIX_ERROR_MODEL_MISSING when there
// is no Model item or its value is empty, TAMRIX_ERROR_BAD_OPTION_VALUE for a
// non-blank item without ":".
ViStatus parseDriverSetup(std::string_view setup, std::string& model);

}  // namespace tamrix
