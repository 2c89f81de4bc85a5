// The exact decimal expansion of a double, rounded half away from zero by
// hand: the oracle the number formatting is checked against, in the tests
// and the number fuzzer.
#pragma once

#include <charconv>
#include <cmath>
#include <string>

namespace quillmar::testing {

// Adds one in the last place of `digits` (a point is passed over); true
// when the carry runs out of the front.
inline bool carryIntoDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it == '.') continue;
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

// `value` (finite) with `precision` digits after the point, from the exact
// expansion (to_chars with more digits than any double has), rounded half
// away from zero by hand.
inline std::string roundedByHand(double value, int precision) {
    char buffer[1500];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                   std::chars_format::fixed, 1100)
                         .ptr;
    std::string digits(buffer, end);
    const auto point = digits.find('.');
    const bool up = digits[point + 1 + static_cast<std::size_t>(precision)] >= '5';
    digits.resize(precision == 0 ? point : point + 1 + static_cast<std::size_t>(precision));
    if (up && carryIntoDigits(digits)) digits.insert(0, "1");
    return (std::signbit(value) ? "-" : "") + digits;
}

// `value` (finite) as "%e" writes it with a three-digit exponent, from the
// exact expansion rounded half away from zero by hand.
inline std::string exponentByHand(double value) {
    char buffer[1500];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                   std::chars_format::scientific, 1100)
                         .ptr;
    const std::string text(buffer, end);
    const auto e = text.find('e');
    int exponent = std::stoi(text.substr(e + 1));
    std::string digits = text.substr(0, 8);  // "d.dddddd"
    if (text[8] >= '5' && carryIntoDigits(digits)) {
        digits = "1.000000";
        ++exponent;
    }
    std::string power = std::to_string(exponent < 0 ? -exponent : exponent);
    if (power.size() < 3) power.insert(0, 3 - power.size(), '0');
    return (std::signbit(value) ? "-" : "") + digits + (exponent < 0 ? "e-" : "e+") + power;
}

}  // namespace quillmar::testing
