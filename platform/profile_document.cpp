// The document's public face: parsing a file into section records, look-ups
// through the name index and the sections read last, writes through the
// edit model, and writing the whole back.
#include "platform/profile_document.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "platform/text_codec.h"
#include "profile_edits.h"
#include "profile_name_index.h"
#include "profile_section_source.h"

namespace quillmar {
namespace {

constexpr std::uint32_t kNone = NameIndex::kNone;
// How many parsed sections are kept: a selection reads two.
// docs/performance.md#recent-sections
constexpr std::size_t kRecentSections = 4;

}  // namespace

struct ProfileDocument::Section {
    // The header line as read, in the edit model's text (in the parsed text
    // of a UTF-16 file); null for none.
    const char* header = nullptr;
    std::uint32_t headerLength = 0;
    std::uint32_t nameOffset = 0;  // the trimmed name between "[" and the last "]"
    std::uint32_t nameLength = 0;
    std::uint32_t edit = kNone;   // its lines in the edit model, once written
    std::uint64_t bodyBegin = 0;  // where the lines after the header lie in the
    std::uint64_t bodyEnd = 0;    // text or the file, until written

    bool hasHeader() const { return header != nullptr; }
    bool edited() const { return edit != kNone; }
    std::string_view headerText() const { return {header, headerLength}; }
    std::string_view name() const {
        return header ? std::string_view(header + nameOffset, nameLength) : std::string_view();
    }
};

// The index of section names, and which sections are the first of their
// name (a later one of a name is never found).
struct ProfileDocument::SectionTable {
    explicit SectionTable(std::size_t sections) : names(sections) { firstOfName.reserve(sections); }
    NameIndex names;
    std::vector<bool> firstOfName;
};

// The entries of one section as read, split when first looked up.
struct ProfileDocument::ParsedSection {
    struct Slot {
        std::uint32_t keyBegin, keyLength, valueBegin, valueLength;
    };
    std::size_t section = static_cast<std::size_t>(-1);
    std::vector<char> text;  // the section's lines when read from the file
    std::string_view body;
    std::vector<Slot> slots;
    std::unique_ptr<NameIndex> keys;  // for sections of many entries

    std::string_view key(std::uint32_t i) const {
        return body.substr(slots[i].keyBegin, slots[i].keyLength);
    }
    std::string_view value(std::uint32_t i) const {
        return body.substr(slots[i].valueBegin, slots[i].valueLength);
    }

    void parse(std::size_t index, std::string_view lines) {
        section = index;
        // Offsets are 32 bits: no section of a real file comes near that.
        body = lines.substr(0, std::numeric_limits<std::uint32_t>::max());
        slots.clear();
        keys.reset();
        const auto offset = [&](std::string_view part) {
            return static_cast<std::uint32_t>(part.data() - body.data());
        };
        std::string_view rest = body;
        while (!rest.empty()) {
            if (const auto entry = profileEntry(takeLine(rest))) {
                slots.push_back(
                    Slot{offset(entry->key), static_cast<std::uint32_t>(entry->key.size()),
                         offset(entry->value), static_cast<std::uint32_t>(entry->value.size())});
            }
        }
        if (slots.size() > kKeyIndexThreshold) {
            keys = std::make_unique<NameIndex>(slots.size());
            for (std::uint32_t i = 0; i < slots.size(); ++i) {
                keys->insertFirst(i, key(i), hashIgnoreCase(key(i)),
                                  [&](std::uint32_t id) { return key(id); });
            }
        }
    }

    std::optional<std::string_view> find(std::string_view wanted) const {
        if (keys) {
            const auto id =
                keys->find(wanted, hashIgnoreCase(wanted), [&](std::uint32_t i) { return key(i); });
            if (id == kNone) return std::nullopt;
            return value(id);
        }
        // A few keys: their lengths tell most apart without hashing.
        for (std::uint32_t i = 0; i < slots.size(); ++i) {
            if (slots[i].keyLength == wanted.size() && equalsIgnoreCase(key(i), wanted)) {
                return value(i);
            }
        }
        return std::nullopt;
    }
};

// Records the sections of text as it arrives: their headers and where their
// lines begin and end.
class ProfileDocument::Scanner {
public:
    // With `headersInText`, the text fed stays where it is, and headers are
    // taken where they lie in it.
    Scanner(ProfileDocument& document, std::uint64_t start, bool headersInText = false)
        : m_document(document), m_bodyBegin(start), m_headersInText(headersInText) {}

    // Takes the whole lines of `text`, which starts at `offset` of the source;
    // with `last`, the rest too. Returns how many bytes it took.
    std::size_t feed(std::string_view text, std::uint64_t offset, bool last) {
        return takeWholeLines(
            text, last, [&](std::string_view line, std::size_t begin, std::size_t next) {
                const auto name = line.size() < kNone ? profileHeaderName(line) : std::nullopt;
                if (name) {
                    addSection(line, *name, offset + begin, offset + next);
                } else if (m_document.m_sections->empty()) {
                    // Lines before the first header form a section without one.
                    m_document.m_sections->emplace_back();
                }
            });
    }

    void finish(std::uint64_t end) {
        if (m_document.m_sections->empty()) return;
        Section& last = m_document.m_sections->back();
        last.bodyBegin = m_bodyBegin;
        last.bodyEnd = std::max(end, m_bodyBegin);
    }

private:
    void addSection(std::string_view line, std::string_view name, std::uint64_t lineBegin,
                    std::uint64_t bodyBegin) {
        finish(lineBegin);
        Section section;
        section.header = m_headersInText ? line.data() : m_document.m_edits->store({line}).data();
        section.headerLength = static_cast<std::uint32_t>(line.size());
        section.nameOffset = static_cast<std::uint32_t>(name.data() - line.data());
        section.nameLength = static_cast<std::uint32_t>(name.size());
        m_document.m_sections->push_back(section);
        m_bodyBegin = bodyBegin;
    }

    ProfileDocument& m_document;
    std::uint64_t m_bodyBegin;
    bool m_headersInText;
};

// Hands lines given as UTF-8 on to `Out` as UTF-16. A line that lies in the
// parsed text gets back what its UTF-16 held and UTF-8 could not: a header
// or line never written comes back as read.
template <class Out>
class ProfileDocument::Utf16Writer {
public:
    Utf16Writer(Out& out, const ProfileDocument& document)
        : m_out(out),
          m_parsed(document.m_source->resident()),
          m_residue(document.m_utf16Residue.get()),
          m_bigEndian(document.m_encoding == Encoding::Utf16Be) {
        m_out.append(utf16ByteOrderMark(m_bigEndian));
    }

    void append(std::string_view text) {
        m_units.clear();
        const std::less<const char*> before;
        const bool parsed = !before(text.data(), m_parsed.data()) &&
                            before(text.data(), m_parsed.data() + m_parsed.size());
        appendUtf16(m_units, text, m_bigEndian, parsed ? m_residue : nullptr,
                    parsed ? static_cast<std::size_t>(text.data() - m_parsed.data()) : 0);
        m_out.append(m_units);
    }

    // The odd last byte goes last, where it breaks no unit.
    void finish() {
        if (m_residue && m_residue->oddByte) m_out.append({&*m_residue->oddByte, 1});
    }

private:
    Out& m_out;
    std::string_view m_parsed;
    const Utf16Residue* m_residue;
    bool m_bigEndian;
    std::string m_units;
};

ProfileDocument::ProfileDocument()
    : m_source(std::make_unique<SectionSource>(nullptr)),
      m_sections(std::make_shared<SectionList>()),
      m_edits(std::make_unique<EditModel>()) {}

ProfileDocument::~ProfileDocument() = default;

std::unique_ptr<ProfileDocument> ProfileDocument::parse(std::string_view bytes) {
    FileBytes copy(bytes.size());
    copy.append(bytes);
    return parse(std::move(copy));
}

std::unique_ptr<ProfileDocument> ProfileDocument::parse(FileBytes bytes) {
    const std::string_view view = bytes.view();
    if (view.substr(0, 3) == "\xEF\xBB\xBF") {
        return parseText(std::move(bytes), 3, Encoding::Utf8WithBom);
    }
    if (view.substr(0, 2) == "\xFF\xFE" || view.substr(0, 2) == "\xFE\xFF") {
        const bool bigEndian = view[0] == '\xFE';
        auto residue = std::make_shared<Utf16Residue>();
        FileBytes text = utf16ToUtf8(view.substr(2), bigEndian, residue.get());
        auto document =
            parseText(std::move(text), 0, bigEndian ? Encoding::Utf16Be : Encoding::Utf16Le);
        document->m_utf16Residue = std::move(residue);
        return document;
    }
    return parseText(std::move(bytes), 0, Encoding::Bytes);
}

std::unique_ptr<ProfileDocument> ProfileDocument::parseText(FileBytes bytes, std::size_t skip,
                                                            Encoding encoding) {
    auto document = std::make_unique<ProfileDocument>();
    auto text = std::make_shared<const FileBytes>(std::move(bytes));
    const std::string_view view = text->view();
    document->m_source = std::make_unique<SectionSource>(std::move(text));
    document->m_encoding = encoding;
    document->m_sections->reserve(view.size() / 256 + 4);
    // The text of a UTF-16 file keeps its headers: what their UTF-16 held and
    // UTF-8 cannot is found by where they lie in it.
    Scanner scanner(*document, skip,
                    encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be);
    scanner.feed(view.substr(skip), skip, true);
    scanner.finish(view.size());
    return document;
}

std::unique_ptr<ProfileDocument> ProfileDocument::open(const std::string& path, std::string* error,
                                                       std::optional<FileStamp>* stamp) {
    std::optional<ReadOnlyFile> file = ReadOnlyFile::open(path, error);
    if (!file) return nullptr;
    const FileStamp opened = file->stamp();
    if (stamp) *stamp = opened;
    char mark[3] = {};
    const std::string_view start(mark, file->readAt(0, mark, sizeof mark));
    const bool utf16 = start.substr(0, 2) == "\xFF\xFE" || start.substr(0, 2) == "\xFE\xFF";
    // UTF-16 is turned into UTF-8 as a whole, in memory. So is any file where
    // a file held open cannot be replaced (Windows): the document then holds
    // no handle that would stop a save of that file, ours or another's.
    if (utf16 || !ReadOnlyFile::kReplaceableWhileOpen) {
        FileBytes bytes(static_cast<std::size_t>(opened.size));
        readInChunks(
            *file, 0, std::numeric_limits<std::uint64_t>::max(),
            [&](std::string_view chunk, std::uint64_t, bool) {
                bytes.append(chunk);
                return chunk.size();
            },
            opened.size);
        return parse(std::move(bytes));
    }

    auto document = std::make_unique<ProfileDocument>();
    const std::uint64_t skip = start == "\xEF\xBB\xBF" ? 3 : 0;
    document->m_encoding = skip ? Encoding::Utf8WithBom : Encoding::Bytes;
    document->m_sections->reserve(static_cast<std::size_t>(opened.size) / 256 + 4);
    Scanner scanner(*document, skip);
    std::uint64_t size = 0;
    readInChunks(
        *file, skip, std::numeric_limits<std::uint64_t>::max(),
        [&](std::string_view chunk, std::uint64_t offset, bool last) {
            const std::size_t taken = scanner.feed(chunk, offset, last);
            if (last) {
                size = offset + chunk.size();
                scanner.finish(size);
            }
            return taken;
        },
        opened.size);
    document->m_source = std::make_unique<SectionSource>(std::move(*file), size);
    return document;
}

std::unique_ptr<ProfileDocument> ProfileDocument::copy() const {
    auto copy = std::make_unique<ProfileDocument>();
    copy->m_source = m_source->copy();
    copy->m_encoding = m_encoding;
    copy->m_utf16Residue = m_utf16Residue;
    copy->m_sections = m_sections;
    copy->m_sectionTable = m_sectionTable;
    // The sections point at header texts in this document's edit model.
    copy->m_edits = std::make_unique<EditModel>(*m_edits);
    return copy;
}

ProfileReadPaths ProfileDocument::readPaths() const {
    return m_source->readPaths();
}

std::string_view ProfileDocument::bodyText(const Section& section,
                                           std::vector<char>& scratch) const {
    return m_source->body(section.bodyBegin, section.bodyEnd, scratch);
}

void ProfileDocument::readParsedText(const std::function<void(std::string_view)>& piece) const {
    m_source->readAll(piece);
}

std::vector<std::uint64_t> ProfileDocument::lineNumbers(std::span<const TextPlace> places) const {
    // Nothing asked, nothing read: a clean check never walks the file again.
    if (places.empty()) return {};
    constexpr std::uint64_t kUnknown = std::numeric_limits<std::uint64_t>::max();
    // Where each place begins in the parsed text; a section's entry lines
    // are found once for all the places in it.
    std::vector<std::uint64_t> offsets(places.size(), kUnknown);
    std::unordered_map<std::size_t, std::vector<std::uint64_t>> entryLines;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const TextPlace& place = places[i];
        const Section& section = (*m_sections)[place.section];
        if (section.edited()) continue;
        if (!place.entry) {
            // The header's last byte (its line break) lies on its line.
            offsets[i] = section.hasHeader() && section.bodyBegin > 0 ? section.bodyBegin - 1
                                                                      : section.bodyBegin;
            continue;
        }
        auto found = entryLines.find(place.section);
        if (found == entryLines.end()) {
            std::vector<std::uint64_t> lines;
            std::vector<char> scratch;
            std::string_view body = bodyText(section, scratch);
            const char* const begin = body.data();
            while (!body.empty()) {
                const std::string_view line = takeLine(body);
                if (profileEntry(line)) {
                    lines.push_back(section.bodyBegin +
                                    static_cast<std::uint64_t>(line.data() - begin));
                }
            }
            found = entryLines.emplace(place.section, std::move(lines)).first;
        }
        if (*place.entry < found->second.size()) offsets[i] = found->second[*place.entry];
    }

    std::vector<std::size_t> order(places.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return offsets[a] < offsets[b]; });
    std::vector<std::uint64_t> numbers(places.size(), 0);
    std::size_t next = 0;
    std::uint64_t line = 1;
    std::uint64_t pieceBegin = 0;
    // Pieces hold whole lines, so a CR LF never falls between two.
    readParsedText([&](std::string_view piece) {
        const char* p = piece.data();
        const char* const end = p + piece.size();
        while (next < order.size() && offsets[order[next]] != kUnknown && p < end) {
            const char* const after = afterLineBreak(findLineBreak(p, end), end);
            const std::uint64_t afterOffset =
                pieceBegin + static_cast<std::uint64_t>(after - piece.data());
            while (next < order.size() && offsets[order[next]] < afterOffset) {
                numbers[order[next++]] = line;
            }
            ++line;
            p = after;
        }
        pieceBegin += piece.size();
    });
    return numbers;
}

std::size_t ProfileDocument::sectionCount() const {
    return m_sections->size();
}

std::string_view ProfileDocument::sectionName(std::size_t section) const {
    return (*m_sections)[section].name();
}

bool ProfileDocument::hasHeader(std::size_t section) const {
    return (*m_sections)[section].hasHeader();
}

const ProfileDocument::SectionTable& ProfileDocument::sectionTable() const {
    if (m_sectionTable) return *m_sectionTable;
    const SectionList& sections = *m_sections;
    auto table = std::make_shared<SectionTable>(sections.size());
    std::vector<std::uint32_t> hashes(sections.size());
    for (std::size_t i = 0; i < sections.size(); ++i)
        hashes[i] = hashIgnoreCase(sections[i].name());
    // Each insert misses the cache at a random slot: fetched a few ahead.
    // docs/performance.md#batched-lookups
    constexpr std::uint32_t kAhead = 8;
    const auto count = static_cast<std::uint32_t>(sections.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i + kAhead < count) table->names.prefetch(hashes[i + kAhead]);
        table->firstOfName.push_back(
            sections[i].hasHeader() &&
            table->names.insertFirst(i, sections[i].name(), hashes[i],
                                     [&](std::uint32_t id) { return sections[id].name(); }));
    }
    m_sectionTable = std::move(table);
    return *m_sectionTable;
}

std::optional<std::size_t> ProfileDocument::findSection(std::string_view name) const {
    name = trimProfileBlanks(name);
    const SectionList& sections = *m_sections;
    // Reads come in runs on one section, and walks go in file order.
    if (m_lastSection < sections.size()) {
        if (sections[m_lastSection].name() == name) return m_lastSection;
        const std::size_t next = m_lastSection + 1;
        if (m_sectionTable && next < sections.size() && m_sectionTable->firstOfName[next] &&
            sections[next].name() == name) {
            m_lastSection = next;
            return next;
        }
    }
    if (!m_sectionTable) {
        // The index section comes first in the driver's files: a load of the
        // index alone never needs the table of every name.
        for (std::size_t i = 0; i < std::min<std::size_t>(sections.size(), 8); ++i) {
            if (sections[i].hasHeader() && equalsIgnoreCase(sections[i].name(), name)) {
                m_lastSection = i;
                return i;
            }
        }
    }
    const auto id = sectionTable().names.find(name, hashIgnoreCase(name),
                                              [&](std::uint32_t i) { return sections[i].name(); });
    if (id == kNone) return std::nullopt;
    m_lastSection = id;
    return id;
}

std::vector<std::size_t> ProfileDocument::findSections(
    std::span<const std::string_view> names) const {
    const SectionList& sections = *m_sections;
    const std::vector<std::uint32_t> ids = sectionTable().names.findMany(
        names, trimProfileBlanks, [&](std::uint32_t i) { return sections[i].name(); },
        [&](std::uint32_t i) { __builtin_prefetch(&sections[i]); },
        [&](std::uint32_t i) { __builtin_prefetch(sections[i].header); });
    std::vector<std::size_t> found(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        found[i] = ids[i] == kNone ? sections.size() : ids[i];
    return found;
}

const ProfileDocument::ParsedSection& ProfileDocument::parsedSection(std::size_t section) const {
    // Reads come in runs on one section.
    if (!m_recent.empty() && m_recent.front()->section == section) return *m_recent.front();
    // Most recently used first: a section read between every card's own (the
    // index) stays parsed however large it is.
    auto found = std::find_if(m_recent.begin(), m_recent.end(),
                              [&](const auto& recent) { return recent->section == section; });
    if (found == m_recent.end()) {
        if (m_recent.size() < kRecentSections)
            m_recent.push_back(std::make_unique<ParsedSection>());
        found = std::prev(m_recent.end());
        ParsedSection& slot = **found;
        slot.parse(section, bodyText((*m_sections)[section], slot.text));
    }
    std::rotate(m_recent.begin(), found, std::next(found));
    return *m_recent.front();
}

std::optional<std::string_view> ProfileDocument::findValue(std::string_view section,
                                                           std::string_view key) const {
    const auto index = findSection(section);
    if (!index) return std::nullopt;
    key = trimProfileBlanks(key);
    const Section& found = (*m_sections)[*index];
    if (found.edited()) return m_edits->findValue(found.edit, key);
    return parsedSection(*index).find(key);
}

ProfileDocument::SectionEntries ProfileDocument::entries(std::size_t section) const {
    SectionEntries found;
    const Section& s = (*m_sections)[section];
    if (s.edited()) {
        m_edits->forEachLine(s.edit, [&](std::string_view line) {
            if (const auto entry = profileEntry(line)) found.entries.push_back(*entry);
        });
        return found;
    }
    std::string_view body = bodyText(s, found.text);
    while (!body.empty()) {
        if (const auto entry = profileEntry(takeLine(body))) found.entries.push_back(*entry);
    }
    return found;
}

std::uint32_t ProfileDocument::editedLines(Section& section) {
    if (section.edited()) return section.edit;
    const std::size_t index = static_cast<std::size_t>(&section - m_sections->data());
    for (auto& recent : m_recent) {
        if (recent->section == index) recent->section = static_cast<std::size_t>(-1);
    }
    std::vector<char> scratch;
    std::string_view body = bodyText(section, scratch);
    // Lines read from the file need a home of their own.
    if (!scratch.empty()) body = m_edits->store({body});
    section.edit = m_edits->addSection(body);
    section.bodyBegin = section.bodyEnd = 0;
    return section.edit;
}

ProfileDocument::Section& ProfileDocument::sectionForWriting(std::string_view name) {
    if (const auto index = findSection(name)) return writableSections()[*index];
    auto& sections = writableSections();
    const std::string_view header = m_edits->store({"[", name, "]"});
    const std::string_view trimmed = trimProfileBlanks(header.substr(1, name.size()));
    Section section;
    section.header = header.data();
    section.headerLength = static_cast<std::uint32_t>(header.size());
    section.nameOffset = static_cast<std::uint32_t>(trimmed.data() - header.data());
    section.nameLength = static_cast<std::uint32_t>(trimmed.size());
    sections.push_back(section);
    const auto id = static_cast<std::uint32_t>(sections.size() - 1);
    // findSection built the table, and writableSections made it this document's own.
    m_sectionTable->firstOfName.push_back(m_sectionTable->names.insertFirst(
        id, trimmed, hashIgnoreCase(trimmed), [&](std::uint32_t i) { return sections[i].name(); }));
    return sections.back();
}

void ProfileDocument::setValue(std::string_view section, std::string_view key,
                               std::string_view value) {
    m_edits->setValue(editedLines(sectionForWriting(section)), key, value);
}

ProfileDocument::SectionList& ProfileDocument::writableSections() {
    // A copy on another thread may still read the shared ones.
    if (m_sections.use_count() > 1) m_sections = std::make_shared<SectionList>(*m_sections);
    if (m_sectionTable.use_count() > 1)
        m_sectionTable = std::make_shared<SectionTable>(*m_sectionTable);
    return *m_sections;
}

void ProfileDocument::removeKey(std::string_view section, std::string_view key) {
    const auto index = findSection(section);
    if (!index) return;
    m_edits->removeKey(editedLines(writableSections()[*index]), key);
}

void ProfileDocument::removeSection(std::string_view section) {
    section = trimProfileBlanks(section);
    m_lastSection = static_cast<std::size_t>(-1);
    std::erase_if(writableSections(), [&](const Section& candidate) {
        return candidate.hasHeader() && equalsIgnoreCase(candidate.name(), section);
    });
    m_sectionTable.reset();
    m_recent.clear();
}

template <class Text>
void ProfileDocument::appendLines(Text& text) const {
    const auto appendLine = [&](std::string_view line) {
        text.append(line);
        text.append("\r\n");
    };
    for (const Section& section : *m_sections) {
        if (section.hasHeader()) appendLine(section.headerText());
        if (section.edited()) {
            m_edits->forEachLine(section.edit, appendLine);
            continue;
        }
        std::vector<char> unused;
        std::string_view body = bodyText(section, unused);
        while (!body.empty()) appendLine(takeLine(body));
    }
}

bool ProfileDocument::isUtf16() const {
    return m_encoding == Encoding::Utf16Le || m_encoding == Encoding::Utf16Be;
}

FileBytes ProfileDocument::serialize() const {
    m_source->makeResident();
    // Every line end may grow from one byte to two: twice the text is room
    // enough (twice again as UTF-16), and pages never written are never touched.
    FileBytes text((isUtf16() ? 4 : 2) * (m_source->resident().size() + m_edits->textBytes() +
                                          std::size_t{2} * m_edits->lineCount()) +
                   8);
    writeLines(text);
    return text;
}

void ProfileDocument::writeTo(AtomicFileWriter& file) const {
    m_source->makeResident();
    writeLines(file);
}

template <class Out>
void ProfileDocument::writeLines(Out& out) const {
    if (isUtf16()) {
        Utf16Writer<Out> units(out, *this);
        appendLines(units);
        units.finish();
        return;
    }
    if (m_encoding == Encoding::Utf8WithBom) out.append("\xEF\xBB\xBF");
    appendLines(out);
}

}  // namespace quillmar
