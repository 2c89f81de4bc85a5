// Texts of the statuses this driver returns.
#pragma once

#include <string_view>

#include "tamrix/tamrix.h"

namespace tamrix {

// The text of a status this driver knows, or an empty view.
std::string_view knownStatusText(ViStatus status);

// Writes the text of any status into `buffer` (TAMRIX_ERROR_MESSAGE_SIZE
// bytes): at most 255 characters and a terminator. Returns true when the
// status is known, false when a generic text was written.
bool writeStatusText(ViStatus status, ViChar* buffer);

}  // namespace tamrix
