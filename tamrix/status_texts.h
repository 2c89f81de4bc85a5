// Texts of the statuses this driver returns, and the details of the last
// failure of each thread.
#pragma once

#include <cstddef>
#include <string_view>

#include "tamrix/tamrix.h"

namespace tamrix {

// No text is longer: a caller's error dialog shows "Status xxxxxxxx - " and
// the text on one line of about 60 characters.
inline constexpr std::size_t kMaxStatusTextLength = 42;

// The text of a status this driver knows, without details, or an empty view.
std::string_view knownStatusText(ViStatus status);

// Keeps, for the calling thread only, the details of its last failure: the
// status and what it was about (the refused model for
// TAMRIX_ERROR_UNKNOWN_MODEL; empty for the others). error_message takes no
// session for a failed open, so this is where the details wait for it, as
// IVI-C drivers keep error information for calls without a session.
void rememberFailure(ViStatus status, std::string_view detail) noexcept;

// Writes the text of any status into `buffer` (TAMRIX_ERROR_MESSAGE_SIZE
// bytes): at most kMaxStatusTextLength characters and a terminator. When
// `status` is the calling thread's last failure, the text carries its details.
// Returns true when the status is known, false when a generic text was written.
bool writeStatusText(ViStatus status, ViChar* buffer);

}  // namespace tamrix
