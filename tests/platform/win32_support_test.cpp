// What the Windows files of every layer share: UTF-8 to and from the wide
// text of the Windows API, and failure reasons worded as on Linux.
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/win32_support.h"

namespace quillmar {
namespace {

// Text beyond ASCII survives the round trip; bytes that are no UTF-8 become
// U+FFFD rather than vanishing.
TEST(Win32Support, WidensAndNarrowsUtf8) {
    EXPECT_EQ(win32::widen("Z\xC3\xBCrich \xE2\x82\xAC"), L"Z\u00FCrich \u20AC");
    EXPECT_EQ(win32::narrow(L"Z\u00FCrich \u20AC"), "Z\xC3\xBCrich \xE2\x82\xAC");
    EXPECT_EQ(win32::narrow(win32::widen("a\xFC")), "a\xEF\xBF\xBD");
    EXPECT_EQ(win32::widen(""), L"");
    EXPECT_EQ(win32::narrow(L""), "");
}

// A failure reads as it does on Linux, a closed pipe included (the tool's
// "write error: Broken pipe").
TEST(Win32Support, ReasonsReadAsOnLinux) {
    const struct {
        unsigned long code;
        int error;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, ENOENT}, {ERROR_ACCESS_DENIED, EACCES}, {ERROR_DISK_FULL, ENOSPC},
        {ERROR_BROKEN_PIPE, EPIPE},     {ERROR_NO_DATA, EPIPE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(win32::errorReason(c.code), std::strerror(c.error));
    }
}

// A file another program holds says so; a system text's inserts are filled
// with the file concerned, never shown as "%1".
TEST(Win32Support, ReasonsNameTheOtherProgramAndFillInserts) {
    EXPECT_EQ(win32::errorReason(ERROR_SHARING_VIOLATION), "Used by another program");
    EXPECT_EQ(win32::errorReason(ERROR_LOCK_VIOLATION), "Used by another program");
    const std::string badFormat = win32::errorReason(ERROR_BAD_EXE_FORMAT, "C:\\x\\tamrix32.dll");
    EXPECT_EQ(badFormat.find('%'), std::string::npos) << badFormat;
    EXPECT_NE(badFormat.find("C:\\x\\tamrix32.dll"), std::string::npos) << badFormat;
    EXPECT_EQ(win32::errorReason(ERROR_BAD_EXE_FORMAT).find('%'), std::string::npos);
}

}  // namespace
}  // namespace quillmar
