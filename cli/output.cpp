#include "output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "failure.h"

namespace quillmar::cli {
namespace {

// Output is gathered into blocks of this size before each write: an ordinary
// buffer size, not a tuned one.
constexpr std::size_t kBlock = std::size_t{64} << 10;

// Writes all of `text` to `fd`; the errno of a failed write, or 0.
int writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

[[noreturn]] void writeError(int error) {
    throw Failure(kExitTrouble, std::string("write error: ") + std::strerror(error));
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
    if (const int error = writeAll(STDOUT_FILENO, pending)) writeError(error);
}

void Output::finish() {
    flush();
    if (::close(STDOUT_FILENO) != 0 && errno != EBADF && errno != EINTR) writeError(errno);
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
    (void)writeAll(STDERR_FILENO, errorLines());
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
