#include "platform/profile_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/read_only_file.h"
#include "system_support.h"
#include "temp_dir.h"

namespace quillmar {
namespace {

using quillmar::testing::readBytes;
using quillmar::testing::TempDir;

std::string get(ProfileStore& profile, const std::string& file, const char* section,
                const char* key, int size = 100) {
    std::string buffer(static_cast<std::size_t>(size), '\0');
    const int n =
        profile.GetPrivateProfileStringA(section, key, "", buffer.data(), size, file.c_str());
    return buffer.substr(0, static_cast<std::size_t>(n));
}

// Sections "[s0]" to "[s<count - 1>]", each with k set to its number.
std::string numberedSections(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "[s" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
    }
    return text;
}

// The first of the numbered sections first to last - 1 whose k does not
// read back as its number, or -1.
int firstMisread(ProfileStore& store, const std::string& file, int first, int last) {
    for (int i = first; i < last; ++i) {
        const std::string section = "s" + std::to_string(i);
        if (get(store, file, section.c_str(), "k") != std::to_string(i)) return i;
    }
    return -1;
}

// UTF-16 code units as the bytes of a file, after its byte order mark.
std::string utf16Bytes(std::u16string_view units, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : units) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

class ProfileTest : public ::testing::Test {
protected:
    TempDir dir;
    ProfileStore profile;
};

struct LookupCase {
    const char* name;
    std::string file;
    const char* section;
    const char* key;
    std::string expected;
};

TEST_F(ProfileTest, LooksUpValuesAsTheOriginalPlatformDoes) {
    const LookupCase cases[] = {
        {"case_ignored", "[Card]\nBandWidth=5\n", "card", "bandwidth", "5"},
        {"blanks_and_tabs_trimmed", "[c]\n \tk \t= \t v w \t\n", "c", "k", "v w"},
        {"vt_ff_and_ctrl_z_are_blanks", "[c]\n\vk\f=\x1A v \v\f\x1A\n", "c", "k", "v"},
        {"nbsp_is_no_blank", "[c]\nk=\xA0v\xA0\n", "c", "k", "\xA0v\xA0"},
        {"value_after_first_equals", "[c]\nk = a=b\n", "c", "k", "a=b"},
        {"crlf", "[c]\r\nk=1\r\n", "c", "k", "1"},
        {"lone_cr", "[c]\rk=1\rj=2", "c", "j", "2"},
        {"bom_ignored", "\xEF\xBB\xBF[c]\nk=1\n", "c", "k", "1"},
        {"header_indented_and_trimmed", "  [ c d ]  \nk=1\n", "c d", "k", "1"},
        {"header_name_to_last_bracket", "[a]b]\nk=1\n", "a]b", "k", "1"},
        {"header_junk_after_bracket", "[c] ; note\nk=1\n", "c", "k", "1"},
        {"broken_header_is_no_header", "[c]\n[broken\nk=1\n", "c", "k", "1"},
        {"line_without_equals_ignored", "[c]\njunk\nk=1\n", "c", "k", "1"},
        {"first_section_of_a_name_only", "[c]\nk=1\n[C]\nk=2\nj=3\n", "c", "j", ""},
        {"first_key_wins", "[c]\nk=1\nK=2\n", "c", "k", "1"},
        {"missing_key", "[c]\nk=1\n", "c", "x", ""},
        {"missing_section", "[c]\nk=1\n", "d", "k", ""},
        {"empty_value", "[c]\nk=\n", "c", "k", ""},
        {"no_header_no_section", "k=1\n", "", "k", ""},
        {"value_ends_at_nul", std::string("[c]\nk=ab\0cd\n", 12), "c", "k", "ab"},
        // Quotes: an outer pair of the same kind goes, anything else stays.
        {"double_quotes", "[c]\nk=\"abc\"\n", "c", "k", "abc"},
        {"single_quotes", "[c]\nk='abc'\n", "c", "k", "abc"},
        {"empty_quotes", "[c]\nk=\"\"\n", "c", "k", ""},
        {"quotes_keep_outer_blanks", "[c]\nk=\"  x  \"\n", "c", "k", "  x  "},
        {"quotes_after_trimming", "[c]\nk =  \"x\"  \n", "c", "k", "x"},
        {"inner_quote_kept", "[c]\nk=\"a\"b\"\n", "c", "k", "a\"b"},
        {"two_quoted_words", "[c]\nk=\"a\" \"b\"\n", "c", "k", "a\" \"b"},
        {"unbalanced_quote", "[c]\nk=\"abc\n", "c", "k", "\"abc"},
        {"mixed_quotes", "[c]\nk=\"abc'\n", "c", "k", "\"abc'"},
        {"lone_quote", "[c]\nk=\"\n", "c", "k", "\""},
        {"index_names_lose_quotes", "[MODULE_INDEX]\n1=\"40-1\"\n", "MODULE_INDEX", "1", "40-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.write(std::string(c.name) + ".ini", c.file);
        EXPECT_EQ(get(profile, file, c.section, c.key), c.expected);
    }
}

// Reads walk sections in file order; a later section of a name read before
// is never taken for the first, letter case ignored or not.
TEST_F(ProfileTest, AWalkInFileOrderFindsTheFirstSectionOfEachName) {
    std::string text;
    for (int i = 0; i < 10; ++i) text += "[f" + std::to_string(i) + "]\nk=f\n";
    text += "[a]\nk=first\n[y]\nk=y\n[a]\nk=second\n[z]\nk=z\n[Z]\nk=again\n";
    const std::string file = dir.write("walk.ini", text);
    const ProfileStore::Operation operation(profile);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(get(profile, file, ("f" + std::to_string(i)).c_str(), "k"), "f");
    EXPECT_EQ(get(profile, file, "a", "k"), "first");
    EXPECT_EQ(get(profile, file, "y", "k"), "y");
    EXPECT_EQ(get(profile, file, "a", "k"), "first");
    EXPECT_EQ(get(profile, file, "z", "k"), "z");
    EXPECT_EQ(get(profile, file, "Z", "k"), "z");
    // Back and forth between two names, as a save between the index and a card.
    const std::pair<const char*, const char*> alternating[] = {
        {"y", "y"}, {"Z", "z"}, {"y", "y"}, {"A", "first"}, {"Z", "z"}, {"a", "first"}};
    for (const auto& [name, value] : alternating) EXPECT_EQ(get(profile, file, name, "k"), value);
}

// Many names at once, in no order, name the sections one look-up each would:
// the first of a name, letter case and outer blanks ignored, none for a
// missing name; short lists and long ones alike.
TEST_F(ProfileTest, ManyNamesAtOnceFindWhatOneAtATimeFinds) {
    std::string text = "k=before any header\n";
    for (int i = 0; i < 300; ++i) text += "[s" + std::to_string(i) + "]\nk=1\n";
    text += "[S7]\n[ s8 ]\n[s299]\n";
    const auto document = ProfileDocument::parse(std::string_view(text));
    std::vector<std::string> names;
    for (int i = 0; i < 400; ++i) names.push_back("s" + std::to_string((i * 7919) % 400));
    names.insert(names.end(), {"S7", " s8\t", "", "s", "s299"});
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{5}, names.size()}) {
        std::vector<std::string_view> wanted(names.begin(),
                                             names.begin() + static_cast<std::ptrdiff_t>(count));
        const std::vector<std::size_t> found = document->findSections(wanted);
        ASSERT_EQ(found.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(names[i]);
            EXPECT_EQ(found[i], document->findSection(names[i]).value_or(document->sectionCount()));
        }
    }
    EXPECT_EQ(document->findSections(std::vector<std::string_view>{"S7"}).front(), 8u);
}

// The line numbers a message names: a header at its line, an entry by its
// place among the section's entries (lines without "=" skipped), LF, CR LF
// and a lone CR each ending one line; nothing for a section written since,
// an entry past the last, or no place at all.
TEST_F(ProfileTest, NamesTheLinesOfHeadersAndEntries) {
    const std::string text =
        "; comment\r\n[s]\r\nk=1\r\n\r\nno equals\nj=2\n[t]\rx=3\r[u]\nw=1\nv=2";
    const auto document = ProfileDocument::parse(std::string_view(text));
    ASSERT_EQ(document->sectionCount(), 4u);  // the lines before [s] are one
    const struct {
        TextPlace place;
        std::uint64_t line;
    } cases[] = {
        {{1, std::nullopt}, 2}, {{1, 0}, 3}, {{1, 1}, 6},
        {{2, std::nullopt}, 7}, {{2, 0}, 8}, {{3, std::nullopt}, 9},
        {{3, 1}, 11},           {{3, 2}, 0}, {{0, 0}, 0},
    };
    std::vector<TextPlace> places;
    for (const auto& c : cases) places.push_back(c.place);
    // Asked in no order, and one place twice.
    std::reverse(places.begin(), places.end());
    places.push_back(cases[1].place);
    const std::vector<std::uint64_t> lines = document->lineNumbers(places);
    ASSERT_EQ(lines.size(), places.size());
    for (std::size_t i = 0; i + 1 < places.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i], cases[std::size(cases) - 1 - i].line);
    }
    EXPECT_EQ(lines.back(), 3u);
    EXPECT_EQ(document->lineNumbers({}), std::vector<std::uint64_t>{});

    document->setValue("t", "x", "4");
    EXPECT_EQ(document->lineNumbers(std::vector<TextPlace>{{2, 0}, {1, 1}}),
              (std::vector<std::uint64_t>{0, 6}));
}

TEST_F(ProfileTest, CutsValuesToTheBuffer) {
    struct Cut {
        const char* value;
        int size;
        const char* expected;
    };
    // A quoted value is cut from its opening quote; the closing one is dropped
    // only when the buffer reaches it.
    const Cut cuts[] = {
        {"abc", 1, ""},          {"abc", 3, "ab"},     {"abc", 4, "abc"},
        {"\"abc\"", 3, "ab"},    {"\"abc\"", 4, "ab"}, {"\"abc\"", 5, "abc"},
        {"\"abc\"", 100, "abc"}, {"\"abc\"", 1, ""},   {"''", 2, ""},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(std::string(cut.value) + " into " + std::to_string(cut.size));
        const std::string file = dir.write("cut.ini", std::string("[c]\nk=") + cut.value + "\n");
        ProfileStore fresh;
        EXPECT_EQ(get(fresh, file, "c", "k", cut.size), cut.expected);
    }
    const std::string file = dir.write("long.ini", "[c]\nk=" + std::string(150, 'x') + "\n");
    EXPECT_EQ(get(profile, file, "c", "k"), std::string(99, 'x'));
}

// The lists a null section or key asks for: names each ended by a NUL, the
// list by a second one. The names are copied out of the section read they
// come from (read from the file, with quotes and NUL bytes in its values).
TEST_F(ProfileTest, ListsSectionAndKeyNames) {
    using namespace std::string_literals;
    const std::string text =
        "k0=before\r\n[first]\r\nalpha=\"quoted \0 value\"\r\n"
        "junk\r\n  beta = 'x'\r\nALPHA=again\r\n[ second ]\r\n"
        "gamma=\0\r\n[empty]\r\n[First]\r\ndelta=1\r\n"s;
    struct ListCase {
        const char* section;  // null: the section names
        int size;
        std::string expected;  // the count returned, and then one more NUL
    };
    const ListCase cases[] = {
        {nullptr, 100, "first\0second\0empty\0First\0\0"s},
        {"first", 100, "alpha\0beta\0ALPHA\0\0"s},
        {"FIRST", 100, "alpha\0beta\0ALPHA\0\0"s},
        {"second", 100, "gamma\0\0"s},
        {"empty", 100, "\0"s},
        {"missing", 100, "\0"s},
        // Cut to size - 2, then the two NULs.
        {"first", 8, "alpha\0\0"s},
        {"first", 3, "a\0"s},
        {"first", 2, "\0"s},
        {nullptr, 4, "fi\0"s},
    };
    const std::string file = dir.write("lists.ini", text);
    for (const ListCase& c : cases) {
        SCOPED_TRACE(std::string(c.section ? c.section : "(sections)") + " into " +
                     std::to_string(c.size));
        // A fresh store each time: the section is read from the file.
        ProfileStore fresh;
        std::string buffer(static_cast<std::size_t>(c.size) + 8, '#');
        const int count = fresh.GetPrivateProfileStringA(c.section, nullptr, "default",
                                                         buffer.data(), c.size, file.c_str());
        ASSERT_EQ(count + 1, static_cast<int>(c.expected.size()));
        EXPECT_EQ(buffer.substr(0, c.expected.size()), c.expected);
        EXPECT_EQ(buffer[static_cast<std::size_t>(count) + 1], '\0');
        EXPECT_EQ(buffer.substr(static_cast<std::size_t>(c.size)), std::string(8, '#'));
    }
}

TEST_F(ProfileTest, ReadsIntegersAsThePlatformDoes) {
    struct IntCase {
        std::optional<std::string> value;  // none: no such key
        int expected;
    };
    const IntCase cases[] = {
        {"42", 42},
        {" 42x", 42},
        {"-3", -3},
        {"+7", 7},
        {"abc", 0},
        {"- 3", 0},
        {"\"5\"", 5},
        {"'-2'", -2},
        {"", -1},            // an empty value gives the default
        {"\"\"", -1},        // and so does one that is empty without its quotes
        {std::nullopt, -1},  // as does a missing key
        {"4294967297", 1},   // wraps modulo 2^32
        {"2147483648", -2147483647 - 1},
        {"-4294967295", 1},
        {"0x10", 0},  // decimal only
        {"1e3", 1},
        // Only the first 29 characters count.
        {std::string(27, '0') + "12", 12},
        {std::string(28, '0') + "12", 1},
        {"\"" + std::string(27, '0') + "12\"", 12},  // counted without the quotes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.value_or("(missing)"));
        const std::string file =
            dir.write("int.ini", c.value ? "[c]\nk=" + *c.value + "\n" : "[c]\n");
        ProfileStore fresh;
        EXPECT_EQ(fresh.GetPrivateProfileIntA("c", "k", -1, file.c_str()), c.expected);
    }
}

// Windows writes Unicode profiles as UTF-16 with a byte order mark.
TEST_F(ProfileTest, ReadsAndWritesUtf16FilesAsUtf16) {
    const std::u16string text = u"[Karte]\r\nconfig=\u00b5s Z\u00fcrich \U0001F50C\r\n";
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big endian" : "little endian");
        const std::string bytes = utf16Bytes(text, bigEndian);
        const std::string file = dir.write(bigEndian ? "be.ini" : "le.ini", bytes);
        ProfileStore store;
        EXPECT_EQ(get(store, file, "karte", "config"), "\u00b5s Z\u00fcrich \U0001F50C");

        // A write-back keeps the file UTF-16 in its own byte order.
        ASSERT_TRUE(store.WritePrivateProfileStringA("Karte", "k", "\u00e9", file.c_str()));
        ASSERT_EQ(store.commit(file).error, "");
        const std::string written = readBytes(file);
        EXPECT_EQ(written.substr(0, 2), bytes.substr(0, 2));
        ProfileStore again;
        EXPECT_EQ(get(again, file, "karte", "config"), "\u00b5s Z\u00fcrich \U0001F50C");
        EXPECT_EQ(get(again, file, "karte", "k"), "\u00e9");
    }
}

// Files from Windows in code page 1252 must come back byte for byte.
TEST_F(ProfileTest, WriteBackKeepsEveryByteAndTheByteOrderMarks) {
    const std::string ansi = dir.write("ansi.ini", "[c]\r\nconfig=\xB5s Z\xFCrich\r\n");
    ASSERT_TRUE(profile.WritePrivateProfileStringA("c", "k", "1", ansi.c_str()));
    ASSERT_EQ(profile.commit(ansi).error, "");
    EXPECT_EQ(readBytes(ansi), "[c]\r\nconfig=\xB5s Z\xFCrich\r\nk=1\r\n");

    // The first mark is the file's own; a second one is text and stays text.
    const std::string marks = "\xEF\xBB\xBF\xEF\xBB\xBF[c]\nk=1\n[d]\nj=2\n";
    const std::string file = dir.write("marks.ini", marks);
    EXPECT_EQ(get(profile, file, "c", "k"), "");
    EXPECT_EQ(get(profile, file, "d", "j"), "2");
    ASSERT_TRUE(profile.WritePrivateProfileStringA("d", "j", "3", file.c_str()));
    ASSERT_EQ(profile.commit(file).error, "");
    EXPECT_EQ(readBytes(file), "\xEF\xBB\xBF\xEF\xBB\xBF[c]\r\nk=1\r\n[d]\r\nj=3\r\n");
    ProfileStore again;
    EXPECT_EQ(get(again, file, "c", "k"), "");
    EXPECT_EQ(get(again, file, "d", "j"), "3");
}

// A write to one section must leave every other section's bytes as they
// were, whatever the encoding: text that UTF-8 cannot hold (an unpaired
// surrogate, an odd last byte of a UTF-16 file, bytes that are no UTF-8)
// is kept, though a read hands it on as U+FFFD or drops it.
TEST_F(ProfileTest, SectionsNeverWrittenComeBackByteForByteInEveryEncoding) {
    struct Case {
        std::string name;
        std::string before;  // [b] holds k=1 ...
        std::string after;   // ... and k=2 here; all else as before
        std::string read;    // [a] v as read
    };
    std::vector<Case> cases = {
        {"ansi", "[b]\r\nk=1\r\n[a]\r\nv=\xB5s Z\xFCrich \x81\x9D\xFF\r\n",
         "[b]\r\nk=2\r\n[a]\r\nv=\xB5s Z\xFCrich \x81\x9D\xFF\r\n", "\xB5s Z\xFCrich \x81\x9D\xFF"},
        {"utf8_with_bytes_that_are_no_utf8",
         "[b]\r\nk=1\r\n[a]\r\nv=\xC3\x28 \xED\xA0\x80 \xC0\xAF \x80 \xC3\xA9\r\n",
         "[b]\r\nk=2\r\n[a]\r\nv=\xC3\x28 \xED\xA0\x80 \xC0\xAF \x80 \xC3\xA9\r\n",
         "\xC3\x28 \xED\xA0\x80 \xC0\xAF \x80 \xC3\xA9"},
        {"utf8_bom", "\xEF\xBB\xBF[b]\r\nk=1\r\n[a]\r\nv=\xED\xA0\x80\xC3\r\n",
         "\xEF\xBB\xBF[b]\r\nk=2\r\n[a]\r\nv=\xED\xA0\x80\xC3\r\n", "\xED\xA0\x80\xC3"},
    };
    // Unpaired surrogates in a value and in a header, a pair kept whole, a
    // high one before the line end.
    const std::u16string_view utf16Text[] = {
        u"[b]\r\nk=",
        u"\r\n[a]\r\nv=x\xD800y\xDC00\xDC00\xD800z\xD83D\xDD0C\xD83D\r\n"
        u"[c\xDBFF]\r\nw=\xDFFF\r\n"};
    const std::string utf16Read = "x\uFFFDy\uFFFD\uFFFD\uFFFDz\U0001F50C\uFFFD";
    for (const bool bigEndian : {false, true}) {
        for (const bool oddByte : {false, true}) {
            const auto file = [&](std::u16string_view k) {
                std::u16string text(utf16Text[0]);
                text += k;
                text += utf16Text[1];
                return utf16Bytes(text, bigEndian) + (oddByte ? "\x5A" : "");
            };
            cases.push_back(
                {std::string(bigEndian ? "utf16be" : "utf16le") + (oddByte ? "_odd_last_byte" : ""),
                 file(u"1"), file(u"2"), utf16Read});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.write(c.name + ".ini", c.before);
        ProfileStore store;
        EXPECT_EQ(get(store, file, "a", "v"), c.read);
        ASSERT_TRUE(store.WritePrivateProfileStringA("b", "k", "2", file.c_str()));
        EXPECT_EQ(store.document(file)->serialize().view(), c.after);
        ASSERT_EQ(store.commit(file).error, "");
        EXPECT_EQ(readBytes(file), c.after);
        ProfileStore again;
        EXPECT_EQ(get(again, file, "a", "v"), c.read);
        EXPECT_EQ(get(again, file, "b", "k"), "2");
    }
}

TEST_F(ProfileTest, MissingFileOrDirectoryReadsAsEmpty) {
    EXPECT_EQ(get(profile, dir.file("missing.ini"), "c", "k"), "");
    EXPECT_EQ(get(profile, dir.path().string(), "c", "k"), "");
    EXPECT_EQ(profile.GetPrivateProfileIntA("c", "k", -1, dir.file("missing.ini").c_str()), -1);
}

// The index is read one key per call: within one operation the file is looked
// at and parsed once; the next operation sees a change.
TEST_F(ProfileTest, LooksAtAFileOncePerOperation) {
    std::string text = "[MODULE_INDEX]\n";
    for (int i = 1; i <= 500; ++i) text += std::to_string(i) + "=card" + std::to_string(i) + "\n";
    const std::string file = dir.write("db.ini", text);
    {
        const ProfileStore::Operation operation(profile);
        for (int i = 1; i <= 500; ++i) {
            ASSERT_EQ(get(profile, file, "MODULE_INDEX", std::to_string(i).c_str()),
                      "card" + std::to_string(i));
        }
        EXPECT_EQ(profile.lookCount(), 1u);
        EXPECT_EQ(profile.parseCount(), 1u);
        // A change within the operation is not seen: the reads stay consistent.
        dir.write("db.ini", "[MODULE_INDEX]\n1=changed and longer\n");
        EXPECT_EQ(get(profile, file, "MODULE_INDEX", "2"), "card2");
    }
    EXPECT_EQ(get(profile, file, "MODULE_INDEX", "1"), "changed and longer");
    EXPECT_EQ(get(profile, file, "MODULE_INDEX", "2"), "");
    EXPECT_EQ(profile.parseCount(), 2u);
    // Unchanged, it is looked at again but not parsed again.
    EXPECT_EQ(get(profile, file, "MODULE_INDEX", "1"), "changed and longer");
    EXPECT_EQ(profile.parseCount(), 2u);
}

TEST_F(ProfileTest, WritesWaitForTheCommitAndAreSeenAtOnce) {
    const std::string file = dir.file("out.ini");
    const char* name = file.c_str();
    ASSERT_TRUE(
        profile.WritePrivateProfileStringA("IDENTIFICATION", "mfg_id", "KORVANDEL,40", name));
    ASSERT_TRUE(profile.WritePrivateProfileStringA("MODULE_INDEX", "1", "40-1", name));
    ASSERT_TRUE(profile.WritePrivateProfileStringA("40-1", "bandwidth", "1", name));
    ASSERT_TRUE(profile.WritePrivateProfileStringA("MODULE_INDEX", "2", "40-2", name));
    ASSERT_TRUE(profile.WritePrivateProfileStringA("module_index", "1", "40-0", name));  // replaces
    EXPECT_EQ(get(profile, file, "MODULE_INDEX", "1"), "40-0");
    EXPECT_FALSE(std::filesystem::exists(file));

    ASSERT_TRUE(profile.WritePrivateProfileStringA(nullptr, nullptr, nullptr, name));
    EXPECT_EQ(readBytes(file),
              "[IDENTIFICATION]\r\nmfg_id=KORVANDEL,40\r\n[MODULE_INDEX]\r\n1=40-0\r\n2=40-2\r\n"
              "[40-1]\r\nbandwidth=1\r\n");
    // After the commit the store still answers without reading the file again.
    const auto parses = profile.parseCount();
    EXPECT_EQ(get(profile, file, "40-1", "bandwidth"), "1");
    EXPECT_EQ(profile.parseCount(), parses);
}

TEST_F(ProfileTest, DestroyingAStoreNeverWrites) {
    const std::string file = dir.write("keep.ini", "[a]\nk=1\n");
    {
        ProfileStore store;
        ASSERT_TRUE(store.WritePrivateProfileStringA("a", "k", "2", file.c_str()));
        store.startOver(dir.file("new.ini"));
        ASSERT_TRUE(store.WritePrivateProfileStringA("b", "j", "3", dir.file("new.ini").c_str()));
    }
    EXPECT_EQ(readBytes(file), "[a]\nk=1\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.ini")));
}

// A file that another program changes while our writes wait keeps that change.
TEST_F(ProfileTest, PendingWritesApplyOnTopOfAChangeOnDisk) {
    const std::string file = dir.write("shared.ini", "[a]\nk=1\n");
    ASSERT_TRUE(profile.WritePrivateProfileStringA("a", "k", "2", file.c_str()));
    dir.write("shared.ini", "[a]\nk=1\n[other]\nx=from another program\n");
    ASSERT_EQ(profile.commit(file).error, "");
    EXPECT_EQ(readBytes(file), "[a]\r\nk=2\r\n[other]\r\nx=from another program\r\n");
}

TEST_F(ProfileTest, WritingKeepsOtherLinesAndRemovesOnRequest) {
    const std::string file =
        dir.write("keep.ini", "; header comment\n[a]\n; note\nk=1\n[b]\nj=2\n");
    const char* name = file.c_str();
    profile.WritePrivateProfileStringA("a", "k", "3", name);
    profile.WritePrivateProfileStringA("b", nullptr, nullptr, name);
    profile.WritePrivateProfileStringA("a", "x", "4", name);
    profile.WritePrivateProfileStringA("a", "x", nullptr, name);
    EXPECT_EQ(profile.commit(file).error, "");
    EXPECT_EQ(readBytes(file), "; header comment\r\n[a]\r\n; note\r\nk=3\r\n");
}

// As the platform does, a removal takes the first entry of a key; a later
// one of the same key then reads, and a second removal takes that one.
TEST_F(ProfileTest, RemovingAKeyTakesItsFirstEntry) {
    const std::string file = dir.write("twice.ini", "[a]\nk=1\nj=x\nK = 2\n[A]\nk=3\n");
    const char* name = file.c_str();
    struct Step {
        const char* value;  // null: remove k
        std::string reads;
        std::string bytes;
    };
    const Step steps[] = {
        {nullptr, "2", "[a]\r\nj=x\r\nK = 2\r\n[A]\r\nk=3\r\n"},
        {nullptr, "", "[a]\r\nj=x\r\n[A]\r\nk=3\r\n"},
        {"4", "4", "[a]\r\nj=x\r\nk=4\r\n[A]\r\nk=3\r\n"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.bytes);
        ASSERT_TRUE(profile.WritePrivateProfileStringA("a", "k", step.value, name));
        EXPECT_EQ(get(profile, file, "a", "k"), step.reads);
        ASSERT_EQ(profile.commit(file).error, "");
        EXPECT_EQ(readBytes(file), step.bytes);
        ProfileStore fresh;
        EXPECT_EQ(get(fresh, file, "a", "k"), step.reads);
    }
}

TEST_F(ProfileTest, StartingOverBeginsFromAnEmptyFile) {
    const std::string file = dir.write("x.ini", "[old]\nk=1\n");
    profile.startOver(file);
    EXPECT_EQ(get(profile, file, "old", "k"), "");
    profile.WritePrivateProfileStringA("new", "k", "2", file.c_str());
    EXPECT_EQ(profile.commit(file).error, "");
    EXPECT_EQ(readBytes(file), "[new]\r\nk=2\r\n");
}

// On Linux the Windows form of a path; on Windows, where that is the native
// form, the same path with forward slashes.
TEST_F(ProfileTest, WindowsFormPathsNameTheSameFile) {
    const std::string file = dir.write("w.ini", "[c]\nk=1\n");
    const bool windows = testing::systemUsesWindowsPaths();
    std::string other = windows ? file : "C:" + file;
    for (char& c : other) {
        if (c == (windows ? '\\' : '/')) c = windows ? '/' : '\\';
    }
    EXPECT_EQ(get(profile, other, "c", "k"), "1");
}

// A file cut short under a running program must read as ending early.
TEST_F(ProfileTest, AFileTruncatedWhileLoadedReadsAsEndingEarly) {
    if (!ReadOnlyFile::kReplaceableWhileOpen) {
        GTEST_SKIP()
            << "Windows reads a profile file whole when it opens it: nothing is read later";
    }
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "[s" + std::to_string(i) + "]\nk=v" + std::to_string(i) + "\n";
    const std::string file = dir.write("shrinks.ini", text);
    const ProfileStore::Operation operation(profile);
    EXPECT_EQ(get(profile, file, "s1999", "k"), "v1999");
    std::filesystem::resize_file(file, 3);
    EXPECT_EQ(get(profile, file, "s1500", "k"), "");
    EXPECT_EQ(get(profile, file, "s0", "k"), "");
}

// A reader for another thread reads from the store's parse without parsing
// again, at the same time as the store and after it is gone; none is made
// while writes are pending.
TEST_F(ProfileTest, AReaderSharesTheParseWithAnotherThread) {
    constexpr int kSections = 2000;
    const std::string file = dir.write("shared.ini", numberedSections(kSections));
    std::unique_ptr<ProfileStore> reader;
    {
        ProfileStore original;
        const ProfileStore::Operation operation(original);
        ASSERT_EQ(get(original, file, "s0", "k"), "0");
        reader = original.readerFor(file);
        ASSERT_NE(reader, nullptr);
        auto secondHalf = std::async(std::launch::async, [&] {
            const ProfileStore::Operation readerOperation(*reader);
            return firstMisread(*reader, file, kSections / 2, kSections);
        });
        EXPECT_EQ(firstMisread(original, file, 0, kSections / 2), -1);
        EXPECT_EQ(secondHalf.get(), -1);
    }
    EXPECT_EQ(get(*reader, file, "s1999", "k"), "1999");
    EXPECT_EQ(reader->parseCount(), 0u);

    profile.WritePrivateProfileStringA("s0", "k", "pending", file.c_str());
    EXPECT_EQ(profile.readerFor(file), nullptr);
    // Once committed, the parse of what was written is shared too.
    ASSERT_EQ(profile.commit(file).error, "");
    const ProfileStore::Operation operation(profile);
    const std::unique_ptr<ProfileStore> committed = profile.readerFor(file);
    ASSERT_NE(committed, nullptr);
    EXPECT_EQ(get(*committed, file, "s0", "k"), "pending");
    EXPECT_EQ(get(*committed, file, "s1999", "k"), "1999");
    EXPECT_EQ(committed->parseCount(), 0u);
}

// The reader shares the original's section records: writes to the original
// while the reader reads on another thread reach the original alone.
TEST_F(ProfileTest, WritesAfterAReaderIsMadeLeaveTheReaderAsItWas) {
    constexpr int kSections = 2000;
    const std::string file = dir.write("shared.ini", numberedSections(kSections));
    const ProfileStore::Operation operation(profile);
    ASSERT_EQ(get(profile, file, "s0", "k"), "0");
    const std::unique_ptr<ProfileStore> reader = profile.readerFor(file);
    ASSERT_NE(reader, nullptr);
    auto readAll = std::async(std::launch::async, [&] {
        const ProfileStore::Operation readerOperation(*reader);
        return firstMisread(*reader, file, 0, kSections);
    });
    profile.WritePrivateProfileStringA("s0", "k", "changed", file.c_str());
    profile.WritePrivateProfileStringA("added", "k", "new", file.c_str());
    profile.WritePrivateProfileStringA("s1", nullptr, nullptr, file.c_str());
    EXPECT_EQ(readAll.get(), -1);

    EXPECT_EQ(get(profile, file, "s0", "k"), "changed");
    EXPECT_EQ(get(profile, file, "added", "k"), "new");
    EXPECT_EQ(get(profile, file, "s1", "k"), "");
    const ProfileStore::Operation readerOperation(*reader);
    EXPECT_EQ(get(*reader, file, "s0", "k"), "0");
    EXPECT_EQ(get(*reader, file, "added", "k"), "");
    EXPECT_EQ(get(*reader, file, "s1", "k"), "1");
}

// document() hands out a document of the caller's own: writes through the
// store leave it as it was, cost no parse, and it outlives the store.
TEST_F(ProfileTest, ADocumentHandedOutIsTheCallersOwn) {
    const std::string file = dir.write("own.ini", numberedSections(300));
    std::unique_ptr<const ProfileDocument> document;
    {
        ProfileStore store;
        ASSERT_TRUE(store.WritePrivateProfileStringA("s1", "k", "pending", file.c_str()));
        document = store.document(file);
        ASSERT_TRUE(store.WritePrivateProfileStringA("s2", "k", "later", file.c_str()));
        ASSERT_TRUE(store.WritePrivateProfileStringA("s3", nullptr, nullptr, file.c_str()));
        ASSERT_TRUE(store.WritePrivateProfileStringA("new", "k", "added", file.c_str()));
        EXPECT_EQ(get(store, file, "s2", "k"), "later");
        EXPECT_EQ(get(store, file, "s3", "k"), "");
        EXPECT_EQ(store.parseCount(), 1u);
    }
    EXPECT_EQ(document->findValue("s1", "k"), "pending");
    EXPECT_EQ(document->findValue("s2", "k"), "2");
    EXPECT_EQ(document->findValue("s3", "k"), "3");
    EXPECT_EQ(document->findValue("s299", "k"), "299");
    EXPECT_EQ(document->findSection("new"), std::nullopt);
    EXPECT_EQ(document->sectionCount(), 300u);
}

// A walk over many sections reads the file a window at a time, and one out
// of file order the whole file: either way every value reads as it stands,
// and a file cut short during a walk reads as ending early.
TEST_F(ProfileTest, LongWalksReadEverySection) {
    if (!ReadOnlyFile::kReplaceableWhileOpen) {
        GTEST_SKIP()
            << "Windows reads a profile file whole when it opens it: nothing is read later";
    }
    constexpr int kSections = 30000;  // about 1.7 MB: several windows
    const auto name = [](int i) { return "s" + std::to_string(i); };
    const auto value = [](int i) { return std::string(40, 'v') + std::to_string(i); };
    std::string text;
    for (int i = 0; i < kSections; ++i) text += "[" + name(i) + "]\nk=" + value(i) + "\n";
    const std::string file = dir.write("walk.ini", text);
    {
        const ProfileStore::Operation operation(profile);
        for (int i = 0; i < kSections; ++i) {
            ASSERT_EQ(get(profile, file, name(i).c_str(), "k"), value(i)) << i;
        }
        // A few hundred sections alone, then the rest through a window at a
        // time (a section across a window's end alone), never the whole file.
        const ProfileReadPaths paths = profile.readPaths(file);
        EXPECT_FALSE(paths.inMemory);
        EXPECT_EQ(paths.alone + paths.fromWindow, std::size_t{kSections});
        EXPECT_GE(paths.windowFills, 2u);
        EXPECT_LE(paths.windowFills, text.size() / (std::size_t{1} << 20) + 1);
        EXPECT_GE(paths.alone, 256u);
        EXPECT_LE(paths.alone, 256u + paths.windowFills);
        EXPECT_EQ(paths.wholeFileReads, 0u);
    }
    {
        ProfileStore strided;
        const ProfileStore::Operation operation(strided);
        for (int n = 0; n < kSections; ++n) {
            const int i = static_cast<int>((n * 7919LL) % kSections);
            ASSERT_EQ(get(strided, file, name(i).c_str(), "k"), value(i)) << i;
        }
        // Out of file order: after the jumps it allows, the whole file once.
        const ProfileReadPaths paths = strided.readPaths(file);
        EXPECT_TRUE(paths.inMemory);
        EXPECT_EQ(paths.wholeFileReads, 1u);
        EXPECT_LT(paths.alone + paths.fromWindow, std::size_t{kSections} / 2);
    }
    ProfileStore cut;
    const ProfileStore::Operation operation(cut);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(get(cut, file, name(i).c_str(), "k"), value(i)) << i;
    std::filesystem::resize_file(file, text.size() / 2);
    EXPECT_EQ(get(cut, file, name(kSections - 1).c_str(), "k"), "");
}

}  // namespace
}  // namespace quillmar
