/*
 * Gives the tests the POSIX side of what they need from the system. The yes-or-no queries return
 * constants, and the functions that make files report failure as false. FileSizeLimit changes the
 * state of the whole process in its constructor and puts it back in its destructor.
 */
#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <locale>

#include "system_support.h"

namespace quillmar::testing {
namespace {

// One slot for the whole process, so only one FileSizeLimit may live at a time.
struct sigaction g_previousAction {};

}  // namespace

const char* const kLocaleVariable = "LC_ALL";
const char* const kConsoleLineEnd = "\n";

bool systemHasFifos() {
    return true;
}

std::string deviceFile() {
    return "/dev/zero";
}

bool systemFreesNamesOfOpenFiles() {
    return true;
}

bool systemUsesWindowsPaths() {
    return false;
}

bool systemPassesArgumentBytes() {
    return true;
}

bool systemLimitsFileSize() {
    return true;
}

bool makeFifo(const std::string& path) {
    return ::mkfifo(path.c_str(), 0600) == 0;
}

bool makeSparseFile(const std::string& path, std::uint64_t bytes) {
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) return false;
    // Growing the emptied file leaves a hole that reads as zeros.
    const bool sized = ::ftruncate(file, static_cast<off_t>(bytes)) == 0;
    // close comes first so that it runs even when sizing failed.
    return ::close(file) == 0 && sized;
}

void setEnvironmentVariable(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

std::optional<std::string> systemCp1252ToUtf8(unsigned char byte) {
    const iconv_t converter = iconv_open("UTF-8", "CP1252");
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inPointer = in;
    char* outPointer = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    const std::size_t converted = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    iconv_close(converter);
    if (converted == static_cast<std::size_t>(-1)) return std::nullopt;
    // The bytes written are the room used up: 0x80, the euro sign, leaves 5 of 8, so 3 bytes
    // return.
    return std::string(out, sizeof out - outLeft);
}

bool adoptEnvironmentLocale() {
    // Tried first, so a locale the C library lacks returns false before std::locale could throw.
    if (std::setlocale(LC_ALL, "") == nullptr) return false;
    std::locale::global(std::locale(""));
    return true;
}

FileSizeLimit::FileSizeLimit(unsigned long long bytes) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return;
    m_previous = limit.rlim_cur;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    if (::sigaction(SIGXFSZ, &ignore, &g_previousAction) != 0) return;
    // Only the soft limit drops; the hard one stays, so the destructor can raise it again.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    m_ok = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    if (m_ok && ::getrlimit(RLIMIT_FSIZE, &limit) == 0) {
        limit.rlim_cur = static_cast<rlim_t>(m_previous);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::sigaction(SIGXFSZ, &g_previousAction, nullptr);
}

}  // namespace quillmar::testing
