// Writes that fail: a full disk or a denied place must cost the file on disk
// nothing, and must leave nothing that could still be written later.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/profile_store.h"
#include "system_support.h"
#include "temp_dir.h"

namespace quillmar {
namespace {

using quillmar::testing::listing;
using quillmar::testing::readBytes;
using quillmar::testing::TempDir;
using Names = std::vector<std::string>;

std::string get(ProfileStore& profile, const std::string& file, const char* section,
                const char* key) {
    char buffer[100];
    const int n =
        profile.GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, file.c_str());
    return std::string(buffer, static_cast<std::size_t>(n));
}

class WriteFaultTest : public ::testing::Test {
protected:
    void TearDown() override { setWriteFaultForTesting(nullptr); }
    TempDir dir;
};

TEST_F(WriteFaultTest, FailedCommitKeepsTheFileAndLeavesNothingPending) {
    // A commit that fails leaves the disk copy as it was and says why; its
    // writes are dropped, so nothing can reach the disk later behind the
    // user's back (a later commit, the store's end).
    for (const int error : {ENOSPC, EACCES}) {
        SCOPED_TRACE(std::strerror(error));
        const std::string file = dir.write("db.ini", "[a]\r\nk=1\r\n");
        {
            ProfileStore profile;
            ASSERT_EQ(get(profile, file, "a", "k"), "1");
            ASSERT_TRUE(profile.WritePrivateProfileStringA("a", "k", "2", file.c_str()));

            setWriteFaultForTesting(
                [file, error](const std::string& path) { return path == file ? error : 0; });
            EXPECT_EQ(profile.commit(file).error,
                      "cannot write " + file + ": " + std::strerror(error));
            EXPECT_EQ(readBytes(file), "[a]\r\nk=1\r\n");
            EXPECT_EQ(listing(dir.path()), Names{"db.ini"});
            EXPECT_EQ(get(profile, file, "a", "k"), "1");

            setWriteFaultForTesting(nullptr);
            EXPECT_EQ(profile.commit(file).error, "");
            EXPECT_TRUE(
                profile.WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str()));
        }
        EXPECT_EQ(readBytes(file), "[a]\r\nk=1\r\n");
    }
}

// However many files hold pending writes, none is written before its commit.
TEST_F(WriteFaultTest, PendingWritesOfManyFilesWaitForTheirCommits) {
    constexpr int kFiles = 20;  // more than the store keeps parsed
    ProfileStore profile;
    const auto fileName = [this](int i) { return dir.file("f" + std::to_string(i) + ".ini"); };
    for (int i = 0; i < kFiles; ++i) {
        const std::string value = "v" + std::to_string(i);
        ASSERT_TRUE(
            profile.WritePrivateProfileStringA("s", "k", value.c_str(), fileName(i).c_str()));
    }
    for (int i = 0; i < kFiles; ++i) {
        EXPECT_EQ(get(profile, fileName(i), "s", "k"), "v" + std::to_string(i));
    }
    EXPECT_EQ(listing(dir.path()), Names{});
    for (int i = 0; i < kFiles; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(profile.commit(fileName(i)).error, "");
        EXPECT_EQ(readBytes(fileName(i)), "[s]\r\nk=v" + std::to_string(i) + "\r\n");
    }
}

// A write the kernel cuts off halfway (here the file size limit, as a full
// disk would): no half-written target, no temporary file left behind.
TEST_F(WriteFaultTest, WriteThatFailsHalfwayLeavesThePreviousFile) {
    if (!testing::systemLimitsFileSize()) GTEST_SKIP() << testing::kNoFileSizeLimit;
    const std::string target = dir.write("db.ini", "previous\r\n");
    std::string error;
    {
        const testing::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.ok());
        error = writeFileAtomic(target, std::string(100'000, 'x')).error;
    }
    EXPECT_EQ(error, "cannot write " + target + ": " + std::strerror(EFBIG));
    EXPECT_EQ(readBytes(target), "previous\r\n");
    EXPECT_EQ(listing(dir.path()), Names{"db.ini"});
}

}  // namespace
}  // namespace quillmar
