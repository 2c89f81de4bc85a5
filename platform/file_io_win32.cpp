// Files on Windows: wide-character calls on UTF-8 paths, handles shared for
// reading, writing and deleting (so another program may replace a file we
// read), and MoveFileEx in place of rename.
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include "file_io_internal.h"
#include "platform/file_io.h"
#include "platform/win32_support.h"

namespace quillmar {
namespace {

// FILETIME counts 100 ns from 1601; stamps count nanoseconds from 1970.
constexpr std::int64_t kUnixEpochIn100ns = 116'444'736'000'000'000;

HANDLE handleOf(std::intptr_t file) {
    return reinterpret_cast<HANDLE>(file);
}

std::string describeLastError(const std::string& verb, const std::string& path) {
    return detail::describeFileFailure(verb, path, win32::errorReason(::GetLastError()));
}

// Writes all of `bytes` to `file`; 0, or the Windows error of the write that failed.
DWORD writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        constexpr std::size_t kMostPerWrite = std::size_t{1} << 30;
        DWORD written = 0;
        const auto size =
            static_cast<DWORD>(bytes.size() < kMostPerWrite ? bytes.size() : kMostPerWrite);
        if (!::WriteFile(file, bytes.data(), size, &written, nullptr)) return ::GetLastError();
        bytes.remove_prefix(written);
    }
    return 0;
}

FileStamp stampOf(const BY_HANDLE_FILE_INFORMATION& info) {
    const std::int64_t written =
        static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                  info.ftLastWriteTime.dwLowDateTime);
    return FileStamp{(std::uintmax_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
                     (written - kUnixEpochIn100ns) * 100,
                     (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// A handle on `path` for `access`, shared with every other opener; a folder
// opens too (FILE_FLAG_BACKUP_SEMANTICS), so that it can be told apart.
HANDLE openShared(const std::string& path, DWORD access) {
    return ::CreateFileW(win32::widen(path).c_str(), access,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Whether `file` is a file on a disk: not a folder, a pipe or a device.
bool isRegularFile(HANDLE file, BY_HANDLE_FILE_INFORMATION& info) {
    return ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// An open regular file for reading, or INVALID_HANDLE_VALUE with the reason in `error`.
HANDLE openRegularFile(const std::string& path, std::string* error,
                       BY_HANDLE_FILE_INFORMATION& info) {
    const HANDLE file = openShared(path, GENERIC_READ);
    if (file == INVALID_HANDLE_VALUE) {
        if (error) *error = describeLastError("read", path);
        return INVALID_HANDLE_VALUE;
    }
    if (!isRegularFile(file, info)) {
        if (error) *error = "cannot read " + path + ": not a regular file";
        ::CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

// The file a symbolic link names, so a save replaces that file and keeps the
// link; any other path as it is; empty for a link that leads nowhere.
std::string linkTarget(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(win32::widen(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return path;
    }
    const HANDLE file = openShared(path, 0);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::wstring target(MAX_PATH, L'\0');
    DWORD length =
        ::GetFinalPathNameByHandleW(file, target.data(), static_cast<DWORD>(target.size()), 0);
    if (length >= target.size()) {
        target.resize(length);
        length =
            ::GetFinalPathNameByHandleW(file, target.data(), static_cast<DWORD>(target.size()), 0);
    }
    ::CloseHandle(file);
    if (length == 0 || length >= target.size()) return path;
    target.resize(length);
    return win32::narrow(target);
}

// Why `target` could not be replaced: a file held open by another program
// without delete sharing refuses the move with "access denied", which tells
// the user nothing; opening it for deletion then shows the sharing violation.
DWORD replaceError(DWORD moveError, const std::wstring& target) {
    if (moveError != ERROR_ACCESS_DENIED) return moveError;
    const HANDLE probe = ::CreateFileW(target.c_str(), DELETE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        ::CloseHandle(probe);
        return moveError;
    }
    return ::GetLastError() == ERROR_SHARING_VIOLATION ? ERROR_SHARING_VIOLATION : moveError;
}

}  // namespace

std::optional<FileStamp> detail::stampOfHandle(std::intptr_t handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handleOf(handle), &info)) return std::nullopt;
    return stampOf(info);
}

std::optional<FileStamp> statRegularFile(const std::string& path) {
    const HANDLE file = openShared(path, 0);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool regular = isRegularFile(file, info);
    ::CloseHandle(file);
    if (!regular) return std::nullopt;
    return stampOf(info);
}

bool sameFile(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION info[2]{};
    const std::string* paths[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        const HANDLE file = openShared(*paths[i], 0);
        if (file == INVALID_HANDLE_VALUE) return false;
        const bool known = ::GetFileInformationByHandle(file, &info[i]) != 0;
        ::CloseHandle(file);
        if (!known) return false;
    }
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
           info[0].nFileIndexLow == info[1].nFileIndexLow;
}

std::string whyUnreadable(const std::string& nativePath) {
    const DWORD attributes = ::GetFileAttributesW(win32::widen(nativePath).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return win32::errorReason(::GetLastError());
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::strerror(EISDIR);
    const HANDLE file = openShared(nativePath, GENERIC_READ);
    if (file == INVALID_HANDLE_VALUE) return win32::errorReason(::GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    const bool regular = isRegularFile(file, info);
    ::CloseHandle(file);
    return regular ? std::string() : "not a regular file";
}

std::optional<FileBytes> readFileBytes(const std::string& path, std::string* error) {
    BY_HANDLE_FILE_INFORMATION info{};
    const HANDLE file = openRegularFile(path, error, info);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    // Room for the size the file said and a little more: a file that grows
    // meanwhile moves to a larger block.
    FileBytes bytes(static_cast<std::size_t>(stampOf(info).size) + 4096);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.capacity()) {
            FileBytes larger(bytes.capacity() * 2);
            std::memcpy(larger.data(), bytes.data(), filled);
            bytes = std::move(larger);
        }
        constexpr std::size_t kMostPerRead = std::size_t{1} << 30;
        const std::size_t room = bytes.capacity() - filled;
        DWORD got = 0;
        if (!::ReadFile(file, bytes.data() + filled,
                        static_cast<DWORD>(room < kMostPerRead ? room : kMostPerRead), &got,
                        nullptr)) {
            if (error) *error = describeLastError("read", path);
            ::CloseHandle(file);
            return std::nullopt;
        }
        if (got == 0) break;
        filled += got;
    }
    ::CloseHandle(file);
    bytes.resize(filled);
    return bytes;
}

void AtomicFileWriter::openTemporary() {
    const DWORD attributes = ::GetFileAttributesW(win32::widen(m_path).c_str());
    const bool isLink =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (m_links == LinkAtPath::Replace && isLink) {
        // A link of our own at the path is replaced, whatever it names.
        m_target = m_path;
    } else {
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            m_failure = "cannot write " + m_path + ": not a regular file";
            return;
        }
        m_target = linkTarget(m_path);
        if (m_target.empty()) {
            m_failure = detail::describeFileFailure(
                "write", m_path,
                "a symbolic link that leads nowhere; write its target or remove the link");
            return;
        }
        const DWORD targetAttributes = ::GetFileAttributesW(win32::widen(m_target).c_str());
        if (targetAttributes != INVALID_FILE_ATTRIBUTES &&
            (targetAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
            m_failure = detail::describeFileFailure("write", m_path, "the file is read-only");
            return;
        }
    }
    // A name no other run holds: a stale file of an earlier one is passed by.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = m_target + ".tmp-" + std::to_string(::GetCurrentProcessId()) +
                                 "-" + detail::uniqueSuffix();
        const HANDLE file =
            ::CreateFileW(win32::widen(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            m_temporary = name;
            m_file = reinterpret_cast<std::intptr_t>(file);
            return;
        }
        const DWORD error = ::GetLastError();
        if (error == ERROR_ACCESS_DENIED) {
            // The temporary file is refused by the folder: say so.
            const auto slash = m_target.find_last_of("\\/");
            const std::string folder = slash == std::string::npos ? "." : m_target.substr(0, slash);
            m_failure =
                detail::describeFileFailure("write", m_path,
                                            "the folder " + folder + " cannot be written to (" +
                                                win32::errorReason(error) + ")");
            return;
        }
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            m_failure = detail::describeFileFailure("write", m_path, win32::errorReason(error));
            return;
        }
    }
    m_failure = detail::describeFileFailure("write", m_path, win32::errorReason(ERROR_FILE_EXISTS));
}

void AtomicFileWriter::discard() {
    if (m_file == -1) return;
    ::CloseHandle(handleOf(m_file));
    ::DeleteFileW(win32::widen(m_temporary).c_str());
    m_file = -1;
}

bool AtomicFileWriter::writeBlock(std::string_view bytes) {
    if (const DWORD error = writeAll(handleOf(m_file), bytes)) {
        m_failure = detail::describeFileFailure("write", m_path, win32::errorReason(error));
        discard();
        return false;
    }
    return true;
}

FileResult AtomicFileWriter::replaceTarget() {
    const HANDLE file = handleOf(m_file);
    if (!::FlushFileBuffers(file)) {
        m_failure = describeLastError("write", m_path);
        discard();
        return FileResult::failure(m_failure);
    }
    m_file = -1;
    const std::wstring temporary = win32::widen(m_temporary);
    const std::wstring target = win32::widen(m_target);
    if (!::CloseHandle(file)) {
        m_failure = describeLastError("write", m_path);
        ::DeleteFileW(temporary.c_str());
        detail::countFileWritten();
        return FileResult::failure(m_failure);
    }
    // Unlike rename, MoveFileEx replaces an existing file only when told to,
    // in one step, so the target's name never lacks a file; write-through
    // returns once the move is on the disk. It refuses a target that any
    // handle holds open: our readers let go of a file once they have read it
    // (ReadOnlyFile::kReplaceableWhileOpen), so what holds it is another program.
    const bool moved = ::MoveFileExW(temporary.c_str(), target.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    const DWORD moveError = moved ? ERROR_SUCCESS : replaceError(::GetLastError(), target);
    // Counted whatever the outcome: a cache must not trust what it had.
    detail::countFileWritten();
    if (!moved) {
        ::DeleteFileW(temporary.c_str());
        return FileResult::failure(
            detail::describeFileFailure("write", m_path, win32::errorReason(moveError)));
    }
    return {};
}

bool removeFile(const std::string& path) {
    return ::DeleteFileW(win32::widen(path).c_str()) != 0;
}

std::string writeAll(StandardStream stream, std::string_view bytes) {
    // A console program's streams are text here, as the C runtime opens
    // them: each LF goes out as CR LF.
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 16);
    for (const char c : bytes) {
        if (c == '\n') text += '\r';
        text += c;
    }
    const HANDLE handle =
        ::GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    const DWORD error = writeAll(handle, text);
    return error != 0 ? win32::errorReason(error) : std::string();
}

std::string closeStandardOutput() {
    // Through the C runtime, whose descriptor 1 holds the handle: it forgets
    // the descriptor and the process's standard handle with it.
    if (::_close(1) == 0 || errno == EBADF) return {};
    return std::strerror(errno);
}

}  // namespace quillmar
