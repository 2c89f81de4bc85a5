// The reformatter on any intermediate file: lines of any length, headers kept.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cards/card_database_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes =
        quillmar::reformatProfileText(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string_view text = bytes.view();
    if (!text.empty() && text.substr(text.size() - 2) != "\r\n") __builtin_trap();
    return 0;
}
