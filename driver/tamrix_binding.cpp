// The binding common to every platform: a SwitchDriver on the five entry
// points of a loaded library. Where the library comes from is each
// platform's own (driver_library_*.cpp).
#include "driver/tamrix_binding.h"

#include <utility>

#include "driver_library.h"
#include "tamrix/tamrix.h"

namespace quillmar {
namespace {

// Signatures from the library's own header, calling convention included, so
// a mismatch fails to compile.
using InitWithOptionsFn = decltype(&tamrix_InitWithOptions);
using GetAttributeViInt32Fn = decltype(&tamrix_GetAttributeViInt32);
using GetChannelNameFn = decltype(&tamrix_GetChannelName);
using ErrorMessageFn = decltype(&tamrix_error_message);
using CloseFn = decltype(&tamrix_close);

// Each pointer stays null until bindEntry fills it. TamrixDriver calls them without a check,
// relying on bindLoadedLibrary to construct it only when all five were found.
struct EntryPoints {
    InitWithOptionsFn initWithOptions = nullptr;
    GetAttributeViInt32Fn getAttributeViInt32 = nullptr;
    GetChannelNameFn getChannelName = nullptr;
    ErrorMessageFn errorMessage = nullptr;
    CloseFn close = nullptr;
};

// Owns the library handle: the entry pointers lead into that library, so they are valid only until
// the destructor unloads it. It keeps no record of sessions, so callers must close theirs before
// destroying the driver.
class TamrixDriver final : public SwitchDriver {
public:
    TamrixDriver(void* library, const EntryPoints& entries)
        : m_library(library), m_entries(entries) {}
    ~TamrixDriver() override { detail::unloadLibrary(m_library); }
    // A copy would unload the same handle a second time.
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
        // Stored whatever the status is, so a failed open overwrites the caller's value too; it is
        // VI_NULL if the driver left it alone.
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

// Fn is deduced from the field passed as target, which gives the cast its type. The compiler
// cannot check that role and field belong together, so a mismatched pair would build and then call
// the wrong function.
template <typename Fn>
bool bindEntry(void* library, DriverRole role, Fn& target, std::string& missing) {
    for (const DriverEntryPoint& entry : kDriverEntryPoints) {
        if (entry.role != role) continue;
        void* symbol = detail::libraryEntry(library, entry);
        if (symbol == nullptr) {
            // For the Close role this reads "tamrix_close (ordinal 3)", giving both ways a library
            // may be bound.
            missing =
                std::string(entry.exportName) + " (ordinal " + std::to_string(entry.ordinal) + ")";
            return false;
        }
        target = reinterpret_cast<Fn>(symbol);
        return true;
    }
    // Reached only when a role has no row in kDriverEntryPoints, as after adding an enumerator
    // without its entry.
    missing = "an entry point without an ordinal";
    return false;
}

}  // namespace

namespace detail {

DriverBinding bindLoadedLibrary(void* library, const std::string& shownName) {
    EntryPoints entries;
    std::string missing;
    // The chain stops at the first entry not found, so the message names one even when several are
    // absent.
    const bool bound =
        bindEntry(library, DriverRole::InitWithOptions, entries.initWithOptions, missing) &&
        bindEntry(library, DriverRole::GetAttributeViInt32, entries.getAttributeViInt32, missing) &&
        bindEntry(library, DriverRole::GetChannelName, entries.getChannelName, missing) &&
        bindEntry(library, DriverRole::ErrorMessage, entries.errorMessage, missing) &&
        bindEntry(library, DriverRole::Close, entries.close, missing);
    if (!bound) {
        // This function takes over the handle from its caller, so the failure path must release
        // it. The pointers gathered so far are dropped with the local struct.
        unloadLibrary(library);
        return {
            nullptr,
            "The switch driver library " + shownName + " lacks the entry point " + missing + ".",
            {},
            {}};
    }
    // Asked of the loader because shownName may be a bare file name, which does not tell where the
    // library was found.
    std::string file = libraryFile(library);
    return {std::make_unique<TamrixDriver>(library, entries), {}, std::move(file), {}};
}

}  // namespace detail

DriverBinding bindTamrixDriverFile(const std::string& path) {
    detail::LibraryLoad load = detail::loadLibraryFile(path);
    // A failed load leaves no handle to release, and its error already names the file.
    if (load.library == nullptr) return {nullptr, std::move(load.error), {}, {}};
    return detail::bindLoadedLibrary(load.library, path);
}

}  // namespace quillmar
