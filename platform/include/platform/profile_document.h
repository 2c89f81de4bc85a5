// The parsed form of one profile file: sections of lines, looked up the way the
// original platform looks them up (letter case ignored, first section and first
// key win). It keeps every line, so writing the file back loses nothing.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

class ProfileDocument {
public:
    // One line of a section. `isEntry` lines hold a key and a value (trimmed);
    // other lines (comments, blank lines, junk) are kept only to be written back.
    struct Line {
        std::string_view raw;  // the line as read, or as last written
        std::string_view key;
        std::string_view value;
        bool isEntry = false;
    };
    struct Section {
        std::string_view name;    // trimmed text between "[" and the last "]"
        std::string_view header;  // the header line as read; empty for the lines before any header
        bool hasHeader = false;
        std::vector<Line> lines;
    };

    ProfileDocument();
    ~ProfileDocument();
    ProfileDocument(const ProfileDocument&) = delete;
    ProfileDocument& operator=(const ProfileDocument&) = delete;

    // Parses `text`: LF, CR LF or a lone CR end a line; a leading UTF-8 BOM is ignored.
    static std::unique_ptr<ProfileDocument> parse(std::string text);

    // The first section of that name (letter case ignored), or null.
    const Section* findSection(std::string_view name) const;
    // The value of the first entry of that key in the first such section.
    std::optional<std::string_view> findValue(std::string_view section, std::string_view key) const;

    // Sections in file order, the header-less preamble (if any) first.
    const std::vector<Section>& sections() const { return m_sections; }

    void setValue(std::string_view section, std::string_view key, std::string_view value);
    void removeKey(std::string_view section, std::string_view key);
    void removeSection(std::string_view section);

    // The file's text with CR LF line ends.
    std::string serialize() const;

private:
    struct Index;
    // Copies the parts, joined, into storage that never moves.
    std::string_view store(std::initializer_list<std::string_view> parts);
    Section& sectionFor(std::string_view name);
    std::optional<std::size_t> findSectionIndex(std::string_view name) const;
    const Line* findLine(const Section& section, std::size_t sectionIndex,
                         std::string_view key) const;

    std::string m_text;
    std::vector<std::unique_ptr<char[]>> m_chunks;  // storage of written lines
    std::size_t m_chunkUsed = 0;
    std::size_t m_chunkSize = 0;
    std::vector<Section> m_sections;
    std::unique_ptr<Index> m_index;
};

// Letter-case-insensitive (ASCII) equality, as profile names compare.
bool equalsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace quillmar
