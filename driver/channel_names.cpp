/*
 * Asks a simulated driver session for a card's channel names and turns each failure into text.
 * ListChannelNames vets the card name, opens the session, reads the count, walks the indexes and
 * closes. Failures go both into the caller's list and to the error sink, so the list alone does
 * not tell names from error texts.
 */
#include "driver/channel_names.h"

#include <array>
#include <cstring>

#include "platform/numbers.h"

namespace quillmar {
namespace {

// The text in `buffer` up to its terminator, or all but the last character
// when the driver left none: what the original's fixed buffers could hold.
std::string bufferText(const char* buffer, std::size_t size) {
    return std::string(buffer, strnlen(buffer, size - 1));
}

std::string driverText(SwitchDriver& driver, DriverStatus status) {
    std::array<char, kErrorTextBufferSize> text{};
    // Session 0 is passed because this also serves a failed open. The call's own status is
    // dropped; the zeroed buffer gives an empty text if the driver writes nothing.
    driver.errorMessage(0, status, text.data());
    return bufferText(text.data(), text.size());
}

void showFailure(DriverErrorSink& errors, DriverStatus status, const std::string& text) {
    std::string message = "Status " + formatHex(status) + " - " + text;
    // The prefix counts towards the 999 characters, so a text of that length loses its tail here
    // but stays whole in the channel list.
    if (message.size() > kErrorTextBufferSize - 1) message.resize(kErrorTextBufferSize - 1);
    errors.showDriverError(message);
}

}  // namespace

std::string simulationOptionString(const std::string& cardName) {
    return "Simulate=1,RangeCheck=1,QueryInstrStatus=0,Cache=1,DriverSetup=Model:" + cardName + ";";
}

std::string optionStringProblem(const std::string& cardName) {
    const auto found = cardName.find_first_of(";,=");
    if (found == std::string::npos) return {};
    // For "A,B;C" the search stops at index 1, so the message quotes the comma alone.
    return std::string("the card name holds \"") + cardName[found] +
           "\", which would change the driver's option string; the driver is not asked";
}

void ListChannelNames(SwitchDriver& driver, const std::string& cardName,
                      std::vector<std::string>& channelList, DriverErrorSink& errors) {
    channelList.clear();
    if (std::string problem = optionStringProblem(cardName); !problem.empty()) {
        channelList.push_back(problem);
        errors.showDriverError(problem);
        return;
    }
    std::int32_t count = 0;

    DriverSession session = 0;
    const DriverStatus opened = driver.initWithOptions(kSimulatedResource, false, false,
                                                       simulationOptionString(cardName), session);
    if (opened != 0) {
        channelList.push_back("Err " + formatHex(opened));
        const std::string text = driverText(driver, opened);
        channelList.push_back(text);
        showFailure(errors, opened, text);
        return;  // no session to close
    }

    // The count's status is not looked at: a failed read leaves the count 0.
    driver.getAttributeViInt32(session, nullptr, kChannelCountAttribute, count);
    // The 64-bit index can step past a count of 2147483647 without overflow. A zero or negative
    // count skips the loop and goes on to close.
    for (std::int64_t index = 1; index <= count; ++index) {
        std::array<char, kChannelNameBufferSize> name{};
        const DriverStatus status = driver.getChannelName(session, static_cast<std::int32_t>(index),
                                                          kChannelNameBufferSize, name.data());
        if (status == 0) {
            channelList.push_back(bufferText(name.data(), name.size()));
            continue;
        }
        // A failed index still adds one entry, so channel n stays at position n - 1 of the list.
        const std::string text = driverText(driver, status);
        channelList.push_back(text);
        showFailure(errors, status, text);
    }
    driver.close(session);
}

}  // namespace quillmar
