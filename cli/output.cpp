#include "output.h"

#include <utility>

#include "failure.h"
#include "platform/file_io.h"

namespace quillmar::cli {
namespace {

// Output is gathered into blocks of this size before each write: an ordinary
// buffer size, not a tuned one.
constexpr std::size_t kBlock = std::size_t{64} << 10;

[[noreturn]] void writeError(const std::string& reason) {
    throw Failure(kExitTrouble, "write error: " + reason);
}

std::string& errorLines() {
    static std::string lines;
    return lines;
}

}  // namespace

void Output::write(std::string_view text) {
    m_buffer.append(text);
    if (m_buffer.size() >= kBlock) flush();
}

void Output::line(std::string_view text) {
    m_buffer.append(text).push_back('\n');
    if (m_buffer.size() >= kBlock) flush();
}

void Output::flush() {
    const std::string pending = std::move(m_buffer);
    m_buffer.clear();
    m_buffer.reserve(kBlock + 1024);
    if (const std::string error = writeAll(StandardStream::Output, pending); !error.empty())
        writeError(error);
}

void Output::finish() {
    flush();
    if (std::exchange(m_closed, true)) return;
    if (const std::string error = closeStandardOutput(); !error.empty()) writeError(error);
}

Output& out() {
    static Output output;
    return output;
}

void errorLine(std::string_view text) {
    errorLines().append(text).push_back('\n');
    if (errorLines().size() >= kBlock) flushErrorLines();
}

void flushErrorLines() {
    // Nothing is left to tell about a stderr that cannot be written.
    (void)writeAll(StandardStream::Error, errorLines());
    errorLines().clear();
}

void dropErrorLines() {
    errorLines().clear();
}

void writeFailureLine(std::string_view message) {
    errorLine(std::string(kProgramName) + ": " + oneLine(message));
    flushErrorLines();
}

}  // namespace quillmar::cli
