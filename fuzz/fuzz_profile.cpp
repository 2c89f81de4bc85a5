// The profile parser and its lookups on any bytes: no crash, and what it
// finds survives a write-back and a second parse.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/profile_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto document = quillmar::ProfileDocument::parse(text);
    const auto written = document->serialize();
    const auto again = quillmar::ProfileDocument::parse(written.view());
    for (std::size_t section = 0; section < document->sectionCount(); ++section) {
        const std::string_view name = document->sectionName(section);
        // Lookups reach only the first section of a name.
        if (!document->hasHeader(section) || document->findSection(name) != section) continue;
        const auto entries = document->entries(section);
        for (const auto& entry : entries.entries) {
            const auto first = document->findValue(name, entry.key);
            if (!first) __builtin_trap();  // an entry of a first section must be found
            if (again->findValue(name, entry.key) != first) __builtin_trap();
        }
    }
    document->findValue("MODULE_INDEX", "1");
    return 0;
}
