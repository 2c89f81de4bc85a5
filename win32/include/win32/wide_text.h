// UTF-8, the text of every layer below, to and from the UTF-16 of the Windows
// API's wide functions.
#pragma once

#include <string>
#include <string_view>

namespace quillmar::win32 {

std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view wide);

}  // namespace quillmar::win32
