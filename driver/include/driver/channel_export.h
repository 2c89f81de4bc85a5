// The channel-list export file.
#pragma once

#include <string>
#include <vector>

#include "platform/file_result.h"

namespace quillmar {

// The file's bytes: the card name, then each channel-list entry (cut to 999
// characters, as the original reads each into 1000), each line ended by
// CR LF, the last one included. A line feed inside a line becomes CR LF, as
// a text-mode stream writes it.
std::string channelExportBytes(const std::string& cardName,
                               const std::vector<std::string>& channels);

// "<card name>.csv" for the save dialog, with "/" and "\", the characters
// Windows forbids in file names (< > : " | ? *) and control characters
// replaced by "_", so a card name cannot lead the dialog into another folder.
// An empty card name gives "channels.csv" rather than a hidden ".csv".
std::string suggestedExportFileName(const std::string& cardName);

// Writes the export file to `path` (replacing it atomically). An empty
// channel list writes nothing and succeeds. A failure names the file and the
// reason (a difference from the original: docs/architecture.md,
// Compatibility).
FileResult ExportChannelList(const std::string& path, const std::string& cardName,
                             const std::vector<std::string>& channels);

}  // namespace quillmar
