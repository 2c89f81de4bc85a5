// UTF-16 files of the profile service: their text is handed on as UTF-8 and
// written back as UTF-16.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_io.h"

namespace quillmar {

// UTF-16 code units (after the byte order mark) as UTF-8. An unpaired
// surrogate becomes U+FFFD; an odd last byte is dropped.
FileBytes utf16ToUtf8(std::string_view units, bool bigEndian);

// UTF-8 text as UTF-16 with its byte order mark. A byte that starts no valid
// UTF-8 sequence becomes U+FFFD.
std::string utf8ToUtf16(std::string_view text, bool bigEndian);

}  // namespace quillmar
