#include "platform/profile_document.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

#include "platform/huge_pages.h"
#include "platform/read_only_file.h"
#include "platform/text_codec.h"

namespace quillmar {
namespace {

constexpr std::uint32_t kNoLine = 0xFFFFFFFF;
constexpr std::uint32_t kNone = 0xFFFFFFFF;
constexpr std::size_t kLinesPerBlock = 1 << 16;
// A section with more entries than this gets a key index of its own.
constexpr std::size_t kKeyIndexThreshold = 24;
// How many parsed small sections are kept: a selection reads two.
constexpr std::size_t kRecentSections = 4;
// Sections read from the file one by one before reads go a window at a time.
constexpr std::size_t kSectionReadsBeforeWindows = 256;
// The window: large enough that a walk in file order reads in few calls.
constexpr std::size_t kWindowBytes = std::size_t{1} << 20;
// Sections read alone, away from the window, before the whole file is read
// instead: per window's worth of file, and at first. One such read costs
// about a microsecond; fresh memory for a window's worth of file, a
// thousand times that.
constexpr std::uint64_t kJumpsPerWindow = 512;
constexpr std::uint64_t kJumpsAtFirst = 256;

// Reads `file` from `offset` up to `end` (or the file's end) into one reused
// block, handing the bytes read so far to `feed(chunk, chunkOffset, last)`,
// which returns how many it took; the rest comes again at the front of the
// next chunk, so a feed that takes whole lines sees every line whole (a
// line longer than the block grows it).
template <class Feed>
void readInChunks(const ReadOnlyFile& file, std::uint64_t offset, std::uint64_t end, Feed&& feed) {
    std::size_t capacity = std::size_t{1} << 20;
    std::unique_ptr<char[]> chunk(new char[capacity]);
    std::size_t held = 0;  // bytes of the last chunk not taken
    for (;;) {
        if (held == capacity) {
            std::unique_ptr<char[]> larger(new char[capacity * 2]);
            std::memcpy(larger.get(), chunk.get(), held);
            chunk = std::move(larger);
            capacity *= 2;
        }
        const std::uint64_t from = offset + held;
        const auto room = static_cast<std::size_t>(
            std::min<std::uint64_t>(capacity - held, from < end ? end - from : 0));
        const std::size_t got = room == 0 ? 0 : file.readAt(from, chunk.get() + held, room);
        const std::size_t filled = held + got;
        const bool last = got == 0;
        const std::size_t taken = feed(std::string_view(chunk.get(), filled), offset, last);
        if (last) return;
        held = filled - taken;
        if (held > 0 && taken > 0) std::memmove(chunk.get(), chunk.get() + taken, held);
        offset += taken;
    }
}

}  // namespace

std::uint32_t hashIgnoreCase(std::string_view text) {
    // Eight bytes at a time, each with its 0x20 bit set: letters of either
    // case hash alike, and the few other bytes that also meet only collide.
    constexpr std::uint64_t kFold = 0x2020202020202020ull;
    constexpr std::uint64_t kPrime = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = text.size() * kPrime;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        hash = (hash ^ (word | kFold)) * kPrime;
        hash ^= hash >> 29;
    }
    if (i < text.size()) {
        // The last few bytes one by one: a memcpy of a length not known
        // here is a library call, which costs more than the whole hash.
        std::uint64_t word = 0;
        for (std::size_t j = i; j < text.size(); ++j) {
            word |= std::uint64_t{static_cast<unsigned char>(text[j])} << (8 * (j - i));
        }
        hash = (hash ^ (word | (kFold >> (8 * (8 - (text.size() - i)))))) * kPrime;
        hash ^= hash >> 29;
    }
    return static_cast<std::uint32_t>(hash >> 32);
}

// Names (of sections, or keys of one section) to the first id holding each,
// letter case ignored. The names live elsewhere: `nameOf(id)` gives them.
class ProfileDocument::NameIndex {
public:
    explicit NameIndex(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity * 3 < expected * 4) capacity *= 2;
        m_slots.assign(capacity, Slot{0, kNone});
    }

    template <class NameOf>
    std::uint32_t find(std::string_view name, std::uint32_t hash, NameOf nameOf) const {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = slotOf(hash);; i = (i + 1) & mask) {
            const Slot& slot = m_slots[i];
            if (slot.id == kNone) return kNone;
            if (slot.hash == hash && equalsIgnoreCase(nameOf(slot.id), name)) return slot.id;
        }
    }

    // Adds `id` unless its name is already there (the first one wins);
    // whether it was added.
    template <class NameOf>
    bool insertFirst(std::uint32_t id, std::string_view name, std::uint32_t hash, NameOf nameOf) {
        if ((m_used + 1) * 4 > m_slots.size() * 3) grow();
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = slotOf(hash);; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (slot.id == kNone) {
                slot = Slot{hash, id};
                ++m_used;
                return true;
            }
            if (slot.hash == hash && equalsIgnoreCase(nameOf(slot.id), name)) return false;
        }
    }

    // Fetches the memory a look-up of `hash` starts at.
    void prefetch(std::uint32_t hash) const { __builtin_prefetch(&m_slots[slotOf(hash)]); }
    // The id held where a look-up of `hash` starts, or kNone: a guess to
    // fetch ahead, not an answer.
    std::uint32_t firstGuess(std::uint32_t hash) const {
        const Slot& slot = m_slots[slotOf(hash)];
        return slot.hash == hash ? slot.id : kNone;
    }

private:
    struct Slot {
        std::uint32_t hash;
        std::uint32_t id;
    };
    using Slots = std::vector<Slot, HugePageAllocator<Slot>>;

    std::size_t slotOf(std::uint32_t hash) const {
        return static_cast<std::size_t>(hash * 2654435769u) & (m_slots.size() - 1);
    }

    void grow() {
        Slots old(m_slots.size() * 2, Slot{0, kNone});
        old.swap(m_slots);
        const std::size_t mask = m_slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.id == kNone) continue;
            std::size_t i = slotOf(slot.hash);
            while (m_slots[i].id != kNone) i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }

    Slots m_slots;
    std::size_t m_used = 0;
};

// Storage for header and written lines that never moves.
class ProfileDocument::Arena {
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
    std::size_t m_nextBlock = std::size_t{8} << 10;
};

// 24 bytes: a save writes millions. A line is never near 4 GiB (section
// offsets are 32 bits too).
struct ProfileDocument::Line {
    const char* text;
    std::uint32_t length;
    std::uint32_t keyHash;
    std::uint32_t next;
    bool isEntry;

    std::string_view view() const { return {text, length}; }
};

struct ProfileDocument::Section {
    const char* header = nullptr;  // the header line as read, kept in the arena; null for none
    std::uint32_t headerLength = 0;
    std::uint32_t nameOffset = 0;  // the trimmed name between "[" and the last "]"
    std::uint32_t nameLength = 0;
    std::uint32_t edit = kNone;        // its lines in the edit model, once written
    std::uint64_t bodyBegin = 0;       // where the lines after the header lie in the
    std::uint64_t bodyEnd = 0;         // text or the file, until written
    mutable bool firstOfName = false;  // no section before it has its name (once indexed)

    bool hasHeader() const { return header != nullptr; }
    bool edited() const { return edit != kNone; }
    std::string_view headerText() const { return {header, headerLength}; }
    std::string_view name() const {
        return header ? std::string_view(header + nameOffset, nameLength) : std::string_view();
    }
};

// The lines of a written section: a chain through the edit model's lines.
struct ProfileDocument::EditedLines {
    std::uint32_t first = kNoLine;
    std::uint32_t last = kNoLine;
    std::uint32_t count = 0;
    // One bit per key hash modulo 64 for each entry ever added: a clear bit
    // means no such key, so a new key is usually added without a search.
    std::uint64_t keyBits = 0;
    std::unique_ptr<NameIndex> keys;  // for sections of many lines
};

namespace {

std::uint64_t keyBit(std::uint32_t keyHash) {
    return std::uint64_t{1} << (keyHash & 63);
}

}  // namespace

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

// Splits text into lines as it arrives and records the sections: their
// headers and where their lines begin and end.
class ProfileDocument::Scanner {
public:
    Scanner(ProfileDocument& document, std::uint64_t start)
        : m_document(document), m_bodyBegin(start) {}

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
        closeBody(end);
        m_document.m_sourceSize = end;
    }

private:
    void closeBody(std::uint64_t end) {
        if (m_document.m_sections->empty()) return;
        Section& last = m_document.m_sections->back();
        last.bodyBegin = m_bodyBegin;
        last.bodyEnd = std::max(end, m_bodyBegin);
    }

    void addSection(std::string_view line, std::string_view name, std::uint64_t lineBegin,
                    std::uint64_t bodyBegin) {
        closeBody(lineBegin);
        Section section;
        section.header = m_document.m_arena->store({line}).data();
        section.headerLength = static_cast<std::uint32_t>(line.size());
        section.nameOffset = static_cast<std::uint32_t>(name.data() - line.data());
        section.nameLength = static_cast<std::uint32_t>(name.size());
        m_document.m_sections->push_back(section);
        m_bodyBegin = bodyBegin;
    }

    ProfileDocument& m_document;
    std::uint64_t m_bodyBegin;
};

ProfileDocument::ProfileDocument()
    : m_sections(std::make_shared<SectionList>()), m_arena(std::make_shared<Arena>()) {}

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
        FileBytes text = utf16ToUtf8(view.substr(2), bigEndian);
        return parseText(std::move(text), 0, bigEndian ? Encoding::Utf16Be : Encoding::Utf16Le);
    }
    return parseText(std::move(bytes), 0, Encoding::Bytes);
}

std::unique_ptr<ProfileDocument> ProfileDocument::parseText(FileBytes bytes, std::size_t skip,
                                                            Encoding encoding) {
    auto document = std::make_unique<ProfileDocument>();
    document->m_text = std::make_shared<const FileBytes>(std::move(bytes));
    document->m_encoding = encoding;
    const std::string_view text = document->m_text->view();
    document->m_sections->reserve(text.size() / 256 + 4);
    Scanner scanner(*document, skip);
    scanner.feed(text.substr(skip), skip, true);
    scanner.finish(text.size());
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
    if (start.substr(0, 2) == "\xFF\xFE" || start.substr(0, 2) == "\xFE\xFF") {
        // UTF-16 is turned into UTF-8 as a whole, in memory.
        FileBytes bytes(static_cast<std::size_t>(opened.size));
        readInChunks(*file, 0, std::numeric_limits<std::uint64_t>::max(),
                     [&](std::string_view chunk, std::uint64_t, bool) {
                         bytes.append(chunk);
                         return chunk.size();
                     });
        return parse(std::move(bytes));
    }

    auto document = std::make_unique<ProfileDocument>();
    const std::uint64_t skip = start == "\xEF\xBB\xBF" ? 3 : 0;
    document->m_encoding = skip ? Encoding::Utf8WithBom : Encoding::Bytes;
    document->m_sections->reserve(static_cast<std::size_t>(opened.size) / 256 + 4);
    Scanner scanner(*document, skip);
    readInChunks(*file, skip, std::numeric_limits<std::uint64_t>::max(),
                 [&](std::string_view chunk, std::uint64_t offset, bool last) {
                     const std::size_t taken = scanner.feed(chunk, offset, last);
                     if (last) scanner.finish(offset + chunk.size());
                     return taken;
                 });
    document->m_file = std::move(file);
    return document;
}

std::unique_ptr<ProfileDocument> ProfileDocument::readerCopy() const {
    if (!m_edits.empty()) return nullptr;
    auto copy = std::make_unique<ProfileDocument>();
    if (m_file) {
        copy->m_file = m_file->duplicate();
        if (!copy->m_file) return nullptr;
    }
    copy->m_text = m_text;
    copy->m_sourceSize = m_sourceSize;
    copy->m_encoding = m_encoding;
    // Built before it is shared: building marks the records.
    if (!m_sectionIndex) rebuildSectionIndex();
    copy->m_sections = m_sections;
    copy->m_sectionIndex = m_sectionIndex;
    // The sections point at header texts in this document's arena.
    copy->m_sharedHeaders = m_arena;
    return copy;
}

void ProfileDocument::makeResident() const {
    if (!m_file) return;
    const auto size = static_cast<std::size_t>(m_sourceSize);
    FileBytes text(size);
    text.resize(m_file->readAt(0, text.data(), size));
    m_text = std::make_shared<const FileBytes>(std::move(text));
    m_file.reset();
}

std::string_view ProfileDocument::bodyText(const Section& section,
                                           std::vector<char>& scratch) const {
    const std::uint64_t length = section.bodyEnd - section.bodyBegin;
    if (!m_file) {
        const std::string_view text = residentText();
        if (section.bodyBegin >= text.size()) return {};
        return text.substr(static_cast<std::size_t>(section.bodyBegin),
                           static_cast<std::size_t>(length));
    }
    // A walk over many sections reads the file a window at a time into one
    // reused block: on these machines fresh memory for a copy of the whole
    // file costs more than the walk.
    if (++m_sectionsReadFromFile > kSectionReadsBeforeWindows && length <= kWindowBytes) {
        const std::uint64_t windowEnd = m_windowBegin + m_windowFilled;
        const bool held =
            section.bodyBegin >= m_windowBegin && (section.bodyEnd <= windowEnd || m_windowAtEnd);
        // A section just past the window: the walk goes on through the file.
        const bool ahead =
            section.bodyBegin >= windowEnd && section.bodyBegin - windowEnd < kWindowBytes;
        if (!held && !ahead && m_window &&
            ++m_jumps <= m_sourceSize / kWindowBytes * kJumpsPerWindow + kJumpsAtFirst) {
            // A jump away from the walk (a same-as card) reads that section
            // alone and leaves the window for the walk.
            return readSection(section, scratch);
        }
        if (!held) {
            // Windows read over and over, or jumps without end: the reads
            // do not follow the file, so read the whole file once after all.
            if (++m_windowFills > m_sourceSize / kWindowBytes * 2 + 16 ||
                m_jumps > m_sourceSize / kWindowBytes * kJumpsPerWindow + kJumpsAtFirst) {
                makeResident();
                return bodyText(section, scratch);
            }
            fillWindow(section.bodyBegin);
        }
        const std::uint64_t offset = section.bodyBegin - m_windowBegin;
        const std::uint64_t available =
            offset < m_windowFilled ? std::min(length, m_windowFilled - offset) : 0;
        const char* begin = m_window.get() + offset;
        scratch.assign(begin, begin + available);
        return {scratch.data(), scratch.size()};
    }
    return readSection(section, scratch);
}

std::string_view ProfileDocument::readSection(const Section& section,
                                              std::vector<char>& scratch) const {
    scratch.resize(static_cast<std::size_t>(section.bodyEnd - section.bodyBegin));
    return {scratch.data(), m_file->readAt(section.bodyBegin, scratch.data(), scratch.size())};
}

void ProfileDocument::fillWindow(std::uint64_t begin) const {
    if (!m_window) m_window = std::make_unique<char[]>(kWindowBytes);
    m_windowBegin = begin;
    m_windowFilled = m_file->readAt(begin, m_window.get(), kWindowBytes);
    m_windowAtEnd = m_windowFilled < kWindowBytes;
}

void ProfileDocument::readParsedText(const std::function<void(std::string_view)>& piece) const {
    if (!m_file) {
        if (!residentText().empty()) piece(residentText());
        return;
    }
    // In pieces through one reused block: a copy of a large file in fresh
    // memory would cost more than the reading. A file that shrank ends early.
    readInChunks(*m_file, 0, m_sourceSize, [&](std::string_view chunk, std::uint64_t, bool last) {
        const std::size_t taken = last ? chunk.size() : chunk.rfind('\n') + 1;
        if (taken > 0) piece(chunk.substr(0, taken));
        return taken;
    });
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

void ProfileDocument::rebuildSectionIndex() const {
    SectionList& sections = *m_sections;
    m_sectionIndex = std::make_shared<NameIndex>(sections.size());
    std::vector<std::uint32_t> hashes(sections.size());
    for (std::size_t i = 0; i < sections.size(); ++i)
        hashes[i] = hashIgnoreCase(sections[i].name());
    // Each insert misses the cache at a random slot: fetched a few ahead.
    constexpr std::uint32_t kAhead = 8;
    const auto count = static_cast<std::uint32_t>(sections.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i + kAhead < count) m_sectionIndex->prefetch(hashes[i + kAhead]);
        if (!sections[i].hasHeader()) continue;
        sections[i].firstOfName =
            m_sectionIndex->insertFirst(i, sections[i].name(), hashes[i],
                                        [&](std::uint32_t id) { return sections[id].name(); });
    }
}

std::optional<std::size_t> ProfileDocument::findSection(std::string_view name) const {
    name = trimProfileBlanks(name);
    const SectionList& sections = *m_sections;
    // Reads come in runs on one section, and walks go in file order.
    if (m_lastSection < sections.size()) {
        if (sections[m_lastSection].name() == name) return m_lastSection;
        const std::size_t next = m_lastSection + 1;
        if (m_sectionIndex && next < sections.size() && sections[next].firstOfName &&
            sections[next].name() == name) {
            m_lastSection = next;
            return next;
        }
    }
    if (!m_sectionIndex) {
        // The index section comes first in the driver's files: a load of the
        // index alone never needs the table of every name.
        for (std::size_t i = 0; i < std::min<std::size_t>(sections.size(), 8); ++i) {
            if (sections[i].hasHeader() && equalsIgnoreCase(sections[i].name(), name)) {
                m_lastSection = i;
                return i;
            }
        }
        rebuildSectionIndex();
    }
    const auto id = m_sectionIndex->find(name, hashIgnoreCase(name),
                                         [&](std::uint32_t i) { return sections[i].name(); });
    if (id == kNone) return std::nullopt;
    m_lastSection = id;
    return id;
}

std::vector<std::size_t> ProfileDocument::findSections(
    std::span<const std::string_view> names) const {
    if (!m_sectionIndex) rebuildSectionIndex();
    const SectionList& sections = *m_sections;
    const auto nameOf = [&](std::uint32_t i) { return sections[i].name(); };
    // Random names miss the cache at each step of a look-up (the table, the
    // section record, its header text): a pipeline fetches each step a few
    // names ahead of the look-up that needs it.
    constexpr std::size_t kStep = 8;
    std::vector<std::uint32_t> hashes(names.size()), guesses(names.size(), kNone);
    std::vector<std::size_t> found(names.size());
    for (std::size_t i = 0; i < names.size() + 3 * kStep; ++i) {
        if (i < names.size()) {
            hashes[i] = hashIgnoreCase(trimProfileBlanks(names[i]));
            m_sectionIndex->prefetch(hashes[i]);
        }
        if (i >= kStep && i - kStep < names.size()) {
            const std::size_t j = i - kStep;
            guesses[j] = m_sectionIndex->firstGuess(hashes[j]);
            if (guesses[j] != kNone) __builtin_prefetch(&sections[guesses[j]]);
        }
        if (i >= 2 * kStep && i - 2 * kStep < names.size()) {
            const std::size_t j = i - 2 * kStep;
            if (guesses[j] != kNone) __builtin_prefetch(sections[guesses[j]].header);
        }
        if (i >= 3 * kStep) {
            const std::size_t j = i - 3 * kStep;
            const std::string_view name = trimProfileBlanks(names[j]);
            const std::uint32_t id = m_sectionIndex->find(name, hashes[j], nameOf);
            found[j] = id == kNone ? sections.size() : id;
        }
    }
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

ProfileDocument::Line& ProfileDocument::line(std::uint32_t index) {
    return m_lineBlocks[index / kLinesPerBlock][index % kLinesPerBlock];
}

const ProfileDocument::Line& ProfileDocument::line(std::uint32_t index) const {
    return m_lineBlocks[index / kLinesPerBlock][index % kLinesPerBlock];
}

std::string_view ProfileDocument::lineKey(std::uint32_t index) const {
    return profileEntry(line(index).view())->key;
}

std::uint32_t ProfileDocument::findLine(const EditedLines& lines, std::string_view key,
                                        std::uint32_t keyHash) const {
    if ((lines.keyBits & keyBit(keyHash)) == 0) return kNoLine;
    const auto keyOf = [&](std::uint32_t i) { return lineKey(i); };
    if (lines.keys) return lines.keys->find(key, keyHash, keyOf);
    for (std::uint32_t i = lines.first; i != kNoLine; i = line(i).next) {
        const Line& candidate = line(i);
        if (candidate.isEntry && candidate.keyHash == keyHash && equalsIgnoreCase(keyOf(i), key)) {
            return i;
        }
    }
    return kNoLine;
}

std::optional<std::string_view> ProfileDocument::findValue(std::string_view section,
                                                           std::string_view key) const {
    const auto index = findSection(section);
    if (!index) return std::nullopt;
    key = trimProfileBlanks(key);
    const Section& found = (*m_sections)[*index];
    if (found.edited()) {
        const std::uint32_t i = findLine(m_edits[found.edit], key, hashIgnoreCase(key));
        if (i == kNoLine) return std::nullopt;
        return profileEntry(line(i).view())->value;
    }
    return parsedSection(*index).find(key);
}

ProfileDocument::SectionEntries ProfileDocument::entries(std::size_t section) const {
    SectionEntries found;
    const Section& s = (*m_sections)[section];
    if (s.edited()) {
        for (std::uint32_t i = m_edits[s.edit].first; i != kNoLine; i = line(i).next) {
            if (const auto entry = profileEntry(line(i).view())) found.entries.push_back(*entry);
        }
        return found;
    }
    std::string_view body = bodyText(s, found.text);
    while (!body.empty()) {
        if (const auto entry = profileEntry(takeLine(body))) found.entries.push_back(*entry);
    }
    return found;
}

std::uint32_t ProfileDocument::addLine(std::string_view text, bool isEntry, std::uint32_t keyHash) {
    if (m_lineCount % kLinesPerBlock == 0) {
        m_lineBlocks.emplace_back(kLinesPerBlock);
    }
    const std::uint32_t index = m_lineCount++;
    line(index) =
        Line{text.data(), static_cast<std::uint32_t>(text.size()), keyHash, kNoLine, isEntry};
    return index;
}

void ProfileDocument::appendLine(EditedLines& lines, std::uint32_t index) {
    if (lines.last == kNoLine) {
        lines.first = index;
    } else {
        line(lines.last).next = index;
    }
    lines.last = index;
    ++lines.count;
    if (line(index).isEntry) lines.keyBits |= keyBit(line(index).keyHash);
    const auto keyOf = [&](std::uint32_t i) { return lineKey(i); };
    if (!lines.keys && lines.count > kKeyIndexThreshold) {
        lines.keys = std::make_unique<NameIndex>(lines.count * 2);
        for (std::uint32_t i = lines.first; i != kNoLine; i = line(i).next) {
            if (line(i).isEntry) lines.keys->insertFirst(i, keyOf(i), line(i).keyHash, keyOf);
        }
    } else if (lines.keys && line(index).isEntry) {
        lines.keys->insertFirst(index, keyOf(index), line(index).keyHash, keyOf);
    }
}

ProfileDocument::EditedLines& ProfileDocument::editedLines(Section& section) {
    if (section.edited()) return m_edits[section.edit];
    const std::size_t index = static_cast<std::size_t>(&section - m_sections->data());
    for (auto& recent : m_recent) {
        if (recent->section == index) recent->section = static_cast<std::size_t>(-1);
    }
    std::vector<char> scratch;
    std::string_view body = bodyText(section, scratch);
    // Lines read from the file need a home of their own.
    if (!scratch.empty()) body = m_arena->store({body});
    section.edit = static_cast<std::uint32_t>(m_edits.size());
    section.bodyBegin = section.bodyEnd = 0;
    EditedLines& lines = m_edits.emplace_back();
    while (!body.empty()) {
        const std::string_view raw = takeLine(body);
        const auto entry = profileEntry(raw);
        appendLine(lines, addLine(raw, entry.has_value(), entry ? hashIgnoreCase(entry->key) : 0));
    }
    return lines;
}

ProfileDocument::Section& ProfileDocument::sectionForWriting(std::string_view name) {
    if (const auto index = findSection(name)) return writableSections()[*index];
    auto& sections = writableSections();
    const std::string_view header = m_arena->store({"[", name, "]"});
    const std::string_view trimmed = trimProfileBlanks(header.substr(1, name.size()));
    Section section;
    section.header = header.data();
    section.headerLength = static_cast<std::uint32_t>(header.size());
    section.nameOffset = static_cast<std::uint32_t>(trimmed.data() - header.data());
    section.nameLength = static_cast<std::uint32_t>(trimmed.size());
    sections.push_back(section);
    const auto id = static_cast<std::uint32_t>(sections.size() - 1);
    sections.back().firstOfName = m_sectionIndex->insertFirst(
        id, trimmed, hashIgnoreCase(trimmed), [&](std::uint32_t i) { return sections[i].name(); });
    return sections.back();
}

void ProfileDocument::setValue(std::string_view section, std::string_view key,
                               std::string_view value) {
    EditedLines& lines = editedLines(sectionForWriting(section));
    const std::string_view text = m_arena->store({key, "=", value});
    const std::string_view trimmedKey = trimProfileBlanks(key);
    const std::uint32_t hash = hashIgnoreCase(trimmedKey);
    if (const std::uint32_t existing = findLine(lines, trimmedKey, hash); existing != kNoLine) {
        line(existing).text = text.data();
        line(existing).length = static_cast<std::uint32_t>(text.size());
        return;
    }
    appendLine(lines, addLine(text, true, hash));
}

ProfileDocument::SectionList& ProfileDocument::writableSections() {
    // A reader copy on another thread may still read the shared ones.
    if (m_sections.use_count() > 1) {
        m_sections = std::make_shared<SectionList>(*m_sections);
    }
    if (m_sectionIndex.use_count() > 1)
        m_sectionIndex = std::make_shared<NameIndex>(*m_sectionIndex);
    return *m_sections;
}

void ProfileDocument::removeKey(std::string_view section, std::string_view key) {
    const auto index = findSection(section);
    if (!index) return;
    EditedLines& lines = editedLines(writableSections()[*index]);
    key = trimProfileBlanks(key);
    const std::uint32_t hash = hashIgnoreCase(key);
    // The first entry of the key goes; a later one of the same key then reads.
    const std::uint32_t removed = findLine(lines, key, hash);
    if (removed == kNoLine) return;
    std::vector<std::uint32_t> kept;
    for (std::uint32_t i = lines.first; i != kNoLine; i = line(i).next) {
        if (i != removed) kept.push_back(i);
    }
    lines = EditedLines{};
    for (const std::uint32_t i : kept) {
        line(i).next = kNoLine;
        appendLine(lines, i);
    }
}

void ProfileDocument::removeSection(std::string_view section) {
    section = trimProfileBlanks(section);
    m_lastSection = static_cast<std::size_t>(-1);
    std::erase_if(writableSections(), [&](const Section& candidate) {
        return candidate.hasHeader() && equalsIgnoreCase(candidate.name(), section);
    });
    m_sectionIndex.reset();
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
            for (std::uint32_t i = m_edits[section.edit].first; i != kNoLine; i = line(i).next) {
                appendLine(line(i).view());
            }
            continue;
        }
        std::vector<char> unused;
        std::string_view body = bodyText(section, unused);
        while (!body.empty()) appendLine(takeLine(body));
    }
}

FileBytes ProfileDocument::serialize() const {
    makeResident();
    // Every line end may grow from one byte to two: twice the text is room
    // enough, and pages never written are never touched.
    FileBytes text(2 * (residentText().size() + m_arena->used() + std::size_t{2} * m_lineCount) +
                   8);
    if (m_encoding == Encoding::Utf8WithBom) text.append("\xEF\xBB\xBF");
    appendLines(text);
    if (m_encoding == Encoding::Utf16Le || m_encoding == Encoding::Utf16Be) {
        const std::string units = utf8ToUtf16(text.view(), m_encoding == Encoding::Utf16Be);
        FileBytes encoded(units.size());
        encoded.append(units);
        return encoded;
    }
    return text;
}

void ProfileDocument::writeTo(AtomicFileWriter& file) const {
    // UTF-16 is made from the UTF-8 text as a whole.
    if (m_encoding == Encoding::Utf16Le || m_encoding == Encoding::Utf16Be) {
        file.append(serialize().view());
        return;
    }
    makeResident();
    if (m_encoding == Encoding::Utf8WithBom) file.append("\xEF\xBB\xBF");
    appendLines(file);
}

}  // namespace quillmar
