// The registry of Windows itself.
#include <windows.h>

#include "platform/registry.h"
#include "platform/win32_support.h"

namespace quillmar {
namespace {

class WindowsRegistry : public Registry {
public:
    std::optional<std::string> readLocalMachineString(std::string_view key,
                                                      std::string_view name) const override {
        const std::wstring wideKey = win32::widen(key);
        const std::wstring wideName = win32::widen(name);
        // Both string types, unexpanded: without RRF_NOEXPAND RegGetValue
        // refuses the pair (error 87). An expandable value is expanded here.
        constexpr DWORD kStrings = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
        DWORD type = 0;
        DWORD bytes = 0;
        if (::RegGetValueW(HKEY_LOCAL_MACHINE, wideKey.c_str(), wideName.c_str(), kStrings, &type,
                           nullptr, &bytes) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
        if (::RegGetValueW(HKEY_LOCAL_MACHINE, wideKey.c_str(), wideName.c_str(), kStrings, &type,
                           value.data(), &bytes) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        value.resize(bytes / sizeof(wchar_t));
        while (!value.empty() && value.back() == L'\0') value.pop_back();
        if (type == REG_EXPAND_SZ) value = expanded(value);
        return win32::narrow(value);
    }

private:
    static std::wstring expanded(const std::wstring& value) {
        const DWORD length = ::ExpandEnvironmentStringsW(value.c_str(), nullptr, 0);
        if (length == 0) return value;
        std::wstring result(length, L'\0');
        if (::ExpandEnvironmentStringsW(value.c_str(), result.data(), length) == 0) return value;
        while (!result.empty() && result.back() == L'\0') result.pop_back();
        return result;
    }
};

}  // namespace

const IviRootSetting kIviRootSetting = {"Registry", "HKLM\\SOFTWARE\\IVI\\IviStandardRootDir",
                                        "C:\\"};

const Registry& systemRegistry() {
    static const WindowsRegistry registry;
    return registry;
}

}  // namespace quillmar
