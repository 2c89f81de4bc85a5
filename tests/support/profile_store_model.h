// A model-based check of ProfileStore: a sequence of calls chosen by a
// source of numbers goes to a real store on real files and to a plain model
// of what the files and the store hold, and every answer is compared. The
// seeded test and the fuzz target share it. The model restates the reading
// rules in the plainest form (lines in a vector, names compared letter by
// letter), so a fault in the store's fast paths shows as a difference.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/profile_store.h"

namespace quillmar::testing {

// Where the choices come from: a seeded generator or the fuzzer's bytes.
class ChoiceSource {
public:
    virtual ~ChoiceSource() = default;
    // A number in [0, n); 0 once the source has run dry.
    virtual std::size_t below(std::size_t n) = 0;
    // Looked at only between calls: a call that runs dry midway is finished with zeros from
    // below(), so the store and the model still get the same whole call.
    virtual bool dry() const = 0;
};

// The reading rules, restated.
namespace model {

// 0x1A counts as blank, so the key "k\x1A" names the same entry as "k". A NUL does not: it stays
// in the text until readable() cuts there.
inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\x1A';
}

// The two ends stop at each other, so text of nothing but blanks gives an empty string.
inline std::string trim(std::string_view text) {
    std::size_t first = 0, last = text.size();
    while (first < last && isBlank(text[first])) ++first;
    while (last > first && isBlank(text[last - 1])) --last;
    return std::string(text.substr(first, last - first));
}

// ASCII only and independent of the locale: a byte from 0x80 up equals only itself.
inline char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Does not trim: callers pass names that are trimmed already.
inline bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Gives the name in a header line, or none when the line is no header. "[]" gives an empty name,
// which is not the same as none: it still begins a section.
inline std::optional<std::string> headerName(const std::string& line) {
    const std::string trimmed = trim(line);
    if (trimmed.empty() || trimmed[0] != '[') return std::nullopt;
    // The last bracket closes the name: "[a]b]" is named "a]b", and in "[ ALPHA ] ; note" the rest
    // of the line is dropped. As the text starts with '[', a bracket found is at 1 or later and
    // close - 1 cannot wrap.
    const std::size_t close = trimmed.rfind(']');
    if (close == std::string::npos) return std::nullopt;
    return trim(trimmed.substr(1, close - 1));
}

struct Entry {
    std::string key, value;
};

// The first '=' divides the line, so a key read from a file never holds one: "a=b=7" is the key
// "a" with the value "b=7". An empty key is allowed, and a semicolon has no meaning: ";k1=no" is
// an entry named ";k1".
inline std::optional<Entry> entryOf(const std::string& line) {
    const std::size_t equals = line.find('=');
    // A header wins over an '=': "[a=b]" begins a section and is no entry.
    if (equals == std::string::npos || headerName(line)) return std::nullopt;
    return Entry{trim(line.substr(0, equals)), trim(line.substr(equals + 1))};
}

inline const std::string kMark = "\xEF\xBB\xBF";
inline const std::string kUtf16LeMark = "\xFF\xFE";
inline const std::string kUtf16BeMark = "\xFE\xFF";

// UTF-16 units as UTF-8, where an unpaired surrogate is encoded as if it
// were a character: three bytes from ED A0 80 to ED BF BF, which no valid
// UTF-8 holds. So the text keeps all the units, and an odd last byte is
// left over.
inline std::string unitsAsText(std::string_view bytes, bool bigEndian) {
    std::string text;
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        return bigEndian ? char32_t(first << 8 | second) : char32_t(second << 8 | first);
    };
    // Rounds down, so an odd last byte is not read here; fromBytes keeps it.
    const std::size_t count = bytes.size() / 2;
    for (std::size_t i = 0; i < count; ++i) {
        char32_t c = unit(i);
        // A pair needs a high unit with a low one right after it. A high unit at the end of the
        // text has no partner to look at and goes on alone to the three-byte case.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && unit(i + 1) >= 0xDC00 &&
            unit(i + 1) < 0xE000) {
            // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written below as F0 9F 98
            // 80. The extra step of i then passes over the second unit.
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | c >> 6);
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += static_cast<char>(0xE0 | c >> 12);
            text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | c >> 18);
            text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

// The reverse of unitsAsText, for its text and the ASCII the run writes.
inline std::string textAsUnits(std::string_view text, bool bigEndian) {
    std::string bytes;
    // Appends one 16-bit unit in the byte order asked for.
    const auto put = [&](char32_t unit) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    };
    for (std::size_t i = 0; i < text.size();) {
        // Reads ahead without a length check, so the text must not end in the middle of a
        // character.
        const auto byte = [&](std::size_t k) {
            return char32_t(static_cast<unsigned char>(text[i + k]));
        };
        char32_t c = byte(0);
        // The lead byte tells the length, tested from the longest form down. A lone surrogate,
        // kept as three bytes, comes back as its one unit.
        if (c >= 0xF0) {
            c = (c & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 |
                (byte(3) & 0x3F);
            i += 4;
        } else if (c >= 0xE0) {
            c = (c & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
            i += 3;
        } else if (c >= 0xC0) {
            c = (c & 0x1F) << 6 | (byte(1) & 0x3F);
            i += 2;
        } else {
            i += 1;
        }
        // Undoes the joining in unitsAsText: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits give
        // D83D and lower ten DE00.
        if (c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    return bytes;
}

// A file as lines; a byte order mark is kept apart, and so is the odd last
// byte of a UTF-16 file.
struct Document {
    std::string mark;  // UTF-8's, UTF-16's in either order, or none
    // Empty or one byte. It belongs to no line, survives the edits and is written back after the
    // last of them.
    std::string oddByte;
    std::vector<std::string> lines;  // UTF-16 as unitsAsText gives it

    bool utf16() const { return mark == kUtf16LeMark || mark == kUtf16BeMark; }

    // Text of the file as a reader gets it: an unpaired surrogate of UTF-16
    // as U+FFFD.
    std::string read(std::string text) const {
        // Only UTF-16 is changed: the bytes of any other file reach the reader as they are, even
        // when they are not valid UTF-8.
        if (!utf16()) return text;
        for (std::size_t i = 0; i + 2 < text.size(); ++i) {
            // ED is only ever a lead byte in this text. With a second byte below A0 it is an
            // ordinary character up to U+D7FF; from A0 on it is a surrogate.
            if (text[i] == '\xED' && static_cast<unsigned char>(text[i + 1]) >= 0xA0) {
                text.replace(i, 3, "\uFFFD");
                // The replacement is three bytes long like the text it replaces, so this and the
                // loop's own step land on the next character.
                i += 2;
            }
        }
        return text;
    }

    // Splits the bytes into lines. The names and values are not parsed here; the methods below do
    // that again on each call.
    static Document fromBytes(std::string_view bytes) {
        Document document;
        // Declared out here because `bytes` may come to view it and must stay valid through the
        // loop below.
        std::string units;
        if (bytes.substr(0, 3) == kMark) {
            document.mark = kMark;
            bytes.remove_prefix(3);
        } else if (bytes.substr(0, 2) == kUtf16LeMark || bytes.substr(0, 2) == kUtf16BeMark) {
            document.mark = bytes.substr(0, 2);
            units = unitsAsText(bytes.substr(2), document.mark == kUtf16BeMark);
            // The mark is two bytes long, so the whole size is odd exactly when the text after the
            // mark is.
            if (bytes.size() % 2 != 0) document.oddByte = bytes.back();
            bytes = units;
        }
        std::string line;
        // Keeps a last line that has no end, without inventing an empty one after a final line
        // end: "a\n" is one line, "a\nb" two, "\n" one empty line.
        bool open = false;  // a line has begun
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c == '\n' || c == '\r') {
                document.lines.push_back(line);
                line.clear();
                open = false;
                // CR LF is one end, while a CR or an LF alone is an end too. So "\n\r" ends two
                // lines.
                if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            } else {
                line += c;
                open = true;
            }
        }
        if (open) document.lines.push_back(line);
        return document;
    }

    // Not the exact reverse of fromBytes: line ends all become CR LF and the last line gets one
    // too, so "a\nb" is written as "a\r\nb\r\n". The mark and the odd byte are kept.
    std::string bytes() const {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        if (utf16()) return mark + textAsUnits(text, mark == kUtf16BeMark) + oddByte;
        return mark + text;
    }

    // Positions in `lines`, with `end` not included. An insertion or removal of lines makes them
    // stale, so they are worked out anew for each call.
    struct Section {
        std::size_t header;      // its line, or lines.size() for the lines before any header
        std::size_t begin, end;  // its other lines
    };

    std::vector<Section> sections() const {
        std::vector<Section> found;
        std::size_t begin = 0;
        std::size_t header = lines.size();
        // Runs one past the last line, which closes the last section just as a header would.
        for (std::size_t i = 0; i <= lines.size(); ++i) {
            if (i < lines.size() && !headerName(lines[i])) continue;
            // Lines before the first header form a section only when there are any. For "k=1",
            // "[a]", "x=2" the result is {3, 0, 1} and {1, 2, 3}; a file that starts with a header
            // has no such first part.
            if (header != lines.size() || i > 0) found.push_back(Section{header, begin, i});
            header = i;
            begin = i + 1;
        }
        return found;
    }

    // In file order, with repeated names repeated and an empty name from "[]" included.
    std::vector<std::string> sectionNames() const {
        std::vector<std::string> names;
        for (const Section& s : sections()) {
            if (s.header < lines.size()) names.push_back(read(*headerName(lines[s.header])));
        }
        return names;
    }

    // Lines before any header are never found, not even under the empty name, which finds "[]".
    // Names are compared as stored, before read() puts U+FFFD for a surrogate.
    std::optional<Section> firstSection(std::string_view name) const {
        const std::string wanted = trim(name);
        for (const Section& s : sections()) {
            if (s.header < lines.size() && sameName(*headerName(lines[s.header]), wanted)) return s;
        }
        return std::nullopt;
    }

    // The line of the first entry of `key` in `section`.
    std::optional<std::size_t> entryLine(const Section& section, std::string_view key) const {
        const std::string wanted = trim(key);
        for (std::size_t i = section.begin; i < section.end; ++i) {
            const auto entry = entryOf(lines[i]);
            if (entry && sameName(entry->key, wanted)) return i;
        }
        return std::nullopt;
    }

    // Only the first section of that name is searched: a key that stands only in a later one of
    // the same name is not found. "k=" gives an empty value, a missing key none.
    std::optional<std::string> value(std::string_view section, std::string_view key) const {
        const auto s = firstSection(section);
        if (!s) return std::nullopt;
        const auto line = entryLine(*s, key);
        if (!line) return std::nullopt;
        return read(entryOf(lines[*line])->value);
    }

    // Keys that occur twice are listed twice. A missing section gives the same empty list as one
    // without entries.
    std::vector<std::string> keys(std::string_view section) const {
        std::vector<std::string> names;
        if (const auto s = firstSection(section)) {
            for (std::size_t i = s->begin; i < s->end; ++i) {
                if (const auto entry = entryOf(lines[i])) names.push_back(read(entry->key));
            }
        }
        return names;
    }

    // Writes the names with the case and blanks they were given, since blanks are trimmed on
    // reading. The key "a=b" reads back as "a", so each write of it finds no entry and adds
    // another line.
    void setValue(const std::string& section, const std::string& key, const std::string& value) {
        const auto s = firstSection(section);
        if (!s) {
            lines.push_back("[" + section + "]");
            lines.push_back(key + "=" + value);
            return;
        }
        if (const auto line = entryLine(*s, key)) {
            // The whole line goes, and with it the old spelling of the key.
            lines[*line] = key + "=" + value;
        } else {
            // The new line goes after all lines of the section, blank ones included: in "[a]",
            // "k=1", "", "[b]" it lands just before "[b]".
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(s->end), key + "=" + value);
        }
    }

    // The platform removes the first entry of a key: a later one then reads.
    void removeKey(const std::string& section, const std::string& key) {
        const auto s = firstSection(section);
        if (!s) return;
        // The header stays even when its last entry goes, so the section is still listed.
        if (const auto line = entryLine(*s, key)) {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*line));
        }
    }

    // Unlike the other edits, this one takes out every section of the name, not just the first.
    void removeSection(const std::string& section) {
        const std::string wanted = trim(section);
        const auto all = sections();
        // From the last to the first, so an erasure never shifts a range still to come. The header
        // of the lines before any header was the old line count, which stays at or above the
        // shrinking size, so those lines are left alone.
        for (auto s = all.rbegin(); s != all.rend(); ++s) {
            if (s->header < lines.size() && sameName(*headerName(lines[s->header]), wanted)) {
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(s->header),
                            lines.begin() + static_cast<std::ptrdiff_t>(s->end));
            }
        }
    }
};

// The value as the caller reads it: up to a NUL, trimmed.
inline std::string readable(const std::string& value) {
    // Cut first, then trimmed, because the cut can lay bare a blank: "a \0b" gives "a".
    return trim(value.substr(0, value.find('\0')));
}

// Both ends must be the same sign, and a single quote sign is not enough: it would have to open
// and close at once.
inline bool quoted(const std::string& value) {
    return value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0];
}

// What a buffer of `size` receives of `text`: at most size - 1 characters.
inline std::string cut(const std::string& text, int size) {
    // Leaves no room even for the NUL. A size of 1 also gives no characters, but there the NUL is
    // still written.
    if (size <= 0) return {};
    return text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1)));
}

// A value's copy: a quoted one is cut from after its opening quote, and
// loses its last character (the closing quote) when the buffer reaches it.
inline std::string copiedValue(const std::string& value, int size) {
    if (!quoted(value)) return cut(value, size);
    const std::string afterQuote = value.substr(1);
    std::string copied = cut(afterQuote, size);
    // Take 'abc', where abc' is left after the opening quote. Size 3 gives "ab". Size 4 copies
    // "abc" and still loses a character, giving "ab" again; size 5 copies all four and drops the
    // quote, giving "abc". For "" at size 1 nothing was copied, so there is nothing to drop.
    if (size > 0 && static_cast<std::size_t>(size) >= afterQuote.size() && !copied.empty()) {
        copied.pop_back();
    }
    return copied;
}

// Text without leading digits gives 0, and what follows the digits is ignored: "-12abc" gives -12.
inline int leadingInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= 0x20) ++i;
    bool negative = false;
    // One sign at most: after "--5" has lost its first sign, no digit follows and the result is 0.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Wraps at 32 bits: 4294967297 gives 1. Reducing at each digit keeps the product well
        // within 64 bits however long the text is.
        value = (value * 10 + static_cast<std::uint64_t>(text[i] - '0')) % (std::uint64_t{1} << 32);
    }
    // The two's complement: 12 becomes 4294967284, which is -12 as an int. The outer remainder
    // turns 2^32, from "-0", back into 0.
    if (negative) value = ((std::uint64_t{1} << 32) - value) % (std::uint64_t{1} << 32);
    return static_cast<int>(static_cast<std::uint32_t>(value));
}

}  // namespace model

// Runs one sequence of calls; failure() names the first difference.
class ProfileStoreModelRun {
public:
    // `directory` exists and is empty; the run writes its files there.
    // Without `replaceOpenFiles` (where the name of a file held open stays
    // taken until it is closed, as under Wine) another program changes the
    // files only in place, and never while the store holds one open.
    ProfileStoreModelRun(std::filesystem::path directory, ChoiceSource& choices,
                         bool replaceOpenFiles = true)
        : m_directory(std::move(directory)),
          m_choices(choices),
          m_replaceOpenFiles(replaceOpenFiles) {
        // Neither file exists yet, so the first reads meet a missing file. The vector does not
        // grow after this, which keeps the File references used below valid.
        for (const char* name : {"a.ini", "b.ini"}) {
            m_files.emplace_back().path = (m_directory / name).string();
        }
        m_store = std::make_unique<ProfileStore>();
    }

    // Covers a run left by an exception as well: the operations must go before the store they were
    // opened on.
    ~ProfileStoreModelRun() {
        m_operations.clear();
        m_held.reset();
    }

    // Runs up to `steps` calls, or until the source runs dry or a
    // difference shows; the first difference, with the calls before it.
    std::string run(std::size_t steps) {
        for (std::size_t i = 0; i < steps && m_failure.empty() && !m_choices.dry(); ++i) {
            step();
            // One more read after each step, so a difference shows soon after the call that caused
            // it. It can make the store load a file, which look() follows. It stays out of the log
            // because a failure names the call itself.
            if (m_failure.empty() && !m_choices.dry()) readString(false);
        }
        m_operations.clear();
        if (m_failure.empty()) return {};
        return m_failure + "\nafter:\n" + m_log.str();
    }

private:
    struct File {
        std::string path;
        std::optional<std::string> disk;  // the bytes on disk; none: no file
        // None both before the first read and after reading a missing file; `read` tells the two
        // apart.
        std::optional<std::string> seen;  // the disk as the store last read it
        bool read = false;                // the store has read it
        bool lookedAt = false;            // in the current operation
        // A write or a fresh start waits for a commit; until then the disk is unchanged.
        bool pending = false;
        // The old content no longer counts: the view starts from an empty file. Set only together
        // with `pending`.
        bool startedOver = false;
        struct Write {
            std::string section;
            // Without a key the write removes the section, without a value the key.
            std::optional<std::string> key, value;
        };
        std::vector<Write> writes;  // since the store's last read, or since it started over

        // Built again from the bytes for each question: the writes are replayed in order over what
        // was last read. When `seen` changes under waiting writes, they therefore apply to the new
        // content.
        model::Document view() const {
            model::Document document =
                startedOver || !seen ? model::Document{} : model::Document::fromBytes(*seen);
            for (const Write& write : writes) {
                if (!write.key) {
                    document.removeSection(write.section);
                } else if (!write.value) {
                    document.removeKey(write.section, *write.key);
                } else {
                    document.setValue(write.section, *write.key, *write.value);
                }
            }
            return document;
        }
    };

    std::size_t pick(std::size_t n) { return m_choices.below(n); }

    // The length comes from the array's type, so a list can grow without a count to adjust.
    template <std::size_t N>
    const char* pickOf(const char* const (&choices)[N]) {
        return choices[pick(N)];
    }

    File& pickFile() { return m_files[pick(m_files.size())]; }

    const char* pickSection() {
        // The first three name the same section and test case and trimming. "a]b" depends on the
        // last bracket, and the empty name finds "[]". "missing" is in no generated line, so it
        // exists only once a write has made it.
        static const char* const kSections[] = {"alpha", "ALPHA", " alpha\t", "beta",
                                                "a]b",   "",      "g a m",    "missing"};
        return pickOf(kSections);
    }

    const char* pickKey() {
        // "a=b" is never found again after a write, the empty key matches "=value", and the key
        // with 0x1A is read as "k".
        static const char* const kKeys[] = {"k1",  "K1", " k1\t", "k2", "key three",
                                            "a=b", "",   "k\x1A", "x"};
        return pickOf(kKeys);
    }

    std::string pickValue() {
        // Quotes, blanks and signs come often enough to make quoted, half-quoted and blank-edged
        // values. There is no NUL, which would end the argument early, and no line end.
        static const char kLetters[] = {'a', 'b', ' ', '"', '\'', '=', '\t', '7', '-', '[', ']'};
        std::string value;
        const std::size_t length = pick(7);
        for (std::size_t i = 0; i < length; ++i) value += kLetters[pick(sizeof kLetters)];
        return value;
    }

    int pickSize() {
        // Sizes around the edges: no room at all, room only for the NUL or for the two NULs of a
        // list, cuts within a short value, and ample room.
        static const int kSizes[] = {0, 1, 2, 3, 4, 5, 8, 100, 512};
        return kSizes[pick(std::size(kSizes))];
    }

    // A file as another program might write it: some lines, in UTF-8 with
    // or without a byte order mark, or in UTF-16 of either order.
    std::string someFile() {
        switch (pick(8)) {
            case 0:
                return model::kMark + someLines();
            case 1:
            case 2:
                return someUtf16(pick(2) == 0);
            default:
                return someLines();
        }
    }

    // Lines in UTF-16, with now and then a unit that UTF-8 cannot hold
    // alone (two in a row may pair), and perhaps an odd last byte.
    std::string someUtf16(bool bigEndian) {
        static const char16_t kUnits[] = {0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xFFFD, 0x00E9};
        std::string text;
        for (const char c : someLines()) {
            text += c;
            // textOfUnit puts the low byte first, hence false here whatever order the file will
            // have. The unit can land anywhere, also within a name or after a line end.
            if (pick(8) == 0) text += model::unitsAsText(textOfUnit(kUnits[pick(6)]), false);
        }
        return (bigEndian ? model::kUtf16BeMark : model::kUtf16LeMark) +
               model::textAsUnits(text, bigEndian) + (pick(4) == 0 ? "Z" : "");
    }

    static std::string textOfUnit(char16_t unit) {
        // A list of two characters rather than a C string, so a zero high byte, as in E9 00, is
        // kept.
        return {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    }

    // Lines as another program might write them.
    std::string someLines() {
        // Near misses stand beside good lines: a header never closed, one with text after it, a
        // line without '=', quoted values, and an entry that looks like a comment.
        static const char* const kLines[] = {
            "[alpha]", "[ ALPHA ] ; note", "[beta]",    "[a]b]",  "[broken",
            "[]",      "  [g a m]",        "k1=1",      "K1 = 2", "k2=\"x\"",
            "k2='y'",  " key three = 3 ",  "x=\"\"",    "junk",   "",
            ";k1=no",  "k\x1A=z",          "k1=-12abc",
        };
        static const char* const kEnds[] = {"\n", "\r\n", "\r"};
        std::string text;
        const std::size_t count = pick(9);
        for (std::size_t i = 0; i < count; ++i) {
            text += kLines[pick(std::size(kLines))];
            // The length is given because the NUL would otherwise end the text. It can follow a
            // header as well as a value.
            if (pick(6) == 0) text += std::string("v\0w", 3);
            // An empty line ended by LF after a line ended by CR merges with it into one CR LF, so
            // there can be fewer lines than were picked.
            text += kEnds[pick(3)];
        }
        return text;
    }

    void log(const std::string& line) { m_log << "  " << line << '\n'; }

    static std::string shown(const std::string& text) {
        std::string out = "\"";
        for (const char c : text) {
            // The backslash is escaped too, so an escape in the output cannot be mistaken for
            // text. Bytes from 0x80 up fail the test whether char is signed or not.
            if (c >= 0x20 && c < 0x7F && c != '\\') {
                out += c;
            } else {
                static const char kHex[] = "0123456789abcdef";
                const auto byte = static_cast<unsigned char>(c);
                out += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
            }
        }
        return out + "\"";
    }
    static std::string shown(int number) { return std::to_string(number); }
    static std::string shown(bool flag) { return flag ? "true" : "false"; }
    static std::string shown(const std::optional<std::string>& text) {
        // Keeps a missing file apart from an empty one, which shows as two quotes.
        return text ? shown(*text) : "(none)";
    }
    static std::string shown(const std::vector<std::string>& names) {
        std::string out = "{";
        for (const std::string& name : names) out += shown(name) + " ";
        return out + "}";
    }

    template <class T>
    void check(const T& actual, const T& expected, const std::string& what) {
        // Only the first difference is kept, since later ones may just follow from it. Both sides
        // must have the same type, hence the casts at the callers.
        if (m_failure.empty() && !(actual == expected)) {
            m_failure = "differs: " + what + "\n  store: " + shown(actual) +
                        "\n  model: " + shown(expected);
        }
    }

    bool inOperation() const { return !m_operations.empty(); }

    // What the store does when a call looks at a file.
    void look(File& file) {
        // Within an operation a file is read once, and later changes on disk stay unseen. A file
        // started over may have been looked at without being read, so both flags count.
        if (inOperation() && file.lookedAt && file.read) return;
        file.lookedAt = inOperation();
        // After a fresh start the disk does not matter: reads are answered from the waiting writes
        // alone.
        if (file.pending && file.startedOver) return;
        // Otherwise any change on disk shows at the next call, even with writes waiting.
        if (!file.read || file.seen != file.disk) {
            file.seen = file.disk;
            file.read = true;
        }
    }

    void step() {
        // The shares set how often each call comes: four in twenty are lists, three string reads,
        // three writes. A dry source gives 0 and so a plain read.
        switch (pick(20)) {
            case 0:
            case 1:
            case 2:
                readString(true);
                break;
            case 3:
                readInteger();
                break;
            case 4:
            case 5:
            case 6:
                write(pick(8));
                break;
            case 7:
                commit();
                break;
            case 8:
                startOver();
                break;
            case 9:
                document();
                break;
            case 10:
                readOnAnotherThread();
                break;
            case 11:
                operationScope();
                break;
            case 12:
                freshStore();
                break;
            case 13:
            case 14:
                changeFromOutside();
                break;
            case 15:
                checkHeldDocument();
                break;
            default:
                readList();
                break;
        }
    }

    // The buffer of a read, with guard bytes after it that must stay.
    struct Buffer {
        // With size 0 the buffer is nothing but guard bytes, so a single byte written shows.
        explicit Buffer(int size) : bytes(static_cast<std::size_t>(size) + 4, '#'), size(size) {}
        std::string bytes;
        int size;
        char* data() { return bytes.data(); }
        bool guarded() const { return bytes.substr(static_cast<std::size_t>(size)) == "####"; }
    };

    void readString(bool logged) {
        // Each choice is a statement of its own: drawn as arguments of one call, their order would
        // be unspecified and a seed might not repeat its run.
        File& file = pickFile();
        const char* section = pickSection();
        const char* key = pickKey();
        const char* fallback = pick(4) == 0 ? nullptr : "dflt";
        const int size = pickSize();
        std::ostringstream call;
        call << "GetPrivateProfileStringA(\"" << section << "\", \"" << key << "\", "
             << (fallback ? "\"dflt\"" : "null") << ", " << size << ", " << file.path << ")";
        if (logged) log(call.str());
        Buffer buffer(size);
        const int count = m_store->GetPrivateProfileStringA(section, key, fallback, buffer.data(),
                                                            size, file.path.c_str());
        // After the call, so the model takes in the same disk content that the store has just met.
        look(file);
        const auto value = file.view().value(section, key);
        const std::string readable = value ? model::readable(*value) : std::string();
        // A missing and an empty value both give the fallback, cut but not trimmed. A value of two
        // quote signs is not empty here: it gives no characters and a count of 0 instead of the
        // fallback.
        const std::string expected = readable.empty() ? model::cut(fallback ? fallback : "", size)
                                                      : model::copiedValue(readable, size);
        checkCopy(buffer, count, expected, call.str());
    }

    void checkCopy(const Buffer& buffer, int count, const std::string& expected,
                   const std::string& call) {
        check(count, static_cast<int>(expected.size()), "count of " + call);
        check(buffer.guarded(), true, "bytes past the buffer of " + call);
        // The NUL is compared too, hence count + 1. The range test keeps a wrong count from
        // reaching into the guard bytes; the check above has reported it by then.
        if (buffer.size > 0 && count >= 0 && count < buffer.size) {
            check(buffer.bytes.substr(0, static_cast<std::size_t>(count) + 1),
                  expected + std::string(1, '\0'), "text of " + call);
        }
    }

    void readList() {
        File& file = pickFile();
        const bool sections = pick(3) == 0;
        // A null section asks for the section names, a null key for the keys of one section.
        const char* section = sections ? nullptr : pickSection();
        const int size = pickSize();
        const std::string call = std::string("list of ") +
                                 (sections ? "sections" : std::string("keys of ") + section) +
                                 " into " + std::to_string(size) + " of " + file.path;
        log(call);
        Buffer buffer(size);
        // The fallback is passed but never expected: an empty list gives a count of 0, not "dflt".
        const int count = m_store->GetPrivateProfileStringA(section, nullptr, "dflt", buffer.data(),
                                                            size, file.path.c_str());
        look(file);
        const model::Document view = file.view();
        std::string list;
        for (const std::string& name : sections ? view.sectionNames() : view.keys(section)) {
            list += name + '\0';
        }
        // Cut to size - 2, then two NULs.
        const std::string expected =
            size < 2 ? std::string()
                     : list.substr(0, std::min<std::size_t>(list.size(),
                                                            static_cast<std::size_t>(size - 2)));
        // The count takes in the NUL after each name. For k1 and k2 the list is 6 long: size 8
        // holds it all with a count of 6, while size 5 leaves "k1" and its NUL, a count of 3.
        check(count, static_cast<int>(expected.size()), "count of " + call);
        check(buffer.guarded(), true, "bytes past the buffer of " + call);
        // Below 2 only the count and the guard bytes are checked: what the buffer itself holds is
        // left open.
        if (size >= 2) {
            check(buffer.bytes.substr(0, expected.size() + 2), expected + std::string(2, '\0'),
                  "text of " + call);
        }
    }

    void readInteger() {
        File& file = pickFile();
        const char* section = pickSection();
        const char* key = pickKey();
        const std::string call = std::string("GetPrivateProfileIntA(\"") + section + "\", \"" +
                                 key + "\", -5, " + file.path + ")";
        log(call);
        const int read = m_store->GetPrivateProfileIntA(section, key, -5, file.path.c_str());
        look(file);
        const auto value = file.view().value(section, key);
        int expected = -5;
        if (value) {
            std::string text = model::readable(*value);
            // Both quotes go here, unlike in a copy, where the closing one depends on the buffer.
            if (model::quoted(text)) text = text.substr(1, text.size() - 2);
            // Nothing between the quotes gives the default of -5, but text without digits gives 0.
            // Only the first 29 characters count, with blanks after an opening quote among them.
            if (!text.empty()) expected = model::leadingInteger(text.substr(0, 29));
        }
        check(read, expected, call);
    }

    // kind 0-4: a value; 5-6: a key removed; 7: a section removed.
    void write(std::size_t kind) {
        File& file = pickFile();
        const std::string section = pickSection();
        std::optional<std::string> key, value;
        if (kind < 7) key = pickKey();
        if (kind < 5) value = pickValue();
        log("WritePrivateProfileStringA(\"" + section + "\", " +
            (key ? "\"" + *key + "\"" : "null") + ", " + (value ? "\"" + *value + "\"" : "null") +
            ", " + file.path + ")");
        const bool written = m_store->WritePrivateProfileStringA(
            section.c_str(), key ? key->c_str() : nullptr, value ? value->c_str() : nullptr,
            file.path.c_str());
        check(written, true, "result of the write");
        // A write looks at the file as a read does, so within an operation it can fix the content
        // that later calls see.
        look(file);
        file.pending = true;
        file.writes.push_back(File::Write{section, key, value});
    }

    void commit() {
        File& file = pickFile();
        const bool allNull = pick(2) == 0;
        log(std::string(allNull ? "WritePrivateProfileStringA(null, null, null, " : "commit(") +
            file.path + ")");
        const bool ok = allNull ? m_store->WritePrivateProfileStringA(nullptr, nullptr, nullptr,
                                                                      file.path.c_str())
                                : m_store->commit(file.path).ok;
        check(ok, true, "result of the commit");
        // Without waiting writes a commit succeeds and leaves the disk alone, whatever another
        // program has put there.
        if (!file.pending) return;
        // This holds even within an operation that would otherwise keep the older content: the
        // writes go on top of the newest file and do not undo the other program's change.
        if (!file.startedOver) {
            file.seen = file.disk;  // what another program wrote comes first
            file.read = true;
        }
        const model::Document view = file.view();
        // A file started over is written without the mark it had.
        file.disk = view.bytes();
        file.seen = file.disk;
        file.read = true;
        file.pending = file.startedOver = false;
        file.writes.clear();
        // Compares the bytes themselves, so line ends, mark and odd byte count as well, not just
        // what a read would return.
        check(readFile(file.path), file.disk, "bytes written by the commit of " + file.path);
    }

    void startOver() {
        File& file = pickFile();
        log("startOver(" + file.path + ")");
        m_store->startOver(file.path);
        // Pending at once, even with no write: a commit right after this leaves an empty file.
        // Earlier writes that still waited are dropped.
        file.pending = file.startedOver = true;
        file.writes.clear();
    }

    void document() {
        File& file = pickFile();
        log("document(" + file.path + ")");
        std::shared_ptr<const ProfileDocument> document = m_store->document(file.path);
        look(file);
        const std::vector<std::string> expected = file.view().sectionNames();
        check(namesOf(*document), expected, "sections of document(" + file.path + ")");
        if (pick(2) == 0) {
            // Held while the store goes on: it stays as it was.
            m_held = std::move(document);
            // Kept from the moment the document was taken, since the view will move on with later
            // calls.
            m_heldNames = expected;
        }
    }

    static std::vector<std::string> namesOf(const ProfileDocument& document) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < document.sectionCount(); ++i) {
            // Skips the lines before any header, as sectionNames() does, so the two lists can be
            // compared.
            if (document.hasHeader(i)) names.emplace_back(document.sectionName(i));
        }
        return names;
    }

    void checkHeldDocument() {
        if (!m_held) return;
        log("the held document, released");
        // Any number of writes, commits, outside changes or even a fresh store may have come in
        // between.
        check(namesOf(*m_held), m_heldNames, "sections of a held document");
        m_held.reset();
    }

    // A reader on another thread reads while this thread writes.
    void readOnAnotherThread() {
        File& file = pickFile();
        log("readerFor(" + file.path + ")");
        std::unique_ptr<ProfileStore> reader = m_store->readerFor(file.path);
        look(file);
        // There must be no reader exactly when writes wait for this file.
        check(reader == nullptr, file.pending, "readerFor made a reader with writes pending");
        if (!reader) return;
        struct Read {
            std::string section, key;
            std::string expected;
            std::string got;
        };
        std::vector<Read> reads(4);
        // Choices and expected answers are all made before the thread starts: the choice source,
        // the log and the failure text have no lock. The write below must not show in these
        // answers, even when it hits the same file.
        const model::Document view = file.view();
        for (Read& read : reads) {
            read.section = pickSection();
            read.key = pickKey();
            const auto value = view.value(read.section, read.key);
            const std::string readable = value ? model::readable(*value) : std::string();
            read.expected = readable.empty() ? std::string() : model::copiedValue(readable, 100);
        }
        // Holds references to locals, which stay alive because the thread is joined before the
        // method returns. Of the file it uses only the path, which no call changes.
        std::thread other([&] {
            for (Read& read : reads) {
                char buffer[100];
                const int n =
                    reader->GetPrivateProfileStringA(read.section.c_str(), read.key.c_str(), "",
                                                     buffer, sizeof buffer, file.path.c_str());
                read.got.assign(buffer, static_cast<std::size_t>(n));
            }
        });
        write(pick(8));
        // Joined before the answers are compared, as the other thread fills them.
        other.join();
        for (const Read& read : reads) {
            check(read.got, read.expected,
                  "read of [" + read.section + "] " + read.key + " on the reader's thread");
        }
    }

    void operationScope() {
        // At most two operations are open at once: with one open, half the time a second starts
        // inside it. The newest ends first.
        if (!m_operations.empty() && (m_operations.size() >= 2 || pick(2) == 0)) {
            log("end of an operation");
            m_operations.pop_back();
            return;
        }
        log("start of an operation");
        // Only the outermost start forgets what was looked at; a nested one goes on with the
        // content its outer one has fixed.
        if (m_operations.empty()) {
            for (File& file : m_files) file.lookedAt = false;
        }
        m_operations.push_back(std::make_unique<ProfileStore::Operation>(*m_store));
    }

    void freshStore() {
        // An open operation belongs to the present store, so that one cannot be replaced yet.
        if (inOperation()) return;
        log("a fresh store");
        m_store = std::make_unique<ProfileStore>();
        for (File& file : m_files) {
            // Writes never committed are lost with the old store, and the disk stays as it was.
            file.read = file.pending = file.startedOver = false;
            file.seen.reset();
            file.writes.clear();
        }
    }

    void changeFromOutside() {
        File& file = pickFile();
        // Within an operation the store keeps reading the file it opened:
        // only a replaced file leaves that one as it was.
        if (inOperation() && !m_replaceOpenFiles) return;
        // Within an operation always the rename; without leave to replace open files, only the
        // three changes made in place.
        const std::size_t kind = inOperation() ? 3 : pick(m_replaceOpenFiles ? 5 : 3);
        // A missing file counts as empty, so cutting or appending creates it.
        std::string bytes = file.disk.value_or("");
        switch (kind) {
            case 0:
                log("rewritten in place: " + file.path);
                bytes = someFile();
                writeInPlace(file.path, bytes);
                break;
            case 1:
                log("truncated: " + file.path);
                // Any length from nothing to all of it, so the cut may fall within a mark, a
                // UTF-16 unit or a CR LF pair.
                bytes = bytes.substr(0, pick(bytes.size() + 1));
                writeInPlace(file.path, bytes);
                break;
            case 2:
                log("appended to: " + file.path);
                // Plain bytes even behind a UTF-16 mark, where two of them then read as one unit;
                // an odd byte left before is paired with the first.
                bytes += someLines();
                writeInPlace(file.path, bytes);
                break;
            case 3: {
                log("replaced by rename: " + file.path);
                bytes = someFile();
                const std::string temporary = file.path + ".new";
                writeInPlace(temporary, bytes);
                // The name moves to another file in one step, so whoever holds the old one open
                // keeps its bytes.
                std::filesystem::rename(temporary, file.path);
                break;
            }
            default:
                log("removed: " + file.path);
                std::filesystem::remove(file.path);
                file.disk.reset();
                // There is no file left whose time could be set.
                return;
        }
        file.disk = bytes;
        // Another program's change shows in the file's time: one each,
        // so even a change of the same size within a clock tick is seen.
        const auto when = std::filesystem::file_time_type::clock::now() -
                          std::chrono::hours(24 * 365) + std::chrono::seconds(++m_outsideChanges);
        // The times lie a year back, apart from the time a file written now gets, and each change
        // adds a second.
        std::filesystem::last_write_time(file.path, when);
    }

    static void writeInPlace(const std::string& path, const std::string& bytes) {
        // Binary, so no line end is altered. The stream closes at the end of this statement, so
        // the bytes are written before a rename or a new file time follows.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    static std::optional<std::string> readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // None for a file that cannot be opened, which keeps a missing file apart from an empty
        // one.
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path m_directory;
    // Not owned: the source must outlive the run.
    ChoiceSource& m_choices;
    bool m_replaceOpenFiles = true;
    std::vector<File> m_files;
    // Declared before the operations, so it is destroyed after them.
    std::unique_ptr<ProfileStore> m_store;
    std::vector<std::unique_ptr<ProfileStore::Operation>> m_operations;
    std::shared_ptr<const ProfileDocument> m_held;
    std::vector<std::string> m_heldNames;
    std::uint64_t m_outsideChanges = 0;
    std::ostringstream m_log;
    // Empty while the store and the model agree; once set, it ends the run.
    std::string m_failure;
};

}  // namespace quillmar::testing
