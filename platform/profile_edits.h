// The edit model: the lines of written sections, chained in blocks that
// never move, with the text of written lines and headers stored beside them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/file_io.h"
#include "platform/huge_pages.h"
#include "profile_name_index.h"

namespace quillmar {

// Storage for header and written lines that never moves.
class TextArena {
public:
    std::string_view store(std::initializer_list<std::string_view> parts) {
        std::size_t length = 0;
        for (auto part : parts) length += part.size();
        if (m_left < length) {
            m_nextBlock = std::min<std::size_t>(m_nextBlock * 2, std::size_t{4} << 20);
            const std::size_t size = std::max(m_nextBlock, length);
            m_next = m_blocks.emplace_back(size).data();
            m_left = size;
        }
        char* start = m_next;
        for (auto part : parts) {
            if (!part.empty()) std::memcpy(m_next, part.data(), part.size());
            m_next += part.size();
        }
        m_left -= length;
        m_used += length;
        return {start, length};
    }
    std::size_t used() const { return m_used; }

private:
    std::vector<FileBytes> m_blocks;
    char* m_next = nullptr;
    std::size_t m_left = 0;
    std::size_t m_used = 0;
    // Blocks double from 8 KiB up to 4 MiB: a small edit costs little, a save
    // of many cards few blocks. Plain sizes, not tuned ones.
    std::size_t m_nextBlock = std::size_t{8} << 10;
};

class EditModel {
public:
    static constexpr std::uint32_t kNoLine = 0xFFFFFFFF;

    EditModel();
    ~EditModel();
    // A copy for another document: its own lines, and the text stored so
    // far shared (it never changes).
    EditModel(const EditModel& other);
    EditModel& operator=(const EditModel&) = delete;

    // Text that stays where it is for the model's life and its copies'.
    std::string_view store(std::initializer_list<std::string_view> parts) {
        return m_text->store(parts);
    }

    // Takes a section's lines as read (they must stay where they are) into
    // the model; the section's id there.
    std::uint32_t addSection(std::string_view body);

    // Replaces the first entry of `key` (trimmed) or adds one at the end.
    void setValue(std::uint32_t section, std::string_view key, std::string_view value);
    // Removes the first entry of `key` (trimmed): a later one then reads.
    void removeKey(std::uint32_t section, std::string_view key);
    std::optional<std::string_view> findValue(std::uint32_t section, std::string_view key) const;

    // Calls `line(text)` for each line of the section in order.
    template <class Line>
    void forEachLine(std::uint32_t section, Line&& line) const {
        for (std::uint32_t i = m_sections[section].first; i != kNoLine; i = this->line(i).next) {
            line(this->line(i).view());
        }
    }

    // Bytes of text stored, and lines: room enough to write them out.
    std::size_t textBytes() const { return m_text->used() + m_kept; }
    std::size_t lineCount() const { return m_lineCount; }

private:
    // 24 bytes: a save writes millions. A line is never near 4 GiB (section
    // offsets are 32 bits too).
    struct Line {
        const char* text;
        std::uint32_t length;
        std::uint32_t keyHash;
        std::uint32_t next;
        bool isEntry;

        std::string_view view() const { return {text, length}; }
    };
    // A block of lines fills two huge pages: docs/performance.md#huge-pages
    static constexpr std::size_t kLinesPerBlock = 2 * kHugePage / sizeof(Line);

    // The lines of a written section: a chain through the model's lines.
    struct Section {
        std::uint32_t first = kNoLine;
        std::uint32_t last = kNoLine;
        std::uint32_t count = 0;
        // One bit per key hash modulo 64 for each entry ever added: a clear
        // bit means no such key, so a new key is usually added without a
        // search. docs/performance.md#key-bits
        std::uint64_t keyBits = 0;
        std::unique_ptr<NameIndex> keys;  // for sections of many lines
    };

    static std::uint64_t keyBit(std::uint32_t keyHash) {
        return std::uint64_t{1} << (keyHash & 63);
    }

    std::uint32_t findLine(const Section& lines, std::string_view key, std::uint32_t keyHash) const;
    std::uint32_t addLine(std::string_view text);
    std::uint32_t addLine(std::string_view text, bool isEntry, std::uint32_t keyHash);
    Line& line(std::uint32_t index);
    const Line& line(std::uint32_t index) const;
    std::string_view lineKey(std::uint32_t index) const;
    void appendLine(Section& lines, std::uint32_t index);

    std::shared_ptr<TextArena> m_text;
    std::vector<std::shared_ptr<const TextArena>> m_sharedText;  // a copy's original's
    std::size_t m_kept = 0;                                      // bytes in m_sharedText
    std::vector<Section> m_sections;
    std::vector<std::vector<Line, HugePageAllocator<Line>>> m_lineBlocks;
    std::uint32_t m_lineCount = 0;
};

}  // namespace quillmar
