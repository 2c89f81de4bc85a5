// ReadOnlyFile on Windows: a binary handle shared for reading, writing and
// deleting (so another program or our own save can replace the file while we
// read it), read at offsets with ReadFile.
#include <windows.h>

#include <utility>

#include "file_io_internal.h"
#include "platform/read_only_file.h"
#include "platform/win32_support.h"

namespace quillmar {
namespace {

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

const bool ReadOnlyFile::kReplaceableWhileOpen = false;

ReadOnlyFile::ReadOnlyFile(std::intptr_t handle) : m_handle(handle) {}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : m_handle(std::exchange(other.m_handle, -1)) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
    if (this != &other) {
        ReadOnlyFile old(std::move(*this));
        m_handle = std::exchange(other.m_handle, -1);
    }
    return *this;
}

ReadOnlyFile::~ReadOnlyFile() {
    if (m_handle != -1) ::CloseHandle(handleOf(m_handle));
}

std::optional<ReadOnlyFile> ReadOnlyFile::open(const std::string& path, std::string* error) {
    // A folder opens too (backup semantics), so that it is refused as not a
    // regular file, as on Linux.
    const HANDLE handle =
        ::CreateFileW(win32::widen(path).c_str(), GENERIC_READ,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        if (error) *error = "cannot read " + path + ": " + win32::errorReason(::GetLastError());
        return std::nullopt;
    }
    ReadOnlyFile file(reinterpret_cast<std::intptr_t>(handle));
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        if (error) *error = "cannot read " + path + ": not a regular file";
        return std::nullopt;
    }
    return file;
}

FileStamp ReadOnlyFile::stamp() const {
    return detail::stampOfHandle(m_handle).value_or(FileStamp{});
}

std::size_t ReadOnlyFile::readAt(std::uint64_t offset, char* buffer, std::size_t size) const {
    std::size_t filled = 0;
    while (filled < size) {
        constexpr std::size_t kMostPerRead = std::size_t{1} << 30;
        const std::size_t left = size - filled;
        const std::uint64_t at = offset + filled;
        // The offset travels in the OVERLAPPED; the handle has no shared
        // position, so readers on two threads never disturb each other.
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD got = 0;
        if (!::ReadFile(handleOf(m_handle), buffer + filled,
                        static_cast<DWORD>(left < kMostPerRead ? left : kMostPerRead), &got,
                        &where) ||
            got == 0) {
            break;  // the end of the file (ERROR_HANDLE_EOF) or a failure
        }
        filled += got;
    }
    return filled;
}

std::optional<ReadOnlyFile> ReadOnlyFile::duplicate() const {
    HANDLE copy = nullptr;
    const HANDLE process = ::GetCurrentProcess();
    if (!::DuplicateHandle(process, handleOf(m_handle), process, &copy, 0, FALSE,
                           DUPLICATE_SAME_ACCESS)) {
        return std::nullopt;
    }
    return ReadOnlyFile(reinterpret_cast<std::intptr_t>(copy));
}

}  // namespace quillmar
