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
    std::string line(text);
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') c = ' ';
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
