#include "driver/tamrix_binding.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "tamrix/tamrix.h"

namespace quillmar {
namespace {

// Signatures from the library's own header, so a mismatch fails to compile.
using InitWithOptionsFn = decltype(&tamrix_InitWithOptions);
using GetAttributeViInt32Fn = decltype(&tamrix_GetAttributeViInt32);
using GetChannelNameFn = decltype(&tamrix_GetChannelName);
using ErrorMessageFn = decltype(&tamrix_error_message);
using CloseFn = decltype(&tamrix_close);

struct EntryPoints {
    InitWithOptionsFn initWithOptions = nullptr;
    GetAttributeViInt32Fn getAttributeViInt32 = nullptr;
    GetChannelNameFn getChannelName = nullptr;
    ErrorMessageFn errorMessage = nullptr;
    CloseFn close = nullptr;
};

class TamrixDriver final : public SwitchDriver {
public:
    TamrixDriver(void* library, const EntryPoints& entries)
        : m_library(library), m_entries(entries) {}
    ~TamrixDriver() override { dlclose(m_library); }
    TamrixDriver(const TamrixDriver&) = delete;
    TamrixDriver& operator=(const TamrixDriver&) = delete;

    DriverStatus initWithOptions(const std::string& resourceName, bool idQuery, bool reset,
                                 const std::string& optionString, DriverSession& session) override {
        // ViRsrc is a mutable string in IVI-C; hand the driver a copy it may touch.
        std::string resource = resourceName;
        ViSession vi = VI_NULL;
        const ViStatus status =
            m_entries.initWithOptions(resource.data(), idQuery ? VI_TRUE : VI_FALSE,
                                      reset ? VI_TRUE : VI_FALSE, optionString.c_str(), &vi);
        session = vi;
        return status;
    }

    DriverStatus getAttributeViInt32(DriverSession session, const char* channelName,
                                     std::uint32_t attributeId, std::int32_t& value) override {
        return m_entries.getAttributeViInt32(session, channelName, attributeId, &value);
    }

    DriverStatus getChannelName(DriverSession session, std::int32_t index, std::int32_t bufferSize,
                                char* name) override {
        return m_entries.getChannelName(session, index, bufferSize, name);
    }

    DriverStatus errorMessage(DriverSession session, DriverStatus status, char* message) override {
        return m_entries.errorMessage(session, status, message);
    }

    DriverStatus close(DriverSession session) override { return m_entries.close(session); }

private:
    void* m_library;
    EntryPoints m_entries;
};

std::string dlErrorText() {
    const char* text = dlerror();
    return text != nullptr ? text : "unknown error";
}

template <typename Fn>
bool bindEntry(void* library, DriverRole role, Fn& target, std::string& missing) {
    for (const DriverEntryPoint& entry : kDriverEntryPoints) {
        if (entry.role != role) continue;
        const std::string name(entry.exportName);
        void* symbol = dlsym(library, name.c_str());
        if (symbol == nullptr) {
            missing = name + " (ordinal " + std::to_string(entry.ordinal) + ")";
            return false;
        }
        target = reinterpret_cast<Fn>(symbol);
        return true;
    }
    missing = "an entry point without an ordinal";
    return false;
}

// Binds the five entry points of an opened library, or closes it and says
// which one it lacks.
DriverBinding bindEntries(void* library, const std::string& shownName) {
    EntryPoints entries;
    std::string missing;
    const bool bound =
        bindEntry(library, DriverRole::InitWithOptions, entries.initWithOptions, missing) &&
        bindEntry(library, DriverRole::GetAttributeViInt32, entries.getAttributeViInt32, missing) &&
        bindEntry(library, DriverRole::GetChannelName, entries.getChannelName, missing) &&
        bindEntry(library, DriverRole::ErrorMessage, entries.errorMessage, missing) &&
        bindEntry(library, DriverRole::Close, entries.close, missing);
    if (!bound) {
        dlclose(library);
        return {nullptr, "The switch driver library " + shownName + " lacks the entry point " +
                             missing + "."};
    }
    return {std::make_unique<TamrixDriver>(library, entries), {}};
}

std::string executableDirectory() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

}  // namespace

DriverBinding bindTamrixDriverFile(const std::string& path) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return {nullptr, "Cannot load the switch driver library " + path + ": " + dlErrorText()};
    }
    return bindEntries(library, path);
}

DriverBinding bindTamrixDriver(const std::string& directory) {
    const std::string libraryName(kDriverLibraryName);
    if (!directory.empty()) {
        const std::filesystem::path beside = std::filesystem::path(directory) / libraryName;
        std::error_code error;
        if (std::filesystem::exists(beside, error)) return bindTamrixDriverFile(beside.string());
    }
    // A bare name makes dlopen search the loader path.
    void* library = dlopen(libraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const std::string where = directory.empty() ? std::string() : " in " + directory + " or";
        return {nullptr, "Cannot find the switch driver library " + libraryName + where +
                             " on the system loader path: " + dlErrorText()};
    }
    return bindEntries(library, libraryName);
}

DriverBinding bindTamrixDriver() {
    return bindTamrixDriver(executableDirectory());
}

}  // namespace quillmar
