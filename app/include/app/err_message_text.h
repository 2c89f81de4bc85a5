// The text the driver's error dialog (CErrMessage, template 133) shows.
#pragma once

#include <string>
#include <string_view>

namespace quillmar::app {

// At most 999 bytes of `message`, as the original's buffer of 1000 holds,
// never cutting a UTF-8 character in two; made displayable (displayText).
std::string errMessageText(std::string_view message);

}  // namespace quillmar::app
