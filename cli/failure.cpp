/*
 * Builds the messages that end a command and throws them as a Failure, from a file and a reason or
 * from a mistake in the command line. Beside that it holds one process-wide file name, which each
 * new note overwrites, and a filter that fits text to a single terminal line.
 */
#include "failure.h"

namespace quillmar::cli {

void fail(int status, std::string_view file, std::string_view reason, std::string_view fix) {
    std::string message(file);
    message.append(": ").append(reason);
    if (!fix.empty()) message.append("; ").append(fix);
    throw Failure(status, std::move(message));
}

namespace {
std::string fileRead;
}

void noteFileRead(std::string_view shown) {
    fileRead = shown;
}

const std::string& lastFileRead() {
    return fileRead;
}

std::string oneLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
            line.push_back(' ');
            continue;
        }
        // U+0080 to U+009F in UTF-8, the C1 controls: a terminal takes
        // U+009B as the start of a control sequence, as it takes ESC [.
        if (c == 0xC2 && i + 1 < text.size() &&
            (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80) {
            // Both bytes become one blank; the second is skipped, or it would be copied as a stray
            // continuation byte. C2 9B is replaced this way, while C2 A0 fails the mask and is
            // kept.
            line.push_back(' ');
            ++i;
            continue;
        }
        line.push_back(text[i]);
    }
    return line;
}

}  // namespace quillmar::cli

namespace quillmar::cli {

void usageError(std::string_view command, std::string_view problem) {
    std::string message;
    if (!command.empty()) message.append(command).append(": ");
    message.append(problem).append("; try '").append(kProgramName);
    if (!command.empty()) message.append(" ").append(command);
    message.append(" --help'");
    throw Failure(kExitTrouble, std::move(message));
}

}  // namespace quillmar::cli
