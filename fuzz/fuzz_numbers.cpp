// The number code against exact oracles. The first byte picks the check:
//   'n'  a number built from the input in the grammar parseDouble and
//        from_chars share: parseDouble must give the correctly rounded
//        double that from_chars gives (0 or infinity beyond a double's range);
//   'f'  a double, a precision and a width from the input: formatFixed and
//        formatExponent must give the exact expansion rounded by hand, and
//        refuse a precision outside their contract;
//   else the input as text: parseDouble reads only the form numberLength
//        measures, and never crashes.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "exact_decimal.h"
#include "platform/numbers.h"

namespace {

using quillmar::testing::exponentByHand;
using quillmar::testing::roundedByHand;

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint8_t next() { return m_used < m_size ? m_data[m_used++] : 0; }
    bool empty() const { return m_used == m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_used = 0;
};

bool sameDouble(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Leading blanks, a sign, digits with a point, an exponent with d, D, e or E,
// then characters that cannot go on with the number: its value is known by
// construction.
void checkBuiltNumber(Bytes& in) {
    const std::uint8_t shape = in.next();
    const bool minus = shape & 1, plus = !minus && (shape & 2);
    const bool point = shape & 4, exponent = shape & 8;
    const char letter = "eEdD"[(shape >> 4) & 3];
    const bool exponentSign = shape & 64, exponentMinus = exponentSign && (shape & 128);
    const std::size_t wholeCount = in.next() % 40, fractionCount = in.next() % 40;
    const std::size_t exponentCount = in.next() % 24;

    std::string text(in.next() % 4, ' ');
    for (char& c : text) c = " \t\n\v\f\r"[in.next() % 6];
    std::string whole, fraction, power;
    for (std::size_t i = 0; i < wholeCount; ++i) whole += static_cast<char>('0' + in.next() % 10);
    for (std::size_t i = 0; i < fractionCount; ++i)
        fraction += static_cast<char>('0' + in.next() % 10);
    for (std::size_t i = 0; i < exponentCount; ++i)
        power += static_cast<char>('0' + in.next() % 10);
    if (!point) fraction.clear();
    const bool hasDigits = !whole.empty() || !fraction.empty();
    // An exponent counts only after digits, and with digits of its own.
    const bool exponentRead = exponent && hasDigits && !power.empty();

    std::string number = minus ? "-" : plus ? "+" : "";
    number += whole;
    if (point) number += "." + fraction;
    if (exponent) {
        number += letter;
        if (exponentSign) number += exponentMinus ? '-' : '+';
        number += power;
    }
    text += number;
    while (!in.empty()) text += "x ,;eEdD+-"[in.next() % 10];

    double expected = 0;
    if (hasDigits) {
        std::string plain = (minus ? "-" : "") + whole + (point ? "." + fraction : "");
        if (exponentRead) plain += std::string("e") + (exponentMinus ? "-" : "") + power;
        const auto [end, error] =
            std::from_chars(plain.data(), plain.data() + plain.size(), expected);
        if (error == std::errc::result_out_of_range) {
            // Beyond a double's range: tiny reads 0, huge infinity. Which one
            // the power of ten of the first significant digit tells.
            const std::string digits = whole + fraction;
            const std::size_t first = digits.find_first_not_of('0');
            long long scale = 0;
            if (exponentRead) {
                for (const char c : power)
                    scale = std::min(scale * 10 + (c - '0'), 1'000'000'000LL);
            }
            if (exponentMinus) scale = -scale;
            scale += static_cast<long long>(whole.size()) - 1 - static_cast<long long>(first);
            expected = scale < 0 ? 0.0 : std::numeric_limits<double>::infinity();
            if (minus) expected = -expected;
        } else if (error != std::errc() || end != plain.data() + plain.size()) {
            __builtin_trap();  // the oracle must read all it built
        }
    }
    if (!sameDouble(quillmar::parseDouble(text), expected)) __builtin_trap();
}

void checkFormats(Bytes& in) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | in.next();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    const auto precision = static_cast<std::int16_t>(in.next() << 8 | in.next());
    const auto width = static_cast<std::int8_t>(in.next());

    if (precision < 0 || precision > quillmar::kMaxFixedPrecision) {
        try {
            quillmar::formatFixed(value, width, precision);
        } catch (const std::out_of_range&) {
            return;
        }
        __builtin_trap();  // a precision outside the contract must be refused
    }
    const std::string fixed = quillmar::formatFixed(value, width, precision);
    std::string everyday = "before ";
    if (quillmar::appendEverydayFixed(everyday, value, width, precision)) {
        if (everyday != "before " + fixed) __builtin_trap();
    } else if (everyday != "before ") {
        __builtin_trap();  // refused, the text stays as it was
    }
    if (!std::isfinite(value)) return;
    std::string expected = roundedByHand(value, precision);
    if (static_cast<int>(expected.size()) < width) {
        expected.insert(0, static_cast<std::size_t>(width) - expected.size(), ' ');
    }
    if (fixed != expected) __builtin_trap();
    if (quillmar::formatExponent(value) != exponentByHand(value)) __builtin_trap();
    // The shortest text reads back as the same double.
    if (!sameDouble(quillmar::parseDouble(quillmar::formatShortest(value)), value))
        __builtin_trap();
}

// Any text: the value is that of the form numberLength measures after the
// blanks, whatever follows it.
void checkText(std::string_view text) {
    const double value = quillmar::parseDouble(text);
    std::size_t blanks = 0;
    while (blanks < text.size() && isBlank(text[blanks])) ++blanks;
    const std::size_t length = quillmar::numberLength(text.substr(blanks));
    if (blanks + length > text.size()) __builtin_trap();
    if (!sameDouble(quillmar::parseDouble(text.substr(0, blanks + length)), value))
        __builtin_trap();
    if (length == 0 && value != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Bytes in(data + 1, size - 1);
    switch (data[0]) {
        case 'n':
            checkBuiltNumber(in);
            break;
        case 'f':
            checkFormats(in);
            break;
        default:
            checkText(std::string_view(reinterpret_cast<const char*>(data), size));
            break;
    }
    return 0;
}
