/*
 * Checks whole-file reading and atomic replacement against real files in a fresh directory for
 * each test. The write tests start from a target holding "old", then look at both the target's
 * bytes and the number of entries beside it, so a leftover file fails them as surely as wrong
 * content. Write errors are provoked through a process-wide fault hook, which has to be cleared
 * again before the next real write.
 */
#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "system_support.h"
#include "temp_dir.h"

namespace quillmar {
namespace {

using quillmar::testing::readBytes;
using quillmar::testing::TempDir;

TEST(ReadWholeFile, ReadsRegularFilesOnly) {
    TempDir dir;
    EXPECT_EQ(readWholeFile(dir.write("a.ini", "x\r\ny")), "x\r\ny");
    std::string error;
    EXPECT_EQ(readWholeFile(dir.file("missing"), &error), std::nullopt);
    EXPECT_NE(error.find("missing"), std::string::npos);
    EXPECT_EQ(readWholeFile(dir.path().string(), &error), std::nullopt);
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_EQ(readWholeFile(testing::deviceFile(), &error), std::nullopt);
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    // A FIFO without a writer must not block the reader.
    if (!testing::systemHasFifos()) GTEST_SKIP() << testing::kNoFifos;
    // The FIFO comes last because GTEST_SKIP returns from the test body; the checks above have run
    // by then.
    const std::string fifo = dir.file("fifo");
    ASSERT_TRUE(testing::makeFifo(fifo));
    EXPECT_EQ(readWholeFile(fifo, &error), std::nullopt);
    EXPECT_NE(error.find("not a regular file"), std::string::npos);
}

TEST(WriteFileAtomic, ReplacesTheFileOrLeavesItIntact) {
    TempDir dir;
    const std::string target = dir.write("cards.ini", "old");
    EXPECT_EQ(writeFileAtomic(target, "new\r\n").error, "");
    EXPECT_EQ(readBytes(target), "new\r\n");

    setWriteFaultForTesting([](const std::string&) { return ENOSPC; });
    const std::string error = writeFileAtomic(target, "lost").error;
    // Cleared at once: a hook still set could make the bad-path writes below fail for the wrong
    // reason.
    setWriteFaultForTesting(nullptr);
    EXPECT_EQ(error, "cannot write " + target + ": " + std::strerror(ENOSPC));
    EXPECT_EQ(readBytes(target), "new\r\n");

    EXPECT_FALSE(writeFileAtomic(dir.file("no/such/dir/x.ini"), "x").ok);
    EXPECT_FALSE(writeFileAtomic(dir.path().string(), "x").ok);  // a directory is never replaced
    // Nothing but the target is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

// Pieces small and large arrive in order; a writer dropped before its commit
// leaves the target as it was and nothing beside it.
TEST(AtomicFileWriter, WritesPiecesInOrderOrNothing) {
    TempDir dir;
    const std::string target = dir.write("cards.csv", "old");
    // 3 << 20 is 3145728 bytes; with "head," and 100000 pieces of 10 bytes the file comes to
    // 4145733.
    const std::string large(3 << 20, 'L');
    const auto appendPieces = [&](AtomicFileWriter& file) {
        file.append("head,");
        file.append(large);
        for (int i = 0; i < 100000; ++i) file.append("0123456789");
    };
    {
        AtomicFileWriter file(target);
        appendPieces(file);
        // Before the commit, readers of the target still see the old bytes. The closing brace then
        // destroys the writer uncommitted.
        EXPECT_EQ(readBytes(target), "old");
    }
    EXPECT_EQ(readBytes(target), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    AtomicFileWriter file(target);
    appendPieces(file);
    ASSERT_EQ(file.commit().error, "");
    std::string expected = "head," + large;
    for (int i = 0; i < 100000; ++i) expected += "0123456789";
    EXPECT_EQ(readBytes(target), expected);
    // Counted while the writer is still alive, so the commit itself, not the destructor, must
    // leave only the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A database reached through a symbolic link stays reached through it.
TEST(WriteFileAtomic, WritesThroughASymbolicLink) {
    TempDir dir;
    const std::string real = dir.write("real.ini", "old");
    const std::string link = dir.file("link.ini");
    std::error_code error;
    std::filesystem::create_symlink(real, link, error);
    // Windows lets only some users make links.
    if (error) GTEST_SKIP() << "no symbolic link here: " << error.message();
    EXPECT_EQ(writeFileAtomic(link, "new").error, "");
    // Replacing the link's own name would turn it into a regular file and leave real.ini at "old".
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readBytes(real), "new");
}

}  // namespace
}  // namespace quillmar
