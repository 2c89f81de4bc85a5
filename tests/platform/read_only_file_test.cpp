/*
 * Exercises ReadOnlyFile against real files in a temporary directory: opening, reading at offsets,
 * surviving replacement or removal of the path, and moving. Expected values come partly from the
 * path-based helpers readWholeFile and statRegularFile, so the two ways of reaching a file are
 * held to the same error texts and stamps. Each test makes its own TempDir first, and the handles
 * declared after it are destroyed before it.
 */
#include "platform/read_only_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "platform/file_io.h"
#include "temp_dir.h"

namespace quillmar {
namespace {

using quillmar::testing::TempDir;

TEST(ReadOnlyFile, OpensRegularFilesOnlyAndSaysWhyNotAsReadWholeFileDoes) {
    TempDir dir;
    struct Case {
        std::string path;
        bool opens;
    };
    const Case cases[] = {
        {dir.write("cards.ini", "[A]\r\n"), true},
        {dir.write("empty.ini", ""), true},
        {dir.file("missing.ini"), false},
        {dir.path().string(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A marker rather than an empty string, so a successful open that clears or writes the
        // error is caught too.
        std::string error = "untouched";
        const std::optional<ReadOnlyFile> file = ReadOnlyFile::open(c.path, &error);
        EXPECT_EQ(file.has_value(), c.opens);
        std::string expected = "untouched";
        if (!c.opens) readWholeFile(c.path, &expected);
        EXPECT_EQ(error, expected);
    }
}

TEST(ReadOnlyFile, ReadsAtOffsetsFewerAtTheEnd) {
    TempDir dir;
    const auto file = ReadOnlyFile::open(dir.write("a.ini", "0123456789"));
    ASSERT_TRUE(file.has_value());
    struct Case {
        std::uint64_t offset;
        std::size_t size;
        std::string expected;
    };
    // With ten bytes in the file, offset 8 and size 5 leave only "89"; offsets at or past the end
    // give zero bytes.
    const Case cases[] = {
        {0, 10, "0123456789"}, {3, 4, "3456"}, {8, 5, "89"}, {10, 4, ""}, {50, 4, ""}, {0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        std::string buffer(c.size, '\0');
        // readAt finishes before resize cuts the buffer to the count it returned, so a short read
        // leaves no padding NULs to compare.
        buffer.resize(file->readAt(c.offset, buffer.data(), c.size));
        EXPECT_EQ(buffer, c.expected);
    }
}

TEST(ReadOnlyFile, KeepsReadingTheFileItOpenedWhenReplacedOrRemoved) {
    TempDir dir;
    const std::string path = dir.write("a.ini", "first");
    auto file = ReadOnlyFile::open(path);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->stamp(), statRegularFile(path));
    // Taken before the path is rewritten, as the later checks need the original size and inode.
    const FileStamp opened = file->stamp();
    EXPECT_EQ(opened.size, 5u);

    // Replaced where the system lets a file held open be replaced; where it
    // does not (Windows), the save is refused and the file stays as it was.
    const FileResult replaced = writeFileAtomic(path, "second, longer");
    if (ReadOnlyFile::kReplaceableWhileOpen) {
        ASSERT_EQ(replaced.error, "");
        EXPECT_NE(statRegularFile(path), opened);
    } else {
        EXPECT_FALSE(replaced.ok);
        EXPECT_EQ(readWholeFile(path), "first");
    }
    const auto second = file->duplicate();
    ASSERT_TRUE(second.has_value());
    std::filesystem::remove(path);
    file.reset();  // the duplicate stands alone

    std::string read(5, '\0');
    std::thread other([&] { read.resize(second->readAt(0, read.data(), read.size())); });
    // The lambda writes to read by reference, so the join must come before the comparison.
    other.join();
    EXPECT_EQ(read, "first");
    EXPECT_EQ(second->stamp().inode, opened.inode);
}

TEST(ReadOnlyFile, MovesItsHandle) {
    TempDir dir;
    auto opened = ReadOnlyFile::open(dir.write("a.ini", "abc"));
    ASSERT_TRUE(opened.has_value());
    ReadOnlyFile moved(std::move(*opened));
    auto other = ReadOnlyFile::open(dir.write("b.ini", "xyz"));
    ASSERT_TRUE(other.has_value());
    *other = std::move(moved);
    // Byte 1 of "abc" is 'b'; had the assignment kept the old handle to "xyz", it would be 'y'.
    char byte = 0;
    EXPECT_EQ(other->readAt(1, &byte, 1), 1u);
    EXPECT_EQ(byte, 'b');
}

}  // namespace
}  // namespace quillmar
