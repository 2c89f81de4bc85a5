#include <gtest/gtest.h>

#include "platform/paths.h"

namespace quillmar {
namespace {

// Windows opens paths in Windows form as they are, drive letters and all.
TEST(ToNativePath, LeavesWindowsPathsAsTheyAre) {
    for (const char* path :
         {"C:\\Drivers\\tamrix\\tamrix.ini", "c:\\x", "C:", "\\Drivers\\tamrix\\tamrix.ini",
          "relative\\cards.ini", "Z:/mixed\\separators/x.ini", "\\\\server\\share\\x.ini"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(toNativePath(path), path);
    }
}

}  // namespace
}  // namespace quillmar
