/*
 * Runs a child program on Windows with CreateProcessW. runProgram builds one quoted command line
 * and a sorted environment block, gives the child inheritable pipe ends, and lets two threads
 * collect stdout and stderr while it waits for the process. The threads are joined before the
 * result is touched, and line ends are converted last, on the complete text.
 */
#include <windows.h>

#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/win32_support.h"
#include "run_program.h"

namespace quillmar::testing {
namespace {

using quillmar::win32::narrow;
using quillmar::win32::widen;

// Names compare without regard to case, as Windows compares them.
struct IgnoreCase {
    // This makes "Path" and "PATH" one key, so a change in the options replaces the inherited
    // variable whichever way it is spelled.
    bool operator()(const std::wstring& a, const std::wstring& b) const {
        return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                      static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
    }
};

// A sorted environment block with `options` applied on top of this process's.
std::wstring environmentBlock(const RunOptions& options) {
    std::map<std::wstring, std::wstring, IgnoreCase> variables;
    wchar_t* strings = ::GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1) {
        const std::wstring text(entry);
        // Entries such as "=C:=C:\" name per-drive folders; they start with "=".
        const auto equals = text.find(L'=', 1);
        // The search began at index 1, so "=C:=C:\" splits at index 3 into the name "=C:" and the
        // value "C:\".
        if (equals != std::wstring::npos)
            variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    ::FreeEnvironmentStringsW(strings);
    for (const auto& [name, value] : options.environment) {
        if (value) {
            variables[widen(name)] = widen(*value);
        } else {
            variables.erase(widen(name));
        }
    }
    // Each entry ends with a null and one more closes the block: A=1 and B=2 become
    // "A=1\0B=2\0\0".
    std::wstring block;
    for (const auto& [name, value] : variables) block += name + L"=" + value + L'\0';
    block += L'\0';
    return block;
}

// One argument quoted the way the C runtime splits a command line.
std::wstring quoted(const std::wstring& argument) {
    // An empty argument still needs its quotes, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring result = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        // Backslashes are held back until the next character shows whether they precede a quote.
        // Two before a quote become 2 * 2 + 1 = 5, then the quote; two before a letter stay two.
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        result.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        result += c;
    }
    result.append(backslashes * 2, L'\\');
    result += L'"';
    return result;
}

// The text mode of a console program wrote CR LF for each LF.
std::string withPlainLineEnds(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly before an LF is dropped: a lone CR stays, and "\r\r\n" becomes
        // "\r\n".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        result += text[i];
    }
    return result;
}

// Blocks until data arrives. ReadFile fails once every write end is closed and the pipe is empty,
// which is the usual way out.
void drain(HANDLE pipe, std::string& sink) {
    char buffer[65536];
    DWORD got = 0;
    while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        sink.append(buffer, got);
    }
}

// Call it straight after the failing call, before another one replaces the last error.
std::runtime_error failure(const std::string& what) {
    return std::runtime_error(what + ": " + quillmar::win32::errorReason(::GetLastError()));
}

}  // namespace

RunResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const RunOptions& options) {
    if (options.fileSizeLimit) throw std::runtime_error("Windows cannot limit a file's size");
    std::wstring commandLine = quoted(widen(program));
    for (const std::string& argument : arguments) commandLine += L" " + quoted(widen(argument));
    std::wstring environment = environmentBlock(options);

    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    if (!::CreatePipe(&outRead, &outWrite, &inherited, 0) ||
        !::CreatePipe(&errRead, &errWrite, &inherited, 0)) {
        throw failure("CreatePipe");
    }
    // Only the child's ends are inherited.
    ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    // The child's stdin: reading from NUL gives end of file at once, so it never waits for input.
    const HANDLE nul = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inherited, OPEN_EXISTING, 0, nullptr);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    const std::wstring directory = widen(options.workingDirectory);
    // CreateProcessW may write into the command line, so it gets a modifiable buffer.
    const BOOL started = ::CreateProcessW(
        nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
        environment.data(), directory.empty() ? nullptr : directory.c_str(), &startup, &process);
    // Kept before the CloseHandle calls can change it. This process's write ends must be closed,
    // or the readers would never see the pipes end.
    const DWORD startError = ::GetLastError();
    ::CloseHandle(outWrite);
    ::CloseHandle(errWrite);
    if (nul != INVALID_HANDLE_VALUE) ::CloseHandle(nul);
    if (!started) {
        ::CloseHandle(outRead);
        ::CloseHandle(errRead);
        throw std::runtime_error("cannot run " + program + ": " +
                                 quillmar::win32::errorReason(startError));
    }
    ::CloseHandle(process.hThread);

    RunResult result;
    // Both pipes are drained at once, since a child blocks when either one fills. Each thread
    // writes only its own string, so no lock is needed.
    std::thread errReader([&] { drain(errRead, result.err); });
    std::thread outReader([&] { drain(outRead, result.out); });
    const auto limit = static_cast<DWORD>(options.timeout.count());
    if (::WaitForSingleObject(process.hProcess, limit) == WAIT_TIMEOUT) {
        result.timedOut = true;
        ::TerminateProcess(process.hProcess, 1);
        ::WaitForSingleObject(process.hProcess, INFINITE);
    }
    outReader.join();
    errReader.join();
    ::CloseHandle(outRead);
    ::CloseHandle(errRead);
    DWORD exitCode = 0;
    // After a timeout the code would be the 1 given to TerminateProcess, which looks like an
    // ordinary exit, so exitCode stays -1.
    if (!result.timedOut && ::GetExitCodeProcess(process.hProcess, &exitCode)) {
        result.exitCode = static_cast<int>(exitCode);
    }
    ::CloseHandle(process.hProcess);
    // Done after the joins, so a CR LF split between two reads is still found.
    if (options.plainLineEnds) {
        result.out = withPlainLineEnds(result.out);
        result.err = withPlainLineEnds(result.err);
    }
    return result;
}

std::string howItEnded(const RunResult& result) {
    // A crash ends a Windows program with its exception code (0xC0000005, ...).
    std::ostringstream text;
    // The same 32 bits in both forms: 0xC0000005 is stored as -1073741819 and shown as "exit
    // -1073741819 (0xc0000005)".
    text << "exit " << result.exitCode << " (0x" << std::hex
         << static_cast<unsigned>(result.exitCode) << ")";
    return text.str();
}

}  // namespace quillmar::testing
