#include "platform/numbers.h"

#include "nearest_double.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

// The fast paths below round once per operation, as IEEE doubles do; with
// excess precision (x87 without SSE2) they would round twice and read some
// numbers one unit off.
static_assert(FLT_EVAL_METHOD == 0, "build with SSE2 floating point (-msse2 -mfpmath=sse)");

namespace quillmar {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Digits beyond those asked for that the slow rounding looks at, and how
// many after the point hold the exact value of any double (the smallest has
// 1074).
constexpr int kGuard = 40;
constexpr int kAllDecimals = 1100;
// Room for any text to_chars writes here: the 309 digits before the point of
// the largest double, the point, the most digits asked for after it, and an
// exponent ("e+308").
constexpr std::size_t kDigitsRoom = std::numeric_limits<double>::max_exponent10 + 1 + 1 +
                                    std::max(kAllDecimals, kMaxFixedPrecision + kGuard) + 8;

// to_chars of `magnitude` into `buffer`, which is kDigitsRoom long.
std::string_view digitsOf(char* buffer, double magnitude, std::chars_format format, int precision) {
    const auto result = std::to_chars(buffer, buffer + kDigitsRoom, magnitude, format, precision);
    // Never reached with the precisions allowed: a short buffer is a fault, not text.
    if (result.ec != std::errc()) throw std::length_error("number text longer than its buffer");
    return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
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
// given format, rounded half away from zero from its exact binary value, the
// slow way: to_chars rounds ties to even, so look 40 digits further, and at an
// apparent exact tie at the full expansion.
std::string roundedHalfAway(double magnitude, std::chars_format format, int precision) {
    char buffer[kDigitsRoom];
    std::string text(digitsOf(buffer, magnitude, format, precision + kGuard));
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
        // Exactly half at this depth: check the full expansion.
        std::string_view full = digitsOf(buffer, magnitude, format, kAllDecimals);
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

// Whether `magnitude` lies exactly halfway between two neighbouring multiples
// of 10^-decimals (decimals may be negative): the only values where rounding
// half to even and half away from zero differ. Exact: with magnitude =
// odd * 2^power, it is a tie when magnitude * 2 * 10^decimals is an odd integer.
bool isExactTie(double magnitude, int decimals) {
    if (magnitude == 0) return false;
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int zeros = std::countr_zero(mantissa);
    const std::uint64_t odd = mantissa >> zeros;
    const int power = exponent - 53 + zeros;
    // odd * 5^decimals * 2^(power + 1 + decimals), odd whenever an integer.
    if (decimals >= 0) return power + 1 + decimals == 0;
    // odd * 2^(power + 1 + decimals) / 5^-decimals: 5^-decimals must divide odd.
    if (power + 1 + decimals != 0) return false;
    std::uint64_t divisor = 1;
    for (int i = 0; i < -decimals; ++i) {
        if (divisor > odd) return false;
        divisor *= 5;
    }
    return odd % divisor == 0;
}

// As roundedHalfAway, fast: away from an exact tie, to_chars already gives
// the nearest.
std::string roundedDigits(double magnitude, std::chars_format format, int precision) {
    char buffer[kDigitsRoom];
    const std::string_view text = digitsOf(buffer, magnitude, format, precision);
    bool tie = false;
    if (format == std::chars_format::fixed) {
        tie = isExactTie(magnitude, precision);
    } else {
        // The printed exponent, or one less when rounding carried into it.
        const auto e = text.find('e');
        int exponent = 0;
        std::from_chars(text.data() + e + 2, text.data() + text.size(), exponent);
        if (text[e + 1] == '-') exponent = -exponent;
        tie = isExactTie(magnitude, precision - exponent) ||
              isExactTie(magnitude, precision - exponent + 1);
    }
    return tie ? roundedHalfAway(magnitude, format, precision) : std::string(text);
}

std::string nonFinite(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    return value < 0 ? "-inf" : "inf";
}

// The digits, after a minus sign when negative, padded with blanks in front to
// `width`: as printf lays out a number.
std::string laidOut(bool negative, std::string_view digits, int width) {
    const std::size_t length = digits.size() + (negative ? 1 : 0);
    const std::size_t padding =
        static_cast<int>(length) < width ? static_cast<std::size_t>(width) - length : 0;
    // Built by appending: GCC 12 at -O3 warns falsely on inserting at the front.
    std::string text;
    text.reserve(padding + length);
    text.append(padding, ' ');
    if (negative) text += '-';
    text += digits;
    return text;
}

}  // namespace

std::size_t numberLength(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    const std::size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            return j;
        }
    }
    return end;
}

namespace {

// Whether a number form too far from 1 for a double is tiny (reads 0) rather
// than huge (reads infinity): the power of ten of its first significant digit.
bool isTiny(std::string_view number) {
    long long scale = 0;
    bool seenPoint = false, significant = false;
    std::size_t i = 0;
    for (; i < number.size() && !significant; ++i) {
        const char c = number[i];
        if (c == '.') {
            seenPoint = true;
        } else if (isDigit(c)) {
            if (c != '0') {
                significant = true;
                if (seenPoint) --scale;
            } else if (seenPoint) {
                --scale;
            }
        }
    }
    for (; i < number.size() && !seenPoint && isDigit(number[i]); ++i) ++scale;
    const auto e = number.find_first_of("eE");
    if (e != std::string_view::npos) {
        long long exponent = 0;
        std::size_t j = e + 1;
        const bool negative = j < number.size() && number[j] == '-';
        if (j < number.size() && (number[j] == '+' || number[j] == '-')) ++j;
        for (; j < number.size() && exponent < 100000; ++j)
            exponent = exponent * 10 + (number[j] - '0');
        scale += negative ? -exponent : exponent;
    }
    return scale < 0;
}

// The value of the unsigned number form at the start of `text` (see
// numberLength) when its digits fit in a double exactly and its power of ten
// is one a double holds exactly: one multiplication or division of two exact
// values rounds once, to the same double as the full conversion. Most values
// in a card file are of this kind, and one pass reads them. nullopt for any
// other text; the full conversion then decides.
std::optional<double> shortDecimal(std::string_view text) {
    constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::uint64_t kExactDigits = std::uint64_t{1} << 53;
    const std::size_t size = text.size();
    std::uint64_t digits = 0;
    int scale = 0;  // the power of ten of the last digit taken
    std::size_t i = 0, count = 0;
    const auto takeDigit = [&] {
        digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
        ++count;
        return digits < kExactDigits;
    };
    for (; i < size && isDigit(text[i]); ++i) {
        if (!takeDigit()) return std::nullopt;
    }
    if (i < size && text[i] == '.') {
        for (++i; i < size && isDigit(text[i]); ++i, --scale) {
            if (!takeDigit()) return std::nullopt;
        }
    }
    if (count == 0) return std::nullopt;
    // An exponent counts only with digits.
    if (i < size && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        std::size_t j = i + 1;
        const bool negative = j < size && text[j] == '-';
        if (j < size && (text[j] == '+' || text[j] == '-')) ++j;
        int exponent = 0;
        for (; j < size && isDigit(text[j]); ++j) {
            if (exponent > 1000) return std::nullopt;
            exponent = exponent * 10 + (text[j] - '0');
        }
        scale += negative ? -exponent : exponent;
    }
    if (scale < -22 || scale > 22) return std::nullopt;
    const auto value = static_cast<double>(digits);
    return scale < 0 ? value / kPowers[-scale] : value * kPowers[scale];
}

}  // namespace

double parseDouble(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    text.remove_prefix(i);
    const bool negative = !text.empty() && text[0] == '-';
    const std::size_t sign = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (const auto value = shortDecimal(text.substr(sign))) return negative ? -*value : *value;
    const std::size_t length = numberLength(text);
    if (length == 0) return 0.0;
    std::string_view number = text.substr(sign, length - sign);
    // The old runtime also takes d or D as the exponent letter.
    std::string withE;
    const auto d =
        std::find_if(number.begin(), number.end(), [](char c) { return c == 'd' || c == 'D'; });
    if (d != number.end()) {
        withE = number;
        withE[static_cast<std::size_t>(d - number.begin())] = 'e';
        number = withE;
    }
    double guess = 0.0;
    const char* last = number.data() + number.size();
    const auto [ptr, ec] = std::from_chars(number.data(), last, guess, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        guess = isTiny(number) ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (ec != std::errc() || ptr != last) {
        return 0.0;
    }
    // from_chars rounds as its library was built: the 32-bit Windows one
    // with the x87 unit's double rounding, one unit off at times.
    const double value = nearestDouble(number, guess);
    return negative ? -value : value;
}

bool appendEverydayFixed(std::string& text, double value, int width, int precision) {
    constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (!std::isfinite(value) || precision < 0 || precision > 9) return false;
    // Below 2^40 the product is off by at most 2^-13: unless its fraction
    // lies that close to a half, it rounds as the exact value does.
    const double scaled = std::fabs(value) * kPowers[precision];
    if (!(scaled < 0x1p40)) return false;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) <= 0x1p-12) return false;
    std::uint64_t nearest = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    std::size_t digits = 1;
    for (std::uint64_t rest = nearest / 10; rest != 0; rest /= 10) ++digits;
    const auto decimals = static_cast<std::size_t>(precision);
    const bool negative = std::signbit(value);
    // At least one digit before the point.
    const std::size_t length =
        std::max(digits, decimals + 1) + (decimals > 0 ? 1 : 0) + (negative ? 1 : 0);
    const std::size_t padding =
        static_cast<int>(length) < width ? static_cast<std::size_t>(width) - length : 0;
    // Written in place from the last digit back, one character at a time.
    text.resize(text.size() + padding + length, ' ');
    char* p = text.data() + text.size();
    for (std::size_t i = 0; i < decimals; ++i, nearest /= 10) {
        *--p = static_cast<char>('0' + nearest % 10);
    }
    if (decimals > 0) *--p = '.';
    do {
        *--p = static_cast<char>('0' + nearest % 10);
        nearest /= 10;
    } while (nearest != 0);
    if (negative) *--p = '-';
    return true;
}

std::string formatFixed(double value, int width, int precision) {
    if (precision < 0 || precision > kMaxFixedPrecision) {
        throw std::out_of_range("formatFixed: precision " + std::to_string(precision) +
                                " outside 0 to " + std::to_string(kMaxFixedPrecision));
    }
    std::string text;
    if (appendEverydayFixed(text, value, width, precision)) return text;
    if (!std::isfinite(value)) return laidOut(false, nonFinite(value), width);
    return laidOut(std::signbit(value),
                   roundedDigits(std::fabs(value), std::chars_format::fixed, precision), width);
}

std::string formatExponent(double value) {
    if (!std::isfinite(value)) return nonFinite(value);
    std::string text = roundedDigits(std::fabs(value), std::chars_format::scientific, 6);
    // At least three exponent digits: e+009 (docs/architecture.md, Compatibility).
    const auto e = text.find('e');
    const std::size_t expDigits = text.size() - (e + 2);
    if (expDigits < 3) text.insert(e + 2, 3 - expDigits, '0');
    return laidOut(std::signbit(value), text, 0);
}

std::string formatShortest(double value) {
    if (!std::isfinite(value)) return nonFinite(value);
    char buffer[32];  // the longest, "-2.2250738585072014e-308", has 24
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (result.ec != std::errc()) throw std::length_error("number text longer than its buffer");
    return std::string(buffer, result.ptr);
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
