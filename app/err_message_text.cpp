#include "app/err_message_text.h"

#include "platform/text_encoding.h"

namespace quillmar::app {
namespace {

constexpr std::size_t kMessageBufferSize = 1000;

}  // namespace

std::string errMessageText(std::string_view message) {
    std::string_view kept = message;
    if (kept.size() >= kMessageBufferSize) {
        std::size_t end = kMessageBufferSize - 1;
        // Back up over UTF-8 continuation bytes so no character is cut in two.
        while (end > 0 && (static_cast<unsigned char>(kept[end]) & 0xC0) == 0x80) --end;
        kept = kept.substr(0, end);
    }
    return displayText(std::string(kept));
}

}  // namespace quillmar::app
