// How a command ends when it cannot go on: an exit status as grep and diff
// have them and one line for stderr.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace quillmar::cli {

// 0 success, 1 nothing found or a difference or a finding, 2 trouble.
enum ExitStatus : int { kExitSuccess = 0, kExitNotFound = 1, kExitTrouble = 2 };

inline constexpr const char* kProgramName = "quillmar-cli";

// Thrown by a command; main writes "quillmar-cli: <message>" on one line of
// stderr (nothing when the message is empty) and exits with `status`.
class Failure : public std::exception {
public:
    Failure(int status, std::string message) : m_status(status), m_message(std::move(message)) {}
    int status() const { return m_status; }
    const std::string& message() const { return m_message; }
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    int m_status;
    std::string m_message;
};

// "<file>: <reason>[; <fix>]" as a Failure with `status`.
[[noreturn]] void fail(int status, std::string_view file, std::string_view reason,
                       std::string_view fix = {});

// Why a command stopped when memory ran out, as the dialog says it.
inline constexpr const char* kOutOfMemoryReason = "There is not enough memory for it.";

// The file a command last set out to read, as messages name it: memory
// running out while reading it is said of that file.
void noteFileRead(std::string_view shown);
const std::string& lastFileRead();

// `text` on one line and harmless to a terminal: line ends and other control
// characters but the tab (DEL and the C1 controls among them) become blanks.
// Every text from a file that stdout or stderr shows as text goes through here.
std::string oneLine(std::string_view text);

}  // namespace quillmar::cli

namespace quillmar::cli {

// A mistake in the command line, as a Failure with status 2:
// "<command>: <problem>; try 'quillmar-cli <command> --help'" (no command: the
// program's own help).
[[noreturn]] void usageError(std::string_view command, std::string_view problem);

}  // namespace quillmar::cli
