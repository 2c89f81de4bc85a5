// The card table reader on any bytes: rows of any length, any field count.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cards/card_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto entries =
        quillmar::parseCardTable(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& entry : entries) {
        if (!entry.record) __builtin_trap();  // every row brings its record
        quillmar::formatCardTableRow(entry.name, *entry.record);
    }
    return 0;
}
