// The IVI root lives in the registry on Windows, which every process of the
// prefix sees: a named mutex keeps test processes running at once from
// setting it under each other's runs.
#include <windows.h>

#include <stdexcept>

#include "platform/win32_support.h"
#include "run_program.h"
#include "system_support.h"

namespace quillmar::testing {
namespace {

void setIviRoot(const std::optional<std::string>& root) {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\IVI", 0, nullptr, 0, KEY_SET_VALUE,
                          nullptr, &key, nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot open HKLM\\SOFTWARE\\IVI");
    }
    if (root) {
        const std::wstring value = quillmar::win32::widen(*root);
        ::RegSetValueExW(key, L"IviStandardRootDir", 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    } else {
        ::RegDeleteValueW(key, L"IviStandardRootDir");
    }
    ::RegCloseKey(key);
}

}  // namespace

const char* const kIviRootPlace = "HKLM\\SOFTWARE\\IVI\\IviStandardRootDir";

IviRootScope::IviRootScope(const std::optional<std::string>& root) {
    const HANDLE lock = ::CreateMutexW(nullptr, FALSE, L"Local\\quillmar-test-ivi-root");
    if (lock == nullptr) throw std::runtime_error("cannot make the registry lock");
    ::WaitForSingleObject(lock, INFINITE);
    m_lock = lock;
    setIviRoot(root);
}

IviRootScope::~IviRootScope() {
    setIviRoot(std::nullopt);
    ::ReleaseMutex(static_cast<HANDLE>(m_lock));
    ::CloseHandle(static_cast<HANDLE>(m_lock));
}

RunResult runWithIviRoot(const std::string& program, const std::vector<std::string>& arguments,
                         RunOptions options, const std::optional<std::string>& root) {
    const IviRootScope scope(root);
    return runProgram(program, arguments, options);
}

}  // namespace quillmar::testing
