#include "platform/profile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_dir.h"

namespace quillmar {
namespace {

using quillmar::testing::readBytes;
using quillmar::testing::TempDir;

std::string get(const std::string& file, const char* section, const char* key, int size = 100) {
    std::string buffer(static_cast<std::size_t>(size), '\0');
    const int n = GetPrivateProfileStringA(section, key, "", buffer.data(), size, file.c_str());
    return buffer.substr(0, static_cast<std::size_t>(n));
}

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override { profile::dropCache(); }
    TempDir dir;
};

struct LookupCase {
    const char* name;
    const char* file;
    const char* section;
    const char* key;
    const char* expected;
};

TEST_F(ProfileTest, LooksUpValuesAsTheOriginalPlatformDoes) {
    const LookupCase cases[] = {
        {"case_ignored", "[Card]\nBandWidth=5\n", "card", "bandwidth", "5"},
        {"blanks_and_tabs_trimmed", "[c]\n \tk \t= \t v w \t\n", "c", "k", "v w"},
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.write(std::string(c.name) + ".ini", c.file);
        EXPECT_EQ(get(file, c.section, c.key), c.expected);
    }
}

TEST_F(ProfileTest, CutsValuesToTheBufferAndReadsIntegers) {
    const std::string file = dir.write(
        "c.ini", "[c]\nk=" + std::string(150, 'x') + "\nn= 42x\nneg=-3\nword=abc\nempty=\n");
    EXPECT_EQ(get(file, "c", "k"), std::string(99, 'x'));
    EXPECT_EQ(get(file, "c", "k", 1), "");
    EXPECT_EQ(GetPrivateProfileIntA("c", "n", -1, file.c_str()), 42);
    EXPECT_EQ(GetPrivateProfileIntA("c", "neg", -1, file.c_str()), -3);
    EXPECT_EQ(GetPrivateProfileIntA("c", "word", -1, file.c_str()), 0);
    EXPECT_EQ(GetPrivateProfileIntA("c", "empty", -1, file.c_str()), 0);
    EXPECT_EQ(GetPrivateProfileIntA("c", "none", -1, file.c_str()), -1);
}

TEST_F(ProfileTest, MissingFileOrDirectoryReadsAsEmpty) {
    EXPECT_EQ(get(dir.file("missing.ini"), "c", "k"), "");
    EXPECT_EQ(get(dir.path().string(), "c", "k"), "");
    EXPECT_EQ(GetPrivateProfileIntA("c", "k", -1, dir.file("missing.ini").c_str()), -1);
}

// The index is read one key per call: the file must be parsed once, not per call.
TEST_F(ProfileTest, ParsesAnUnchangedFileOnceAndRereadsAChangedOne) {
    std::string text = "[MODULE_INDEX]\n";
    for (int i = 1; i <= 500; ++i) text += std::to_string(i) + "=card" + std::to_string(i) + "\n";
    const std::string file = dir.write("db.ini", text);
    const auto before = profile::parseCount();
    for (int i = 1; i <= 500; ++i) {
        ASSERT_EQ(get(file, "MODULE_INDEX", std::to_string(i).c_str()), "card" + std::to_string(i));
    }
    EXPECT_EQ(profile::parseCount() - before, 1u);

    dir.write("db.ini", "[MODULE_INDEX]\n1=changed and longer\n");
    EXPECT_EQ(get(file, "MODULE_INDEX", "1"), "changed and longer");
    EXPECT_EQ(profile::parseCount() - before, 2u);
}

TEST_F(ProfileTest, WritesAreSeenAtOnceAndFlushedWithCrLf) {
    const std::string file = dir.file("out.ini");
    ASSERT_TRUE(
        WritePrivateProfileStringA("IDENTIFICATION", "mfg_id", "KORVANDEL,40", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("MODULE_INDEX", "1", "40-1", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("40-1", "bandwidth", "1", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("MODULE_INDEX", "2", "40-2", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("module_index", "1", "40-0", file.c_str()));  // replaces
    EXPECT_EQ(get(file, "MODULE_INDEX", "1"), "40-0");
    EXPECT_FALSE(std::filesystem::exists(file));  // not flushed yet

    ASSERT_TRUE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str()));
    EXPECT_EQ(readBytes(file),
              "[IDENTIFICATION]\r\nmfg_id=KORVANDEL,40\r\n[MODULE_INDEX]\r\n1=40-0\r\n2=40-2\r\n"
              "[40-1]\r\nbandwidth=1\r\n");
    // After the flush the cache still answers without a re-parse.
    const auto before = profile::parseCount();
    EXPECT_EQ(get(file, "40-1", "bandwidth"), "1");
    EXPECT_EQ(profile::parseCount(), before);
}

TEST_F(ProfileTest, WritingKeepsOtherLinesAndRemovesOnRequest) {
    const std::string file =
        dir.write("keep.ini", "; header comment\n[a]\n; note\nk=1\n[b]\nj=2\n");
    WritePrivateProfileStringA("a", "k", "3", file.c_str());
    WritePrivateProfileStringA("b", nullptr, nullptr, file.c_str());
    WritePrivateProfileStringA("a", "x", "4", file.c_str());
    WritePrivateProfileStringA("a", "x", nullptr, file.c_str());
    EXPECT_EQ(profile::flush(file), "");
    EXPECT_EQ(readBytes(file), "; header comment\r\n[a]\r\n; note\r\nk=3\r\n");
}

TEST_F(ProfileTest, ResetStartsTheFileOverEmpty) {
    const std::string file = dir.write("x.ini", "[old]\nk=1\n");
    profile::reset(file);
    EXPECT_EQ(get(file, "old", "k"), "");
    WritePrivateProfileStringA("new", "k", "2", file.c_str());
    EXPECT_EQ(profile::flush(file), "");
    EXPECT_EQ(readBytes(file), "[new]\r\nk=2\r\n");
}

TEST_F(ProfileTest, WindowsFormPathsNameTheSameFile) {
    const std::string file = dir.write("w.ini", "[c]\nk=1\n");
    std::string windows = file;
    for (char& c : windows) {
        if (c == '/') c = '\\';
    }
    EXPECT_EQ(get("C:" + windows, "c", "k"), "1");
}

}  // namespace
}  // namespace quillmar
