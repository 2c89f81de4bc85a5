#include "platform/profile_document.h"

#include <algorithm>
#include <unordered_map>

namespace quillmar {
namespace {

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

struct CaseInsensitiveHash {
    std::size_t operator()(std::string_view text) const noexcept {
        std::size_t hash = 14695981039346656037ull;
        for (char c : text) hash = (hash ^ static_cast<unsigned char>(lower(c))) * 1099511628211ull;
        return hash;
    }
};
struct CaseInsensitiveEqual {
    bool operator()(std::string_view a, std::string_view b) const noexcept {
        return equalsIgnoreCase(a, b);
    }
};
using NameMap =
    std::unordered_map<std::string_view, std::size_t, CaseInsensitiveHash, CaseInsensitiveEqual>;

std::string_view trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Sections with fewer lines than this are searched line by line.
constexpr std::size_t kKeyMapThreshold = 16;

}  // namespace

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Lookup tables, built on first use and dropped when a removal invalidates them.
struct ProfileDocument::Index {
    bool sectionsBuilt = false;
    NameMap sections;                               // first section of each name
    std::vector<std::unique_ptr<NameMap>> keyMaps;  // per section, for large ones
};

ProfileDocument::ProfileDocument() : m_index(std::make_unique<Index>()) {}
ProfileDocument::~ProfileDocument() = default;

std::unique_ptr<ProfileDocument> ProfileDocument::parse(std::string text) {
    auto document = std::make_unique<ProfileDocument>();
    document->m_text = std::move(text);
    std::string_view rest = document->m_text;
    if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);

    auto& sections = document->m_sections;
    while (!rest.empty()) {
        const auto end = rest.find_first_of("\r\n");
        const std::string_view line = rest.substr(0, end);
        if (end == std::string_view::npos) {
            rest = {};
        } else {
            const bool crlf = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n';
            rest.remove_prefix(end + (crlf ? 2 : 1));
        }

        const std::string_view content = trimBlanks(line);
        const auto close = content.rfind(']');
        if (!content.empty() && content.front() == '[' && close != std::string_view::npos) {
            Section section;
            section.name = trimBlanks(content.substr(1, close - 1));
            section.header = line;
            section.hasHeader = true;
            sections.push_back(std::move(section));
            continue;
        }
        if (sections.empty()) sections.emplace_back();  // lines before the first header
        Line entry{line, {}, {}, false};
        if (const auto equals = line.find('='); equals != std::string_view::npos) {
            entry.key = trimBlanks(line.substr(0, equals));
            entry.value = trimBlanks(line.substr(equals + 1));
            entry.isEntry = true;
        }
        sections.back().lines.push_back(entry);
    }
    return document;
}

std::optional<std::size_t> ProfileDocument::findSectionIndex(std::string_view name) const {
    Index& index = *m_index;
    if (!index.sectionsBuilt) {
        index.sections.clear();
        index.sections.reserve(m_sections.size());
        for (std::size_t i = 0; i < m_sections.size(); ++i) {
            if (m_sections[i].hasHeader) index.sections.emplace(m_sections[i].name, i);
        }
        index.sectionsBuilt = true;
    }
    const auto found = index.sections.find(name);
    if (found == index.sections.end()) return std::nullopt;
    return found->second;
}

const ProfileDocument::Section* ProfileDocument::findSection(std::string_view name) const {
    const auto index = findSectionIndex(name);
    return index ? &m_sections[*index] : nullptr;
}

const ProfileDocument::Line* ProfileDocument::findLine(const Section& section,
                                                       std::size_t sectionIndex,
                                                       std::string_view key) const {
    if (section.lines.size() < kKeyMapThreshold) {
        for (const Line& line : section.lines) {
            if (line.isEntry && equalsIgnoreCase(line.key, key)) return &line;
        }
        return nullptr;
    }
    auto& keyMaps = m_index->keyMaps;
    if (keyMaps.size() <= sectionIndex) keyMaps.resize(sectionIndex + 1);
    auto& map = keyMaps[sectionIndex];
    if (!map) {
        map = std::make_unique<NameMap>();
        map->reserve(section.lines.size());
        for (std::size_t i = 0; i < section.lines.size(); ++i) {
            if (section.lines[i].isEntry) map->emplace(section.lines[i].key, i);
        }
    }
    const auto found = map->find(key);
    return found == map->end() ? nullptr : &section.lines[found->second];
}

std::optional<std::string_view> ProfileDocument::findValue(std::string_view section,
                                                           std::string_view key) const {
    const auto index = findSectionIndex(section);
    if (!index) return std::nullopt;
    const Line* line = findLine(m_sections[*index], *index, key);
    if (!line) return std::nullopt;
    return line->value;
}

std::string_view ProfileDocument::store(std::initializer_list<std::string_view> parts) {
    std::size_t length = 0;
    for (auto part : parts) length += part.size();
    // Lines go into large chunks: one allocation per many written entries.
    constexpr std::size_t kChunk = 64 * 1024;
    if (m_chunks.empty() || m_chunkSize - m_chunkUsed < length) {
        m_chunkSize = std::max(kChunk, length);
        m_chunks.push_back(std::make_unique<char[]>(m_chunkSize));
        m_chunkUsed = 0;
    }
    char* start = m_chunks.back().get() + m_chunkUsed;
    char* out = start;
    for (auto part : parts) out = std::copy(part.begin(), part.end(), out);
    m_chunkUsed += length;
    return {start, length};
}

ProfileDocument::Section& ProfileDocument::sectionFor(std::string_view name) {
    if (const auto index = findSectionIndex(name)) return m_sections[*index];
    Section section;
    section.header = store({"[", name, "]"});
    section.name = section.header.substr(1, name.size());
    section.hasHeader = true;
    m_sections.push_back(std::move(section));
    m_index->sections.emplace(m_sections.back().name, m_sections.size() - 1);
    return m_sections.back();
}

void ProfileDocument::setValue(std::string_view section, std::string_view key,
                               std::string_view value) {
    Section& target = sectionFor(section);
    const std::size_t sectionIndex = static_cast<std::size_t>(&target - m_sections.data());
    const std::string_view raw = store({key, "=", value});
    Line line{raw, trimBlanks(raw.substr(0, key.size())), trimBlanks(raw.substr(key.size() + 1)),
              true};
    if (const Line* existing = findLine(target, sectionIndex, key)) {
        target.lines[static_cast<std::size_t>(existing - target.lines.data())] = line;
        return;
    }
    target.lines.push_back(line);
    auto& keyMaps = m_index->keyMaps;
    if (sectionIndex < keyMaps.size() && keyMaps[sectionIndex]) {
        keyMaps[sectionIndex]->emplace(line.key, target.lines.size() - 1);
    }
}

void ProfileDocument::removeKey(std::string_view section, std::string_view key) {
    const auto index = findSectionIndex(section);
    if (!index) return;
    auto& lines = m_sections[*index].lines;
    std::erase_if(
        lines, [&](const Line& line) { return line.isEntry && equalsIgnoreCase(line.key, key); });
    m_index = std::make_unique<Index>();
}

void ProfileDocument::removeSection(std::string_view section) {
    std::erase_if(m_sections, [&](const Section& candidate) {
        return candidate.hasHeader && equalsIgnoreCase(candidate.name, section);
    });
    m_index = std::make_unique<Index>();
}

std::string ProfileDocument::serialize() const {
    std::string text;
    for (const Section& section : m_sections) {
        if (section.hasHeader) text.append(section.header).append("\r\n");
        for (const Line& line : section.lines) text.append(line.raw).append("\r\n");
    }
    return text;
}

}  // namespace quillmar
