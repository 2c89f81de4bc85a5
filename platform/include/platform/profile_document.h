// The parsed form of one profile file, looked up the way the original
// platform looks it up: letter case ignored, the first section and the first
// key of a name win, lines, names and values trimmed of blanks.
//
// A document opened on a file reads it once in chunks, keeps one small record
// per section (its header and where its lines lie) and the file open, and
// reads a section's lines again only when they are looked up (after a few
// hundred such reads, a window of a megabyte at a time, and when windows are
// read over and over, the whole file at once): a large file costs little
// memory, and a file replaced meanwhile (a new inode) still reads as it was
// parsed. A file that shrinks reads as ending early. Writes
// move a section's lines into an edit model of their own; every other
// section is written back from the bytes as read, so writing back loses
// nothing.
//
// A document serves one thread at a time: even its const functions fill
// caches (the sections read last, the window, the name index). Another
// thread takes a copy(), which shares what does not change and keeps caches
// of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ascii.h"
#include "platform/file_io.h"
#include "platform/huge_pages.h"
#include "platform/profile_lines.h"

namespace quillmar {

// How a document has read its sections so far: for tests and benchmarks
// that must know which path ran.
struct ProfileReadPaths {
    bool inMemory = false;           // the text is in memory (parsed so, or read whole)
    std::size_t alone = 0;           // sections read from the file one by one
    std::size_t fromWindow = 0;      // sections taken from the window
    std::size_t windowFills = 0;     // windows read
    std::size_t wholeFileReads = 0;  // times reads jumped about so that the whole file was read
};

class EditModel;
class NameIndex;
class SectionSource;
struct Utf16Residue;

// A line of a document as parsed, for messages that name it: a section's
// header line, or the line of its entry number `entry` in the order
// ProfileDocument::entries gives them.
struct TextPlace {
    std::size_t section = 0;
    std::optional<std::size_t> entry;
};

class ProfileDocument {
public:
    // How the file's text is stored on disk; writing back keeps it.
    enum class Encoding { Bytes, Utf8WithBom, Utf16Le, Utf16Be };

    using Entry = ProfileEntry;
    // A section's entries with the text they view: `text` for a section read
    // from the file, else the document's own text (they then last as long
    // as the document). Copy what must outlive both.
    struct SectionEntries {
        std::vector<char> text;
        std::vector<Entry> entries;
    };

    ProfileDocument();
    ~ProfileDocument();
    ProfileDocument(const ProfileDocument&) = delete;
    ProfileDocument& operator=(const ProfileDocument&) = delete;

    // Parses a file's bytes: LF, CR LF or a lone CR end a line; a UTF-8 byte
    // order mark is skipped, a UTF-16 one (either byte order) makes the file
    // UTF-16, handed on as UTF-8. Any other bytes pass through unchanged.
    static std::unique_ptr<ProfileDocument> parse(FileBytes bytes);
    static std::unique_ptr<ProfileDocument> parse(std::string_view bytes);
    // Parses the regular file at `path` (native form) as above; nullopt when
    // it cannot be opened or read (then `error` says why). `stamp` receives
    // the stamp of the file as opened.
    static std::unique_ptr<ProfileDocument> open(const std::string& path, std::string* error,
                                                 std::optional<FileStamp>* stamp);

    Encoding encoding() const { return m_encoding; }

    // The document as it stands, for another owner or thread: it shares the
    // file or the text in memory, the section records and the text of
    // written lines, copies the edit model, and keeps its own caches. Later
    // writes to either leave the other as it was.
    std::unique_ptr<ProfileDocument> copy() const;

    // The value of the first entry of `key` in the first section named
    // `section`, trimmed, quotes kept; nullopt when either is missing. The
    // view lasts until the next call on this document.
    std::optional<std::string_view> findValue(std::string_view section, std::string_view key) const;

    // Sections in file order, a section name used twice included; the lines
    // before the first header count as a section without a header.
    std::size_t sectionCount() const;
    std::string_view sectionName(std::size_t section) const;
    bool hasHeader(std::size_t section) const;
    // The entries of a section in file order (lines without "=" left out).
    SectionEntries entries(std::size_t section) const;
    // The first section of that name, or nullopt.
    std::optional<std::size_t> findSection(std::string_view name) const;
    // The first section of each name, or sectionCount() for none: many
    // names in no useful order at once, faster than one by one.
    std::vector<std::size_t> findSections(std::span<const std::string_view> names) const;

    // Creates the section and entry as needed, or replaces the entry's value;
    // a new section goes after the existing ones, a new entry at the end of
    // its section.
    void setValue(std::string_view section, std::string_view key, std::string_view value);
    // Removes the first entry of `key` in the first section of that name, as
    // the platform does: a later entry of the key then reads.
    void removeKey(std::string_view section, std::string_view key);
    // Removes every section of that name.
    void removeSection(std::string_view section);

    // The file's bytes: CR LF line ends, in the file's own encoding (a UTF-8
    // byte order mark kept, UTF-16 written back as UTF-16). A line never
    // written keeps what UTF-8 could not hold of its UTF-16 (an unpaired
    // surrogate), and an odd last byte of a UTF-16 file stays last.
    FileBytes serialize() const;

    // Writes what serialize() gives into `file`, piece by piece.
    void writeTo(AtomicFileWriter& file) const;

    // The text the document was parsed from, in pieces of whole lines (the
    // last may lack its line end): the file's bytes, or for a UTF-16 file
    // its text as UTF-8. Writes do not change it.
    void readParsedText(const std::function<void(std::string_view)>& piece) const;

    // The line numbers (from 1) of `places` in the parsed text, lines ended
    // by LF, CR LF or a lone CR as parsing ends them; 0 for a place in a
    // section written since, or past its entries. Lines are counted only
    // here, in one pass over the text up to the last place: ask once for all.
    std::vector<std::uint64_t> lineNumbers(std::span<const TextPlace> places) const;

    ProfileReadPaths readPaths() const;

private:
    struct Section;
    struct SectionTable;
    struct ParsedSection;
    class Scanner;
    template <class Out>
    class Utf16Writer;
    using SectionList = std::vector<Section, HugePageAllocator<Section>>;

    static std::unique_ptr<ProfileDocument> parseText(FileBytes bytes, std::size_t skip,
                                                      Encoding encoding);
    const ParsedSection& parsedSection(std::size_t section) const;
    // A section's lines as read: from the text in memory, or read again from
    // the file into `scratch`.
    std::string_view bodyText(const Section& section, std::vector<char>& scratch) const;
    const SectionTable& sectionTable() const;
    Section& sectionForWriting(std::string_view name);
    // The section's id in the edit model, its lines moved there on its first write.
    std::uint32_t editedLines(Section& section);
    // Every section's header and lines, each with CR LF, appended to `text`.
    template <class Text>
    void appendLines(Text& text) const;
    // The file's bytes, encoded, into `out` (a FileBytes or a file); the
    // text must be in memory.
    template <class Out>
    void writeLines(Out& out) const;
    bool isUtf16() const;
    // The section records for a write: copies of its own while a copy
    // shares them.
    SectionList& writableSections();

    // Where the sections' bytes come from, with this document's caches.
    std::unique_ptr<SectionSource> m_source;
    Encoding m_encoding = Encoding::Bytes;
    // What a UTF-16 file held that its text as UTF-8 cannot; shared with copies.
    std::shared_ptr<const Utf16Residue> m_utf16Residue;
    // Shared with copies until either side writes.
    std::shared_ptr<SectionList> m_sections;
    // The names of the sections, built on the first look-up that needs it;
    // shared with copies once built, until either side writes.
    mutable std::shared_ptr<SectionTable> m_sectionTable;
    std::unique_ptr<EditModel> m_edits;  // written sections, and the text of headers
    mutable std::size_t m_lastSection = static_cast<std::size_t>(-1);
    mutable std::vector<std::unique_ptr<ParsedSection>> m_recent;
};

}  // namespace quillmar
