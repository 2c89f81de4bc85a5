// The binding, and through it the real simulated library end to end.
#include "driver/tamrix_binding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/channel_export.h"
#include "driver/channel_names.h"
#include "platform/file_io.h"
#include "temp_dir.h"

namespace quillmar {
namespace {

using Lines = std::vector<std::string>;

std::unique_ptr<SwitchDriver> bindBuiltLibrary() {
    DriverBinding binding = bindTamrixDriverFile(TAMRIX_LIBRARY_PATH);
    EXPECT_EQ(binding.error, "");
    return std::move(binding.driver);
}

Lines channelsNamed(const std::string& prefix, int count) {
    Lines names;
    for (int i = 1; i <= count; ++i) names.push_back(prefix + std::to_string(i));
    return names;
}

TEST(TamrixBinding, LooksInTheGivenDirectoryFirst) {
    const std::string directory = std::filesystem::path(TAMRIX_LIBRARY_PATH).parent_path().string();
    const DriverBinding binding = bindTamrixDriver(directory);
    EXPECT_EQ(binding.error, "");
    EXPECT_NE(binding.driver, nullptr);
    // The binding names the file it bound, as --version shows it.
    EXPECT_TRUE(std::filesystem::equivalent(binding.file, TAMRIX_LIBRARY_PATH)) << binding.file;
}

// A library beside the program is taken even when it is the wrong one, and
// the message names the entry point it lacks with its ordinal.
TEST(TamrixBinding, LibraryLackingAnEntryPointIsRefused) {
    testing::TempDir dir;
    const std::string copy = dir.file(std::string(kDriverLibraryName));
    std::filesystem::copy_file(TAMRIX_PARTIAL_LIBRARY_PATH, copy);
    const DriverBinding binding = bindTamrixDriver(dir.path().string());
    EXPECT_EQ(binding.driver, nullptr);
    EXPECT_NE(binding.error.find(copy), std::string::npos) << binding.error;
    EXPECT_NE(binding.error.find("tamrix_GetAttributeViInt32 (ordinal 22)"), std::string::npos)
        << binding.error;
}

TEST(TamrixBinding, MissingLibraryIsNamed) {
    testing::TempDir dir;
    const DriverBinding nowhere = bindTamrixDriver(dir.path().string());
    EXPECT_EQ(nowhere.driver, nullptr);
    EXPECT_NE(nowhere.error.find(std::string(kDriverLibraryName)), std::string::npos)
        << nowhere.error;
    EXPECT_NE(nowhere.error.find(dir.path().string()), std::string::npos) << nowhere.error;
    EXPECT_NE(nowhere.error.find("library search path"), std::string::npos) << nowhere.error;

    const std::string file = dir.file("gone/" + std::string(kDriverLibraryName));
    const DriverBinding missingFile = bindTamrixDriverFile(file);
    EXPECT_EQ(missingFile.driver, nullptr);
    EXPECT_NE(missingFile.error.find(file), std::string::npos) << missingFile.error;
}

TEST(TamrixEndToEnd, ListsTheChannelsOfKnownModels) {
    const std::unique_ptr<SwitchDriver> driver = bindBuiltLibrary();
    ASSERT_NE(driver, nullptr);
    const struct {
        const char* card;
        Lines channels;
    } cases[] = {
        {"40-110-021", channelsNamed("ch", 32)},
        {"52-611-002-LF", channelsNamed("ch", 48)},
        {"66-000-001", {"com1", "nc1", "no1", "com2", "nc2", "no2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        CollectingErrorSink errors;
        Lines list;
        ListChannelNames(*driver, c.card, list, errors);
        EXPECT_EQ(list, c.channels);
        EXPECT_EQ(errors.texts, Lines{});
    }
}

// The cards of the sample database the driver refuses: two lines, one dialog.
TEST(TamrixEndToEnd, RefusedModelsListTheErrorAndItsText) {
    const std::unique_ptr<SwitchDriver> driver = bindBuiltLibrary();
    ASSERT_NE(driver, nullptr);
    for (const char* card : {"49-100-001", "59-200-010", "69-300-100", "40-999", ""}) {
        SCOPED_TRACE(card);
        CollectingErrorSink errors;
        Lines list;
        ListChannelNames(*driver, card, list, errors);
        if (std::string(card).empty()) {
            EXPECT_EQ(list.at(0), "Err bffa4001");  // no model at all
            continue;
        }
        // The text names the model the driver was asked for.
        const std::string text = std::string("tamrix: unknown model ") + card;
        EXPECT_EQ(list, (Lines{"Err bffa4002", text}));
        EXPECT_EQ(errors.texts, Lines{"Status bffa4002 - " + text});
    }
}

// Each selection closes its session: far more selections than the driver has
// session slots never run out.
TEST(TamrixEndToEnd, SessionsAreClosedAfterEachListing) {
    const std::unique_ptr<SwitchDriver> driver = bindBuiltLibrary();
    ASSERT_NE(driver, nullptr);
    for (int i = 0; i < 200; ++i) {
        CollectingErrorSink errors;
        Lines list;
        ListChannelNames(*driver, "43-002-005", list, errors);
        ASSERT_EQ(list.size(), 36u);
        ASSERT_EQ(errors.texts, Lines{});
    }
}

// Through the binding as well, error_message writes at most 256 bytes.
TEST(TamrixEndToEnd, ErrorMessageStaysWithin256Bytes) {
    const std::unique_ptr<SwitchDriver> driver = bindBuiltLibrary();
    ASSERT_NE(driver, nullptr);
    for (DriverStatus status :
         {0, -1, 1, static_cast<DriverStatus>(0xBFFA4002), static_cast<DriverStatus>(0x80000000)}) {
        SCOPED_TRACE(status);
        char buffer[1000];
        std::memset(buffer, 'Z', sizeof buffer);
        driver->errorMessage(0, status, buffer);
        EXPECT_LE(strnlen(buffer, sizeof buffer), 255u);
        EXPECT_EQ(std::string(buffer + 256, 744), std::string(744, 'Z'));
    }
}

// Select, then Export List: the file's bytes against golden files, for a
// listed card and for a card the driver refuses.
TEST(TamrixEndToEnd, ExportMatchesGoldenFiles) {
    const std::unique_ptr<SwitchDriver> driver = bindBuiltLibrary();
    ASSERT_NE(driver, nullptr);
    testing::TempDir dir;
    for (const char* card : {"40-110-021", "49-100-001"}) {
        SCOPED_TRACE(card);
        CollectingErrorSink errors;
        Lines list;
        ListChannelNames(*driver, card, list, errors);
        const std::string path = dir.file(suggestedExportFileName(card));
        ASSERT_EQ(ExportChannelList(path, card, list).error, "");
        const std::string golden = std::string(DRIVER_TEST_DATA_DIR) + "/" + card + ".csv";
        EXPECT_EQ(readWholeFile(path), readWholeFile(golden));
    }
}

}  // namespace
}  // namespace quillmar
