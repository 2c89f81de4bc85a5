// The profile parser and its lookups on any bytes: no crash, and what it
// finds survives a write-back and a second parse.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/profile_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto document = quillmar::ProfileDocument::parse(text);
    const auto again = quillmar::ProfileDocument::parse(document->serialize());
    for (const auto& section : document->sections()) {
        // Lookups reach only the first section of a name.
        if (!section.hasHeader || document->findSection(section.name) != &section) continue;
        for (const auto& line : section.lines) {
            if (!line.isEntry) continue;
            const auto first = document->findValue(section.name, line.key);
            if (!first) __builtin_trap();  // an entry of a first section must be found
            if (again->findValue(section.name, line.key) != first) __builtin_trap();
        }
    }
    document->findValue("MODULE_INDEX", "1");
    return 0;
}
