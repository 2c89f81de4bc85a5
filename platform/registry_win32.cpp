// The registry of Windows itself.
#include <windows.h>

#include "platform/registry.h"
#include "platform/win32_support.h"

namespace quillmar {
namespace {

// Falls back to the unexpanded value when either call fails.
std::wstring expanded(const std::wstring& value) {
    // With no buffer the call only measures; the length counts the terminating NUL, which is
    // trimmed below.
    const DWORD length = ::ExpandEnvironmentStringsW(value.c_str(), nullptr, 0);
    if (length == 0) return value;
    std::wstring result(length, L'\0');
    if (::ExpandEnvironmentStringsW(value.c_str(), result.data(), length) == 0) return value;
    while (!result.empty() && result.back() == L'\0') result.pop_back();
    return result;
}

// The string value `name` of local-machine key `key`, in the registry view
// `view` names (KEY_WOW64_32KEY, KEY_WOW64_64KEY, or 0 for this program's own).
std::optional<std::string> readString(std::string_view key, std::string_view name, REGSAM view) {
    HKEY opened = nullptr;
    // The view flag counts only when the key is opened; the reads below go through this handle.
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, win32::widen(key).c_str(), 0, KEY_QUERY_VALUE | view,
                        &opened) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    const std::wstring wideName = win32::widen(name);
    // Both string types, unexpanded: without RRF_NOEXPAND RegGetValue
    // refuses the pair (error 87). An expandable value is expanded here.
    constexpr DWORD kStrings = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
    DWORD type = 0;
    DWORD bytes = 0;
    std::wstring value;
    LSTATUS status =
        ::RegGetValueW(opened, nullptr, wideName.c_str(), kStrings, &type, nullptr, &bytes);
    if (status == ERROR_SUCCESS) {
        // One unit more than measured: "abc" with its NUL measures 8 bytes, so 5 units are made
        // and 10 bytes offered. A value that outgrows this between the two calls fails the second
        // one and ends as nullopt.
        value.assign(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
        status = ::RegGetValueW(opened, nullptr, wideName.c_str(), kStrings, &type, value.data(),
                                &bytes);
    }
    ::RegCloseKey(opened);
    if (status != ERROR_SUCCESS) return std::nullopt;
    // The second call set bytes to what it really stored, so the spare unit goes here and the
    // terminator in the loop below.
    value.resize(bytes / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0') value.pop_back();
    // Expanded only after the NULs are gone, and before narrowing, while the text is still UTF-16.
    if (type == REG_EXPAND_SZ) value = expanded(value);
    return win32::narrow(value);
}

class WindowsRegistry : public Registry {
public:
    std::optional<std::string> readLocalMachineString(std::string_view key,
                                                      std::string_view name) const override {
        return readString(key, name, 0);
    }
};

}  // namespace

namespace win32 {

std::optional<std::string> readLocalMachineStringOfOtherWidth(std::string_view key,
                                                              std::string_view name) {
    // Names the view opposite to the program's own: a 64-bit build reads the 32-bit one, and the
    // reverse.
    return readString(key, name, kProgramBits == 64 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY);
}

}  // namespace win32

const IviRootSetting kIviRootSetting = {"Registry", "HKLM\\SOFTWARE\\IVI\\IviStandardRootDir",
                                        "C:\\"};

const Registry& systemRegistry() {
    static const WindowsRegistry registry;
    return registry;
}

}  // namespace quillmar
