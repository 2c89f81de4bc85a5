// Number reading and printf-style formatting as the original platform's C
// runtime does them, independent of the user's locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillmar {

// The length of the longest decimal or exponent form at the start of `text`
// (sign, digits with an optional point, then e, E, d or D with an optional
// sign and digits), or 0 when it starts with none. The one number grammar of
// the system: the reader and the database check both use it.
std::size_t numberLength(std::string_view text);

// Reads like the original's atof: leading white space, then the longest form
// numberLength finds ("12", "-1.5e3", "2.5D+2"); 0 when the text does not start
// with one. Hexadecimal, "inf" and "nan" read 0. Values too large for a double
// read as +-infinity, values too small as 0.
double parseDouble(std::string_view text);

// The most digits after the point formatFixed writes: the smallest double,
// 2^-1074, has that many, so every double shows exactly with them.
inline constexpr int kMaxFixedPrecision = 1074;

// "%<width>.<precision>f": the exact value rounded half away from zero,
// padded with blanks in front to `width` (none when it is 0 or less).
// Throws std::out_of_range for a precision below 0 or above
// kMaxFixedPrecision.
std::string formatFixed(double value, int width, int precision);

// formatFixed's text of a value of everyday size (below 2^40 once scaled by
// its decimals, up to nine decimals), appended to `text`; false, and `text`
// unchanged, for any other value (then formatFixed it). For the many
// numbers of a table, without a string for each.
bool appendEverydayFixed(std::string& text, double value, int width, int precision);

// "%e": six decimals and an exponent of at least three digits ("2.500000e+009").
std::string formatExponent(double value);

// The shortest text that reads back as the same double ("0.004", "-0.5",
// "1e+120"), as a person would type it; "inf", "-inf", "nan" or "-nan" for
// the others.
std::string formatShortest(double value);

// "%d".
std::string formatInt(long long value);

// "%x" of the 32-bit pattern of `value` (negative values show eight digits).
std::string formatHex(std::int32_t value);

}  // namespace quillmar
