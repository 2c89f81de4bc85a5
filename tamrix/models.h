// The card models the simulation knows and the channels it derives from a
// model name (the rule is documented in tamrix/tamrix.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamrix {

enum class ChannelScheme { Switches, Matrix, CrossPoint, Changeover };

// The channel layout of one model: `count` channels named by `scheme`.
// `lines` is the second dimension (columns of a matrix, y-lines of a
// cross-point); 1 for switches; 3 (com, nc, no) for changeover relays.
struct ModelLayout {
    ChannelScheme scheme = ChannelScheme::Switches;
    std::int32_t count = 0;
    std::int32_t lines = 1;
};

// The layout of `model`, or nullopt when the model is not known.
std::optional<ModelLayout> modelLayout(std::string_view model);

// Name of channel `index` (1 .. layout.count); empty outside that range.
std::string channelName(const ModelLayout& layout, std::int32_t index);

}  // namespace tamrix
