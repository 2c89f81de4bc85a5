/*
 * Runs a child program on Linux with fork and execve. The argument and environment arrays are
 * built before the fork; the child then rewires its standard streams, applies the options and
 * execs, while the parent polls both output pipes until they end or the deadline passes, and reaps
 * the child. A third pipe carries errno back from a step that fails before the program starts, and
 * runProgram turns it into an exception.
 */
#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>

#include "run_program.h"

extern char** environ;

namespace quillmar::testing {
namespace {

std::vector<std::string> childEnvironment(const RunOptions& options) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        // Splits at the first "=", so "A=b=c" gives the name "A" and the value "b=c".
        const auto equals = text.find('=');
        if (equals != std::string::npos)
            variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : options.environment) {
        if (value) {
            variables[name] = *value;
        } else {
            variables.erase(name);
        }
    }
    std::vector<std::string> environment;
    for (const auto& [name, value] : variables) environment.push_back(name + "=" + value);
    return environment;
}

// The result points into `texts`, which must stay alive and unchanged while it is used. execve
// needs the null pointer at the end.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts) result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// The -1 marks the descriptor as closed: a second call does nothing, and poll skips negative
// entries.
void closeQuietly(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Tells the parent why the child could not become the program.
[[noreturn]] void failChild(int reportFd) {
    // Saved first, since write may change errno.
    const int error = errno;
    [[maybe_unused]] const ssize_t ignored = ::write(reportFd, &error, sizeof error);
    ::_exit(127);
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void becomeChild(const std::string& program, char** argv, char** envp, int stdinFd,
                              int outFd, int errFd, int reportFd, const RunOptions& options) {
    // Every setup step must succeed before exec; otherwise the program would run under conditions
    // the test did not ask for.
    const auto fail = [reportFd]() { failChild(reportFd); };
    if (::dup2(stdinFd, STDIN_FILENO) < 0 || ::dup2(outFd, STDOUT_FILENO) < 0 ||
        ::dup2(errFd, STDERR_FILENO) < 0) {
        fail();
    }
    if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0) {
        fail();
    }
    if (options.fileSizeLimit) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        const auto bytes = static_cast<rlim_t>(*options.fileSizeLimit);
        const rlimit limit{bytes, bytes};
        // An ignored signal stays ignored across exec, and so does the limit, so both still hold
        // in the new program.
        if (::sigaction(SIGXFSZ, &ignore, nullptr) != 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            fail();
        }
    }
    // Dropping from the bounding set needs a privilege that ordinary users lack, and file modes
    // bind them already.
    if (options.boundByFileModes && ::geteuid() == 0) {
        // Gone from the bounding set, they stay gone across exec, which
        // otherwise gives root every capability again.
        if (::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0) {
            fail();
        }
    }
    ::execve(program.c_str(), argv, envp);
    // Reached only when execve fails, as it does not return on success.
    failChild(reportFd);
}

}  // namespace

RunResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const RunOptions& options) {
    std::vector<std::string> argvTexts{program};
    argvTexts.insert(argvTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envTexts = childEnvironment(options);
    std::vector<char*> argv = pointers(argvTexts);
    std::vector<char*> envp = pointers(envTexts);

    int outPipe[2], errPipe[2], reportPipe[2];
    // Close-on-exec shuts these descriptors when the program starts. The copies dup2 makes on 0, 1
    // and 2 lack the flag and stay open.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0 ||
        ::pipe2(reportPipe, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    int stdinFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        becomeChild(program, argv.data(), envp.data(), stdinFd, outPipe[1], errPipe[1],
                    reportPipe[1], options);
    }
    // The parent's write ends must go, or its reads would never see the end of the output or of
    // the report.
    closeQuietly(stdinFd);
    closeQuietly(outPipe[1]);
    closeQuietly(errPipe[1]);
    closeQuietly(reportPipe[1]);

    RunResult result;
    int fds[2] = {outPipe[0], errPipe[0]};
    std::string* sinks[2] = {&result.out, &result.err};
    const auto deadline = std::chrono::steady_clock::now() + options.timeout;
    while (fds[0] >= 0 || fds[1] >= 0) {
        // Worked out afresh each round, so steady output cannot stretch the limit: with 30000 ms
        // allowed and 12000 gone, poll waits at most 18000.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        pollfd polled[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
        const int ready = ::poll(polled, 2, static_cast<int>(left.count()));
        // After EINTR both revents are still 0, so nothing is read and the loop polls again with
        // the time left.
        if (ready < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i] < 0 || polled[i].revents == 0) continue;
            char buffer[65536];
            // A hangup also sets revents; read then hands over what remains and finally returns 0,
            // which closes this stream.
            const ssize_t got = ::read(fds[i], buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                closeQuietly(fds[i]);
            }
        }
    }
    closeQuietly(fds[0]);
    closeQuietly(fds[1]);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    int execError = 0;
    // A successful exec closes the write end, so the read finds the end and returns 0. A full int
    // means the program never started.
    if (::read(reportPipe[0], &execError, sizeof execError) == sizeof execError) {
        ::close(reportPipe[0]);
        throw std::runtime_error("cannot run " + program + ": " + std::strerror(execError));
    }
    ::close(reportPipe[0]);
    // A child that exits with 3 leaves signal at 0; one ended by signal 9 leaves exitCode at -1.
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

std::string howItEnded(const RunResult& result) {
    std::string text = "exit " + std::to_string(result.exitCode);
    if (result.signal) {
        text += ", signal " + std::to_string(result.signal) + " (" + strsignal(result.signal) + ")";
    }
    return text;
}

}  // namespace quillmar::testing
