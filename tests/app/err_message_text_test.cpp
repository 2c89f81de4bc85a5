// What the driver's error dialog shows of a message.
#include "app/err_message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmar::testing {
namespace {

struct MessageCase {
    const char* name;
    std::string message;
    std::string shown;
};

// The dialog keeps at most 999 bytes, as the original's buffer of 1000 does,
// without cutting a character in two; code page 1252 text shows as written.
TEST(ErrMessageTextTest, KeepsAtMost999BytesOfWholeCharacters) {
    const MessageCase cases[] = {
        {"short", "Status bffa4001 - no such model", "Status bffa4001 - no such model"},
        {"exactly 999 bytes", std::string(999, 'x'), std::string(999, 'x')},
        {"1000 bytes", std::string(1000, 'x'), std::string(999, 'x')},
        {"a character across the cut", std::string(998, 'x') + "\xC3\xA4tail",
         std::string(998, 'x')},
        {"code page 1252", "Karte f\xFCr 40-100", "Karte f\xC3\xBCr 40-100"},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app::errMessageText(c.message), c.shown);
    }
}

}  // namespace
}  // namespace quillmar::testing
