// The edit model of written sections: lines replaced, added and removed.
#include "profile_edits.h"

#include <algorithm>
#include <cstring>

#include "platform/profile_lines.h"

namespace quillmar {

// Holds each section as a chain of line numbers into blocks shared by the whole model, with every
// line pointing at text kept in the caller's section body or the model's arena. Section bodies are
// split into lines, stored, then linked at the chain's tail, which also updates the section's key
// bits and, for longer sections, its hash index. Lookups, replacements and removals all start from
// that same first-match search. Line numbers are not reused, so the line count still includes
// removed lines.
EditModel::EditModel() : m_text(std::make_shared<TextArena>()) {}
EditModel::~EditModel() = default;

// Chains link by line number, not pointer, so copied blocks need no relinking. Holding the other
// model's arena keeps the copied lines' text alive, while new text goes to an arena of this
// model's own.
EditModel::EditModel(const EditModel& other)
    : m_text(std::make_shared<TextArena>()),
      m_sharedText(other.m_sharedText),
      m_kept(other.textBytes()),
      m_lineBlocks(other.m_lineBlocks),
      m_lineCount(other.m_lineCount) {
    m_sharedText.push_back(other.m_text);
    m_sections.reserve(other.m_sections.size());
    for (const Section& section : other.m_sections) {
        Section& copy = m_sections.emplace_back();
        copy.first = section.first;
        copy.last = section.last;
        copy.count = section.count;
        copy.keyBits = section.keyBits;
        if (section.keys) copy.keys = std::make_unique<NameIndex>(*section.keys);
    }
}

EditModel::Line& EditModel::line(std::uint32_t index) {
    return m_lineBlocks[index / kLinesPerBlock][index % kLinesPerBlock];
}

const EditModel::Line& EditModel::line(std::uint32_t index) const {
    return m_lineBlocks[index / kLinesPerBlock][index % kLinesPerBlock];
}

// The parse result is dereferenced unchecked, so the index must be that of an entry line.
std::string_view EditModel::lineKey(std::uint32_t index) const {
    return profileEntry(line(index).view())->key;
}

std::uint32_t EditModel::addLine(std::string_view text) {
    const auto entry = profileEntry(text);
    // The hash 0 of a non-entry is never compared, because isEntry is tested first.
    return addLine(text, entry.has_value(), entry ? hashIgnoreCase(entry->key) : 0);
}

std::uint32_t EditModel::addLine(std::string_view text, bool isEntry, std::uint32_t keyHash) {
    if (m_lineCount % kLinesPerBlock == 0) {
        // Room for a block's lines, touched only as lines come.
        m_lineBlocks.emplace_back().reserve(kLinesPerBlock);
    }
    m_lineBlocks.back().push_back(
        Line{text.data(), static_cast<std::uint32_t>(text.size()), keyHash, kNoLine, isEntry});
    return m_lineCount++;
}

void EditModel::appendLine(Section& lines, std::uint32_t index) {
    if (lines.last == kNoLine) {
        lines.first = index;
    } else {
        line(lines.last).next = index;
    }
    lines.last = index;
    ++lines.count;
    // Key bits and index take entries only; other lines are just chained.
    if (line(index).isEntry) lines.keyBits |= keyBit(line(index).keyHash);
    const auto keyOf = [&](std::uint32_t i) { return lineKey(i); };
    // The count includes non-entry lines. The 25th line triggers the build: room for 50 names
    // gives 128 slots. That line is already linked, so the walk below indexes it too.
    if (!lines.keys && lines.count > kKeyIndexThreshold) {
        lines.keys = std::make_unique<NameIndex>(lines.count * 2);
        for (std::uint32_t i = lines.first; i != kNoLine; i = line(i).next) {
            if (line(i).isEntry) lines.keys->insertFirst(i, keyOf(i), line(i).keyHash, keyOf);
        }
    } else if (lines.keys && line(index).isEntry) {
        lines.keys->insertFirst(index, keyOf(index), line(index).keyHash, keyOf);
    }
}

std::uint32_t EditModel::findLine(const Section& lines, std::string_view key,
                                  std::uint32_t keyHash) const {
    // A set bit proves nothing: hashes 5 and 69 share bit 5, so the search must still compare
    // keys.
    if ((lines.keyBits & keyBit(keyHash)) == 0) return kNoLine;
    const auto keyOf = [&](std::uint32_t i) { return lineKey(i); };
    if (lines.keys) {
        const std::uint32_t found = lines.keys->find(key, keyHash, keyOf);
        return found == NameIndex::kNone ? kNoLine : found;
    }
    for (std::uint32_t i = lines.first; i != kNoLine; i = line(i).next) {
        const Line& candidate = line(i);
        if (candidate.isEntry && candidate.keyHash == keyHash && equalsIgnoreCase(keyOf(i), key)) {
            return i;
        }
    }
    return kNoLine;
}

std::uint32_t EditModel::addSection(std::string_view body) {
    const auto id = static_cast<std::uint32_t>(m_sections.size());
    Section& lines = m_sections.emplace_back();
    while (!body.empty()) appendLine(lines, addLine(takeLine(body)));
    return id;
}

std::optional<std::string_view> EditModel::findValue(std::uint32_t section,
                                                     std::string_view key) const {
    const std::uint32_t i = findLine(m_sections[section], key, hashIgnoreCase(key));
    if (i == kNoLine) return std::nullopt;
    return profileEntry(line(i).view())->value;
}

void EditModel::setValue(std::uint32_t section, std::string_view key, std::string_view value) {
    Section& lines = m_sections[section];
    const std::string_view text = store({key, "=", value});
    const std::string_view trimmedKey = trimProfileBlanks(key);
    const std::uint32_t hash = hashIgnoreCase(trimmedKey);
    const std::uint32_t existing = findLine(lines, trimmedKey, hash);
    if (existing != kNoLine) {
        // Only the text changes: the key is equal but for case, so hash, position and index slot
        // still hold.
        line(existing).text = text.data();
        line(existing).length = static_cast<std::uint32_t>(text.size());
        return;
    }
    // A key that holds an "=" reads back as the part before it.
    const bool plainKey =
        std::none_of(trimmedKey.begin(), trimmedKey.end(), [](char c) { return c == '='; });
    // Setting "a=b" to "c" stores "a=b=c", which must be parsed again to be hashed under "a".
    appendLine(lines, plainKey ? addLine(text, true, hash) : addLine(text));
}

void EditModel::removeKey(std::uint32_t section, std::string_view key) {
    Section& lines = m_sections[section];
    key = trimProfileBlanks(key);
    // The first entry of the key goes; a later one of the same key then reads.
    const std::uint32_t removed = findLine(lines, key, hashIgnoreCase(key));
    if (removed == kNoLine) return;
    std::vector<std::uint32_t> kept;
    for (std::uint32_t i = lines.first; i != kNoLine; i = line(i).next) {
        if (i != removed) kept.push_back(i);
    }
    // Rebuilt from nothing, since a key bit may be shared by other keys and the index has no
    // removal.
    lines = Section{};
    for (const std::uint32_t i : kept) {
        // Without this, removing the last line would leave the new tail still pointing at it.
        line(i).next = kNoLine;
        appendLine(lines, i);
    }
}

}  // namespace quillmar
