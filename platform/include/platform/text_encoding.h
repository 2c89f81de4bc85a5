// Text from the card database as a person reads it. Databases written on
// Windows are in code page 1252, newer ones may be UTF-8; the files keep their
// bytes, and only what is shown or printed is converted.
#pragma once

#include <string>
#include <string_view>

namespace quillmar {

// True when `bytes` is well-formed UTF-8: no stray continuation bytes, no
// overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// `bytes` as UTF-8 text: returned as they are when they are valid UTF-8,
// otherwise each byte is taken as a Windows-1252 character. The five bytes
// code page 1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1
// controls of the same number, as Windows' own conversion makes them. Never
// fails; the result is always valid UTF-8.
std::string displayText(std::string_view bytes);

}  // namespace quillmar
