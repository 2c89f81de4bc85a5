/*
 * Turns a card model name into a channel layout, and a channel number of that layout into a name.
 * modelLayout checks the shape of the name, picks the scheme from its second digit and works out
 * the sizes from its two three-digit groups. channelName then splits the number by the layout's
 * `lines`, so `lines` must never be 0; modelLayout sets at least 1. No state is kept between
 * calls.
 */
#include "models.h"

namespace tamrix {
namespace {

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool isAsciiAlnum(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Expects digits only, which the shape check in modelLayout ensures; three digits give at most
// 999.
int digitsValue(std::string_view digits) {
    int value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
}

}  // namespace

std::optional<ModelLayout> modelLayout(std::string_view model) {
    // "AB-CDE-FGH" then optionally "-" and a letter/digit suffix.
    constexpr std::string_view kShape = "99-999-999";
    // Must come before the loop, which reads model[0] to model[9].
    if (model.size() < kShape.size()) return std::nullopt;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const bool ok = kShape[i] == '-' ? model[i] == '-' : isDigit(model[i]);
        if (!ok) return std::nullopt;
    }
    const std::string_view rest = model.substr(kShape.size());
    if (!rest.empty()) {
        // A lone trailing "-" is refused. An accepted suffix has no effect on the layout.
        if (rest.size() < 2 || rest.front() != '-') return std::nullopt;
        for (char c : rest.substr(1)) {
            if (!isAsciiAlnum(c)) return std::nullopt;
        }
    }
    const char a = model[0];
    const char b = model[1];
    if ((a != '4' && a != '5' && a != '6') || b == '9') return std::nullopt;

    const int s = digitsValue(model.substr(3, 3));
    const int v = digitsValue(model.substr(7, 3));
    ModelLayout layout;
    switch (b) {
        case '0':
        case '1':
        case '2':
            layout.scheme = ChannelScheme::Switches;
            // For 40-110-021, 110 + 21 = 131 and 131 % 8 = 3, so 8 * 4 = 32 switches.
            layout.count = 8 * (1 + (s + v) % 8);
            layout.lines = 1;
            break;
        case '3':
        case '4':
            layout.scheme = ChannelScheme::Matrix;
            // `lines` is set first because `count` multiplies by it. 43-110-021 gives 4 + 8 = 12
            // columns and 2 + 5 = 7 rows, 84 channels.
            layout.lines = 4 + v % 13;  // columns
            layout.count = (2 + s % 7) * layout.lines;
            break;
        case '5':
            layout.scheme = ChannelScheme::CrossPoint;
            layout.lines = 2 + s % 7;  // y-lines
            layout.count = (4 + v % 13) * layout.lines;
            break;
        default:  // '6', '7', '8'
            layout.scheme = ChannelScheme::Changeover;
            layout.lines = 3;
            layout.count = 3 * (1 + (s + v) % 32);
            break;
    }
    return layout;
}

std::string channelName(const ModelLayout& layout, std::int32_t index) {
    if (index < 1 || index > layout.count) return {};
    // Numbers run along a row first: with 12 columns, index 13 gives major 2 and minor 1, "r2c1".
    const std::int32_t major = (index - 1) / layout.lines + 1;
    const std::int32_t minor = (index - 1) % layout.lines + 1;
    switch (layout.scheme) {
        case ChannelScheme::Switches:
            return "ch" + std::to_string(index);
        case ChannelScheme::Matrix:
            return "r" + std::to_string(major) + "c" + std::to_string(minor);
        case ChannelScheme::CrossPoint:
            return "x" + std::to_string(major) + "y" + std::to_string(minor);
        case ChannelScheme::Changeover:
            break;
    }
    constexpr const char* kContacts[] = {"com", "nc", "no"};
    // A changeover layout has 3 lines, which keeps minor - 1 within the array; index 4 is "com2".
    return kContacts[minor - 1] + std::to_string(major);
}

}  // namespace tamrix
