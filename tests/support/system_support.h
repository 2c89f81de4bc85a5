// What the tests need from the system they run on, one file per platform
// (system_support_posix.cpp, system_support_win32.cpp). A case that needs
// what a platform lacks skips there with the reason these give.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quillmar::testing {

// Whether the file system has FIFOs (Windows: its named pipes live outside it).
bool systemHasFifos();
inline constexpr const char* kNoFifos = "Windows has no FIFOs in the file system";
// Makes a FIFO at `path`; false when that fails or there are none.
bool makeFifo(const std::string& path);

// Whether removing a file that another handle holds open frees its name at
// once, and renaming a file over it works, as on Linux and on NTFS since
// Windows 10 1903; under Wine and on older Windows the name stays until the
// last handle closes, and a rename over it is refused.
bool systemFreesNamesOfOpenFiles();
inline constexpr const char* kNamesOfOpenFilesStay =
    "a removed file that is held open keeps its name until closed here";

// Whether paths are in Windows form already (toNativePath leaves them be).
bool systemUsesWindowsPaths();

// Whether a program's arguments can carry any bytes: not on Windows, whose
// command lines are UTF-16, so bytes that are no UTF-8 cannot pass.
bool systemPassesArgumentBytes();

// How a console program's lines end: "\r\n" on Windows, "\n" elsewhere.
extern const char* const kConsoleLineEnd;

// A device where a file is expected: /dev/zero, or NUL on Windows.
std::string deviceFile();

// Makes `path` a file of `bytes` bytes, all zero, that takes no room on the
// disk (a sparse file); false when the file system cannot hold one that large.
bool makeSparseFile(const std::string& path, std::uint64_t bytes);

// Sets (a value) or removes (nullopt) an environment variable of this process.
void setEnvironmentVariable(const std::string& name, const std::optional<std::string>& value);

// Byte `byte` of code page 1252 in UTF-8 by the system's own table (iconv on
// Linux, MultiByteToWideChar on Windows); nullopt where the table leaves the
// byte undefined.
std::optional<std::string> systemCp1252ToUtf8(unsigned char byte);

// Puts this process under the locale of the environment (LC_ALL): the C
// library's and, where the C++ library knows the locale, the global C++ one.
// False when the locale is not installed.
bool adoptEnvironmentLocale();
// The variable naming that locale: LC_ALL, or QUILLMAR_TEST_LOCALE on
// Windows, where Wine takes LC_ALL for the host's file names (which must be
// UTF-8 for names beyond ASCII).
extern const char* const kLocaleVariable;

// While it lives, writes of this process beyond `bytes` fail with EFBIG, as
// on a full disk. Only where the system can limit a process's file size:
// ok() says whether it took.
bool systemLimitsFileSize();
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
    unsigned long long m_previous = 0;
};
inline constexpr const char* kNoFileSizeLimit = "Windows has no limit on a process's file size";

// Where the platform keeps the IVI root, as the programs' messages name it:
// the variable on Linux, the registry value on Windows. (ivi_root_*.cpp)
extern const char* const kIviRootPlace;

// While it lives, the IVI root this process and the programs it starts see
// is `root` (nullopt: none), kept where the platform keeps it: the
// IVI_STANDARD_ROOT_DIR variable on Linux, the registry on Windows, where a
// lock shared by every test process keeps them from setting it at once.
// Afterwards there is none. (ivi_root_*.cpp)
class IviRootScope {
public:
    explicit IviRootScope(const std::optional<std::string>& root);
    ~IviRootScope();
    IviRootScope(const IviRootScope&) = delete;
    IviRootScope& operator=(const IviRootScope&) = delete;

private:
    [[maybe_unused]] void* m_lock = nullptr;  // Windows: the lock held
};

}  // namespace quillmar::testing
