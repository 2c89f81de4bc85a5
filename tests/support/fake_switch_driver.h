// A scripted stand-in for the switch driver that logs every call it gets. One
// script answers for every model, unless `models` holds one for the model
// the option string names.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "driver/switch_driver.h"
#include "platform/numbers.h"

namespace quillmar::testing {

struct DriverScript {
    DriverStatus openStatus = 0;
    DriverSession session = 7;
    DriverStatus countStatus = 0;
    std::optional<std::int32_t> count = {};  // the number of names unless set
    std::vector<std::string> names = {};     // name of index i at i - 1
    // (index, status of its name call); a list, since GCC 12 at -O3 warns
    // falsely about a std::map inside an aggregate case table.
    std::vector<std::pair<std::int32_t, DriverStatus>> failures = {};
};

class FakeSwitchDriver : public SwitchDriver {
public:
    FakeSwitchDriver() = default;
    explicit FakeSwitchDriver(DriverScript script) : m_default(std::move(script)) {}

    DriverStatus initWithOptions(const std::string& resourceName, bool idQuery, bool reset,
                                 const std::string& optionString, DriverSession& session) override {
        calls.push_back("open");
        openResource = resourceName;
        openFlags = {idQuery, reset};
        optionStrings.push_back(optionString);
        m_open = &m_default;
        for (const auto& [model, script] : models) {
            if (optionString.ends_with("Model:" + model + ";")) m_open = &script;
        }
        if (m_open->openStatus == 0) session = m_open->session;
        return m_open->openStatus;
    }

    DriverStatus getAttributeViInt32(DriverSession session, const char* channelName,
                                     std::uint32_t attributeId, std::int32_t& value) override {
        calls.push_back("attr " + std::to_string(session) + " " +
                        (channelName ? channelName : "null") + " " + std::to_string(attributeId));
        if (m_open->countStatus == 0) {
            value = m_open->count.value_or(static_cast<std::int32_t>(m_open->names.size()));
        }
        return m_open->countStatus;
    }

    DriverStatus getChannelName(DriverSession session, std::int32_t index, std::int32_t bufferSize,
                                char* name) override {
        calls.push_back("name " + std::to_string(session) + " " + std::to_string(index) + " " +
                        std::to_string(bufferSize));
        const auto failure = std::find_if(m_open->failures.begin(), m_open->failures.end(),
                                          [&](const auto& entry) { return entry.first == index; });
        if (failure != m_open->failures.end()) return failure->second;
        const std::string& text = m_open->names.at(static_cast<std::size_t>(index - 1));
        // Copies as much as the buffer takes, with no terminator when it is full:
        // the caller must cope with a careless driver.
        std::memcpy(name, text.data(),
                    std::min(text.size() + 1, static_cast<std::size_t>(bufferSize)));
        return 0;
    }

    DriverStatus errorMessage(DriverSession session, DriverStatus status, char* message) override {
        calls.push_back("text " + std::to_string(session) + " " + formatHex(status));
        const std::string text = textFor(status);
        std::memcpy(message, text.data(), std::min(text.size() + 1, messageCapacity));
        return 0;
    }

    DriverStatus close(DriverSession session) override {
        calls.push_back("close " + std::to_string(session));
        ++closes;
        return 0;
    }

    // The text this fake gives for a status, unless `longText` is set.
    std::string textFor(DriverStatus status) const {
        return longText.empty() ? "text of " + formatHex(status) : longText;
    }

    std::map<std::string, DriverScript> models;  // by model name
    std::vector<std::string> calls;
    std::string openResource;
    std::pair<bool, bool> openFlags{true, true};
    std::vector<std::string> optionStrings;  // of every open, in order
    int closes = 0;
    std::string longText;                // when set, every status gets this text
    std::size_t messageCapacity = 1000;  // how many bytes the fake may write

private:
    DriverScript m_default;
    const DriverScript* m_open = &m_default;
};

}  // namespace quillmar::testing
