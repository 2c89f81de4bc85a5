// The channel names of a card, asked of the switch driver in simulation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/switch_driver.h"

namespace quillmar {

inline constexpr const char* kSimulatedResource = "PXI4::12::INSTR";
inline constexpr std::uint32_t kChannelCountAttribute = 1050203;  // IVI channel count
inline constexpr std::int32_t kChannelNameBufferSize = 100;
inline constexpr std::size_t kErrorTextBufferSize = 1000;

// "Simulate=1,RangeCheck=1,QueryInstrStatus=0,Cache=1,DriverSetup=Model:<card>;".
// The whole card name goes in, however long (docs/architecture.md,
// Compatibility: names of any length).
std::string simulationOptionString(const std::string& cardName);

// Why `cardName` cannot go into the option string: a ";" ends the model's
// name there and what follows is read as the driver's setup (another model,
// say), and drivers that split the string at "," or "=" would read another
// option. Empty when the name can go in as it is.
std::string optionStringProblem(const std::string& cardName);

// Empties `channelList`, opens a simulated session for `cardName` and lists
// the names of its channels 1 .. count, then closes the session.
//   A failed open (any status but 0, positive ones included) lists
//   "Err <status in lower-case hex>" and the driver's text, shows
//   "Status <hex> - <text>" and closes no session.
//   A failed channel index lists the driver's text in place of the name,
//   shows "Status <hex> - <text>" and goes on with the next index.
//   A name optionStringProblem refuses lists that problem alone, shows it as
//   a driver error and asks the driver nothing.
// Names are read through a buffer of 100 characters and texts through one of
// 1000, each cut at its terminator or at the buffer's end: a driver that
// forgets the terminator cannot make a line run on.
void ListChannelNames(SwitchDriver& driver, const std::string& cardName,
                      std::vector<std::string>& channelList, DriverErrorSink& errors);

// A sink that keeps the texts, for the command-line tool and for tests.
class CollectingErrorSink : public DriverErrorSink {
public:
    void showDriverError(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

}  // namespace quillmar
