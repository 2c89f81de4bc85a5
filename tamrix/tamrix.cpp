// The five entry points and the session table of the simulated driver.
#include "tamrix/tamrix.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "models.h"
#include "option_string.h"
#include "status_texts.h"
#include "test_seam.h"

namespace tamrix {
namespace {

// A handle is (generation << 8) | (slot + 1): never VI_NULL, and a closed
// handle stays invalid after its slot is given to a new session.
constexpr ViSession kSlotMask = 0xFF;
static_assert(TAMRIX_MAX_SESSIONS < kSlotMask);

struct Session {
    bool open = false;
    ViUInt32 generation = 0;
    ModelLayout layout;
};

class SessionTable {
public:
    std::optional<ViSession> open(const ModelLayout& layout) {
        std::lock_guard lock(m_mutex);
        for (std::size_t slot = 0; slot < m_slots.size(); ++slot) {
            Session& session = m_slots[slot];
            if (session.open) continue;
            session.open = true;
            session.generation = (session.generation + 1) & 0xFFFFFF;
            if (session.generation == 0) session.generation = 1;
            session.layout = layout;
            return (session.generation << 8) | static_cast<ViSession>(slot + 1);
        }
        return std::nullopt;
    }

    std::optional<ModelLayout> layout(ViSession vi) {
        std::lock_guard lock(m_mutex);
        const Session* session = find(vi);
        if (session == nullptr) return std::nullopt;
        return session->layout;
    }

    bool close(ViSession vi) {
        std::lock_guard lock(m_mutex);
        Session* session = find(vi);
        if (session == nullptr) return false;
        session->open = false;
        return true;
    }

private:
    Session* find(ViSession vi) {
        const ViSession slot = vi & kSlotMask;
        if (slot == 0 || slot > m_slots.size()) return nullptr;
        Session& session = m_slots[slot - 1];
        if (!session.open || session.generation != (vi >> 8)) return nullptr;
        return &session;
    }

    std::mutex m_mutex;
    std::array<Session, TAMRIX_MAX_SESSIONS> m_slots{};
};

SessionTable& sessions() {
    static SessionTable table;
    innerFaultPoint();  // as if its lock failed
    return table;
}

// `detail` gets what a failure was about, for error_message.
ViStatus initWithOptions(ViRsrc resourceName, ViConstString optionString, ViSession* vi,
                         std::string& detail) {
    if (vi == nullptr) return TAMRIX_ERROR_NULL_POINTER;
    *vi = VI_NULL;
    if (resourceName == nullptr) return TAMRIX_ERROR_NULL_POINTER;
    Options options;
    const ViStatus parsed = parseOptionString(optionString ? optionString : "", options);
    if (parsed != VI_SUCCESS) return parsed;
    if (!options.simulate) return TAMRIX_ERROR_RESOURCE_NOT_FOUND;
    std::string model;
    const ViStatus setup = parseDriverSetup(options.driverSetup.value_or(""), model);
    if (setup != VI_SUCCESS) return setup;
    const std::optional<ModelLayout> layout = modelLayout(model);
    if (!layout) {
        detail = model;
        return TAMRIX_ERROR_UNKNOWN_MODEL;
    }
    const std::optional<ViSession> handle = sessions().open(*layout);
    if (!handle) return TAMRIX_ERROR_TOO_MANY_SESSIONS;
    *vi = *handle;
    return VI_SUCCESS;
}

// Keeps the details of a failure for this thread's next error_message.
ViStatus reported(ViStatus status, std::string_view detail = {}) {
    if (status < 0) rememberFailure(status, detail);
    return status;
}

// Runs the body of an entry point: no exception may cross the C boundary.
// What fails inside (memory, a lock) reads as out of memory, the one status
// of IVI-C for a failure of the system rather than of the call.
template <class Body>
ViStatus atBoundary(Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return reported(TAMRIX_ERROR_OUT_OF_MEMORY);
    }
}

}  // namespace
}  // namespace tamrix

extern "C" {

ViStatus TAMRIX_CALL tamrix_InitWithOptions(ViRsrc resourceName, ViBoolean /*idQuery*/,
                                            ViBoolean /*reset*/, ViConstString optionString,
                                            ViSession* vi) {
    const ViStatus status = tamrix::atBoundary([&] {
        std::string detail;
        const ViStatus opened = tamrix::initWithOptions(resourceName, optionString, vi, detail);
        return tamrix::reported(opened, detail);
    });
    // A failure leaves no handle, however it came.
    if (status < 0 && vi != nullptr) *vi = VI_NULL;
    return status;
}

ViStatus TAMRIX_CALL tamrix_GetAttributeViInt32(ViSession vi, ViConstString channelName,
                                                ViAttr attributeId, ViInt32* value) {
    return tamrix::atBoundary([&] {
        const std::optional<tamrix::ModelLayout> layout = tamrix::sessions().layout(vi);
        if (!layout) return tamrix::reported(TAMRIX_ERROR_INVALID_SESSION_HANDLE);
        if (attributeId != TAMRIX_ATTR_CHANNEL_COUNT)
            return tamrix::reported(TAMRIX_ERROR_ATTRIBUTE_NOT_SUPPORTED);
        if (channelName != nullptr && channelName[0] != '\0') {
            return tamrix::reported(TAMRIX_ERROR_CHANNEL_NAME_NOT_ALLOWED);
        }
        if (value == nullptr) return tamrix::reported(TAMRIX_ERROR_NULL_POINTER);
        *value = layout->count;
        return VI_SUCCESS;
    });
}

ViStatus TAMRIX_CALL tamrix_GetChannelName(ViSession vi, ViInt32 index, ViInt32 bufferSize,
                                           ViChar name[]) {
    return tamrix::atBoundary([&] {
        const std::optional<tamrix::ModelLayout> layout = tamrix::sessions().layout(vi);
        if (!layout) return tamrix::reported(TAMRIX_ERROR_INVALID_SESSION_HANDLE);
        if (index < 1 || index > layout->count || bufferSize < 0)
            return tamrix::reported(TAMRIX_ERROR_INVALID_VALUE);
        char text[32];  // the longest name, "x999y999" and the like, is far shorter
        const std::string channel = tamrix::channelName(*layout, index);
        const std::size_t length = channel.copy(text, sizeof text - 1);
        const auto needed = static_cast<ViInt32>(length + 1);
        if (bufferSize == 0) return needed;
        if (name == nullptr) return tamrix::reported(TAMRIX_ERROR_NULL_POINTER);
        const std::size_t written =
            std::min<std::size_t>(length, static_cast<std::size_t>(bufferSize) - 1);
        std::memcpy(name, text, written);
        name[written] = '\0';
        return needed > bufferSize ? needed : VI_SUCCESS;
    });
}

ViStatus TAMRIX_CALL tamrix_error_message(ViSession /*vi*/, ViStatus errorCode,
                                          ViChar errorMessage[TAMRIX_ERROR_MESSAGE_SIZE]) {
    if (errorMessage == nullptr) return TAMRIX_ERROR_NULL_POINTER;
    // A text that cannot be made is empty.
    errorMessage[0] = '\0';
    return tamrix::atBoundary([&] {
        return tamrix::writeStatusText(errorCode, errorMessage) ? VI_SUCCESS
                                                                : TAMRIX_WARN_UNKNOWN_STATUS;
    });
}

ViStatus TAMRIX_CALL tamrix_close(ViSession vi) {
    return tamrix::atBoundary([&] {
        return tamrix::sessions().close(vi) ? VI_SUCCESS
                                            : tamrix::reported(TAMRIX_ERROR_INVALID_SESSION_HANDLE);
    });
}

}  // extern "C"
