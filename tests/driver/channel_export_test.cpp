#include "driver/channel_export.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/channel_names.h"
#include "fake_switch_driver.h"
#include "platform/file_io.h"
#include "temp_dir.h"

namespace quillmar {
namespace {

using Lines = std::vector<std::string>;

// Every line, the last included, ends in CR LF; nothing else is written.
TEST(ChannelExport, BytesPerLine) {
    struct Case {
        const char* name;
        std::string card;
        Lines channels;
        std::string bytes;
    };
    const Case cases[] = {
        {"card_then_channels", "40-110-021", {"ch1", "ch2"}, "40-110-021\r\nch1\r\nch2\r\n"},
        {"error_lines_like_names",
         "49-100-001",
         {"Err bffa4002", "no such model"},
         "49-100-001\r\nErr bffa4002\r\nno such model\r\n"},
        {"no_card_selected", "", {"ch1"}, "\r\nch1\r\n"},
        {"line_feed_inside_becomes_crlf", "a\nb", {"c\nd"}, "a\r\nb\r\nc\r\nd\r\n"},
        {"entry_read_through_1000_buffer",
         "x",
         {std::string(1200, 'e')},
         "x\r\n" + std::string(999, 'e') + "\r\n"},
        {"empty_entry_is_an_empty_line", "x", {""}, "x\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(channelExportBytes(c.card, c.channels), c.bytes);
    }
}

// A card name must not lead the save dialog into another folder, nor give a
// name Windows refuses.
TEST(ChannelExport, SuggestedFileName) {
    struct Case {
        std::string card;
        std::string file;
    };
    const Case cases[] = {
        {"40-110-021", "40-110-021.csv"},
        {"../../etc/passwd", ".._.._etc_passwd.csv"},
        {"..\\..\\Windows\\x", ".._.._Windows_x.csv"},
        {"C:card", "C_card.csv"},
        {"<>:\"|?*", "_______.csv"},
        {"tab\there\x7f", "tab_here_.csv"},
        {"Karte \xc3\x9c 1.5", "Karte \xc3\x9c 1.5.csv"},  // UTF-8 and dots stay
        {"", "channels.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        EXPECT_EQ(suggestedExportFileName(c.card), c.file);
    }
}

TEST(ChannelExport, WritesTheBytesAndReplacesAnOlderFile) {
    testing::TempDir dir;
    const std::string path = dir.file("out.csv");
    ASSERT_EQ(writeFileAtomic(path, std::string(5000, 'o')).error, "");
    EXPECT_EQ(ExportChannelList(path, "43-002-005", {"r1c1", "r1c2"}).error, "");
    EXPECT_EQ(readWholeFile(path), "43-002-005\r\nr1c1\r\nr1c2\r\n");
}

// Export after a failed open writes the card name and the two error lines.
TEST(ChannelExport, AfterADriverFailure) {
    testing::FakeSwitchDriver driver({.openStatus = static_cast<DriverStatus>(0xBFFA4002)});
    CollectingErrorSink errors;
    Lines list;
    ListChannelNames(driver, "49-100-001", list, errors);
    testing::TempDir dir;
    const std::string path = dir.file("49-100-001.csv");
    EXPECT_EQ(ExportChannelList(path, "49-100-001", list).error, "");
    EXPECT_EQ(readWholeFile(path), "49-100-001\r\nErr bffa4002\r\ntext of bffa4002\r\n");
}

// An empty channel list (a count of 0) writes nothing at all.
TEST(ChannelExport, EmptyListWritesNothing) {
    testing::TempDir dir;
    const std::string path = dir.file("none.csv");
    EXPECT_EQ(ExportChannelList(path, "40-110-021", {}).error, "");
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The original kept quiet about a file it could not write; the message names
// the file and the reason (in the language of the locale, hence strerror).
TEST(ChannelExport, UnwritableFileIsReported) {
    testing::TempDir dir;
    const std::string missingDir = dir.file("no-such-dir/out.csv");
    const std::string missing = ExportChannelList(missingDir, "40-110-021", {"ch1"}).error;
    EXPECT_NE(missing.find(missingDir), std::string::npos) << missing;
    EXPECT_NE(missing.find(std::strerror(ENOENT)), std::string::npos) << missing;

    const std::string denied = dir.file("denied.csv");
    setWriteFaultForTesting([](const std::string&) { return EACCES; });
    const std::string message = ExportChannelList(denied, "40-110-021", {"ch1"}).error;
    setWriteFaultForTesting(nullptr);
    EXPECT_NE(message.find(denied), std::string::npos) << message;
    EXPECT_NE(message.find(std::strerror(EACCES)), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists(denied));
}

}  // namespace
}  // namespace quillmar
