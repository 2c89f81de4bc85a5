// Everything the tool prints goes through here: stdout in large blocks with
// every write checked, stderr's warnings gathered and written at once.
#pragma once

#include <string>
#include <string_view>

namespace quillmar::cli {

// Standard output. A write that fails (a full disk, a closed pipe while
// SIGPIPE is ignored) throws a Failure with status 2 and "write error: ..."; a
// closed pipe under the default signal handling ends the process silently,
// as it does grep.
class Output {
public:
    void write(std::string_view text);
    void line(std::string_view text);  // text and "\n"
    // Writes what is buffered and closes stdout, so that a late failure
    // (such as on a network file system) shows too. Closes it once only.
    void finish();

private:
    void flush();
    std::string m_buffer;
    bool m_closed = false;
};

Output& out();

// Lines for stderr that are not the one line of a failure (warnings, the
// status line), written as one block by flushErrorLines.
void errorLine(std::string_view text);
void flushErrorLines();
// Drops the gathered lines: trouble is told in its one line alone.
void dropErrorLines();

// Writes "quillmar-cli: <message>\n" to stderr at once (after the gathered lines).
void writeFailureLine(std::string_view message);

}  // namespace quillmar::cli
