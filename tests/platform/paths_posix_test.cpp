#include "platform/paths.h"

#include <gtest/gtest.h>

namespace quillmar {
namespace {

TEST(ToNativePath, MapsWindowsFormToLinux) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Drivers\\tamrix\\tamrix.ini", "/Drivers/tamrix/tamrix.ini"},
        {"c:\\x", "/x"},
        {"C:", "/"},
        {"/opt/ivi\\Drivers\\tamrix\\tamrix.ini", "/opt/ivi/Drivers/tamrix/tamrix.ini"},
        {"/opt/ivi/Drivers/tamrix/tamrix.ini", "/opt/ivi/Drivers/tamrix/tamrix.ini"},
        {"\\Drivers\\tamrix\\tamrix.ini", "/Drivers/tamrix/tamrix.ini"},
        {"relative\\cards.ini", "relative/cards.ini"},
        {"1:x", "1:x"},  // only a letter makes a drive
    };
    for (const auto& [windows, native] : cases) {
        SCOPED_TRACE(windows);
        EXPECT_EQ(toNativePath(windows), native);
    }
}

// A path the user typed on Linux goes through the calls that expect a
// Windows path unchanged, whatever it holds.
TEST(VerbatimPath, ComesBackUnmapped) {
    for (const char* native : {"q:x.csv", "sub\\x.csv", "C:\\x", "/abs/p.ini", "", "\\\\?\\x"}) {
        SCOPED_TRACE(native);
        EXPECT_EQ(toNativePath(verbatimPath(native)), native);
    }
}

}  // namespace
}  // namespace quillmar
