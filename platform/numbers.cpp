#include "platform/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace quillmar {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Adds one unit in the last place of the decimal digits; true when the carry
// runs out of the front ("9.99" -> "0.00" with a carry).
bool incrementDigits(std::string& digits) {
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

// The magnitude of `value` with `precision` digits after the point in the
// given format, rounded half away from zero from its exact binary value.
// to_chars rounds ties to even, so look further: 40 more digits decide every
// case except an apparent exact tie, which the full expansion settles.
std::string roundedDigits(double magnitude, std::chars_format format, int precision) {
    constexpr int kGuard = 40;
    char buffer[1200];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, format, precision + kGuard);
    std::string text(buffer, result.ptr);
    std::string exponent;
    if (format == std::chars_format::scientific) {
        const auto e = text.find('e');
        exponent = text.substr(e);
        text.resize(e);
    }
    const auto point = text.find('.');
    const std::size_t keep = point + 1 + precision;
    std::string_view tail(text.data() + keep, text.size() - keep);
    bool roundUp = tail.front() >= '5';
    if (tail.front() == '5' && tail.find_first_not_of('0', 1) == std::string_view::npos) {
        // Exactly half at this depth: check the full expansion (a double has
        // at most 1074 digits after the point).
        auto exact = std::to_chars(buffer, buffer + sizeof buffer, magnitude, format, 1100);
        std::string_view full(buffer, exact.ptr);
        if (format == std::chars_format::scientific) full = full.substr(0, full.find('e'));
        const auto exactTail = full.substr(keep);
        roundUp = exactTail.front() >= '5';  // a tie or above goes away from zero
    }
    text.resize(precision == 0 ? point : keep);
    if (roundUp && incrementDigits(text)) {
        text.insert(text.begin(), '1');
        if (format == std::chars_format::scientific) {
            // "9.99e+00" rounded up to "10.0": the mantissa is exactly 1.
            text = precision > 0 ? "1." + std::string(precision, '0') : "1";
            int e = 0;
            std::from_chars(exponent.data() + 2, exponent.data() + exponent.size(), e);
            e = (exponent[1] == '-' ? -e : e) + 1;
            exponent = e < 0 ? "e-" + std::to_string(-e) : "e+" + std::to_string(e);
        }
    }
    return text + exponent;
}

std::string nonFinite(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    return value < 0 ? "-inf" : "inf";
}

// Built by appending: GCC 12 at -O3 warns falsely on inserting at the front.
std::string withSign(bool negative, const std::string& digits) {
    std::string text;
    text.reserve(digits.size() + 1);
    if (negative) text += '-';
    text += digits;
    return text;
}

std::string padLeft(std::string text, int width) {
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return text;
}

}  // namespace

double parseDouble(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    const std::size_t start = i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t numberStart = i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    std::size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            end = j;
        }
    }
    (void)start;
    double value = 0.0;
    const char* first = text.data() + numberStart;
    const char* last = text.data() + end;
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Like strtod: overflow gives infinity, underflow zero.
        const auto e = std::string_view(first, last - first).find_first_of("eE");
        const bool tiny = e != std::string_view::npos && first[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (ec != std::errc() || ptr != last) {
        return 0.0;
    }
    return negative ? -value : value;
}

int parseLeadingInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > std::numeric_limits<int>::max()) {
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
        }
    }
    return static_cast<int>(negative ? -value : value);
}

std::string formatFixed(double value, int width, int precision) {
    if (!std::isfinite(value)) return padLeft(nonFinite(value), width);
    return padLeft(withSign(std::signbit(value),
                            roundedDigits(std::fabs(value), std::chars_format::fixed, precision)),
                   width);
}

std::string formatExponent(double value) {
    if (!std::isfinite(value)) return nonFinite(value);
    std::string text = roundedDigits(std::fabs(value), std::chars_format::scientific, 6);
    // At least three exponent digits: e+009 (docs/architecture.md, Compatibility).
    const auto e = text.find('e');
    const std::size_t expDigits = text.size() - (e + 2);
    if (expDigits < 3) text.insert(e + 2, 3 - expDigits, '0');
    return withSign(std::signbit(value), text);
}

std::string formatInt(long long value) {
    return std::to_string(value);
}

std::string formatHex(std::int32_t value) {
    char buffer[16];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint32_t>(value), 16);
    return std::string(buffer, result.ptr);
}

}  // namespace quillmar
