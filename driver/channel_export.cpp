/*
 * Builds the channel list's export text and puts it on disk. ExportChannelList assembles all the
 * bytes in memory before a single writeFileAtomic call, so formatting is finished before the file
 * is touched. The file name suggestion stands apart from that path and only maps characters.
 */
#include "driver/channel_export.h"

#include <string_view>

#include "platform/file_io.h"

namespace quillmar {
namespace {

constexpr std::size_t kLineBufferSize = 1000;

void appendLine(std::string& bytes, std::string_view line) {
    for (char c : line) {
        if (c == '\n') bytes.push_back('\r');
        bytes.push_back(c);
    }
    bytes.append("\r\n");
}

bool unsafeInFileName(unsigned char c) {
    // Bytes from 0x80 up pass unchanged, so the letters of a UTF-8 name survive.
    return c < 0x20 || c == 0x7F ||
           std::string_view("/\\<>:\"|?*").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string channelExportBytes(const std::string& cardName,
                               const std::vector<std::string>& channels) {
    std::string bytes;
    appendLine(bytes, cardName);
    for (const std::string& channel : channels) {
        // The cut counts the entry's own bytes, before appendLine adds any carriage return.
        appendLine(bytes, std::string_view(channel).substr(0, kLineBufferSize - 1));
    }
    return bytes;
}

std::string suggestedExportFileName(const std::string& cardName) {
    if (cardName.empty()) return "channels.csv";
    std::string name = cardName;
    for (char& c : name) {
        if (unsafeInFileName(static_cast<unsigned char>(c))) c = '_';
    }
    return name + ".csv";
}

FileResult ExportChannelList(const std::string& path, const std::string& cardName,
                             const std::vector<std::string>& channels) {
    if (channels.empty()) return {};
    return writeFileAtomic(path, channelExportBytes(cardName, channels));
}

}  // namespace quillmar
