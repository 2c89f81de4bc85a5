// Number reading and printf-style formatting as the original platform's C
// runtime does them, independent of the user's locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmar {

// Reads like atof: leading white space, then the longest decimal or exponent
// form ("12", "-1.5e3"); 0 when the text does not start with one. Hexadecimal,
// "inf" and "nan" read 0. Values beyond the double range read as +-infinity.
double parseDouble(std::string_view text);

// Reads the decimal integer at the start of `text` (blanks, sign, digits);
// 0 when there is none; saturates at the int range.
int parseLeadingInt(std::string_view text);

// "%<width>.<precision>f": the exact value rounded half away from zero.
std::string formatFixed(double value, int width, int precision);

// "%e": six decimals and an exponent of at least three digits ("2.500000e+009").
std::string formatExponent(double value);

// "%d".
std::string formatInt(long long value);

// "%x" of the 32-bit pattern of `value` (negative values show eight digits).
std::string formatHex(std::int32_t value);

}  // namespace quillmar
