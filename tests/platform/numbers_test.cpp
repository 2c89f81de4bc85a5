#include "platform/numbers.h"

#include "nearest_double.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exact_decimal.h"

namespace quillmar {
namespace {

using quillmar::testing::exponentByHand;
using quillmar::testing::roundedByHand;

struct ParseCase {
    const char* text;
    double expected;
};

// Reads like the C runtime's atof, whatever the locale.
TEST(ParseDouble, ReadsTheLongestDecimalOrExponentForm) {
    const ParseCase cases[] = {
        {"12", 12},
        {" 12", 12},
        {"\t-1.5", -1.5},
        {"+3", 3},
        {"1.5", 1.5},
        {"1,5", 1},
        {".5", 0.5},
        {"5.", 5},
        {"1e3", 1000},
        {"1E-3", 0.001},
        {"1e", 1},
        {"1e+", 1},
        {"2.5e9", 2.5e9},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {".", 0},
        {"0x1A", 0},
        {"inf", 0},
        {"nan", 0},
        {"-0", 0},
        {"1e-999", 0},
        {"0.0005", 0.0005},
        // The old runtime's d exponent, and values too small for a double.
        {"1d3", 1000},
        {"2.5D+2", 250},
        {"4d-1", 0.4},
        {"1d", 1},
        {"-1D1x", -10},
        {"1e-400", 0},
        {"-1e-400", 0},
        // Exponents of many digits, leading zeros and beyond a double's range.
        {"1e0000000000000000005", 1e5},
        {"2e-0", 2},
        {"+.5e1", 5},
        {"1e1001", std::numeric_limits<double>::infinity()},
        {"1e-1001", 0},
        {"0.0e99999", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseDouble(c.text), c.expected);
    }
    EXPECT_TRUE(std::signbit(parseDouble("-0")));
    EXPECT_EQ(parseDouble("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(parseDouble("-1e999"), -std::numeric_limits<double>::infinity());
    // Tiny without an exponent: 400 zeros after the point.
    EXPECT_EQ(parseDouble("0." + std::string(400, '0') + "1"), 0.0);
    EXPECT_EQ(parseDouble("1" + std::string(400, '0')), std::numeric_limits<double>::infinity());
    EXPECT_EQ(parseDouble("0.000" + std::string(400, '0') + "1e401"), 1e-3);
}

// A non-negative decimal, exactly: digits x 10^-decimals.
struct ExactDecimal {
    std::string digits;
    int decimals = 0;
};

// The same value with `decimals` places, at least as many as it has.
std::string withDecimals(const ExactDecimal& value, int decimals) {
    return value.digits + std::string(static_cast<std::size_t>(decimals - value.decimals), '0');
}

std::strong_ordering compare(const ExactDecimal& a, const ExactDecimal& b) {
    const int decimals = std::max(a.decimals, b.decimals);
    std::string x = withDecimals(a, decimals), y = withDecimals(b, decimals);
    x.erase(0, std::min(x.find_first_not_of('0'), x.size()));
    y.erase(0, std::min(y.find_first_not_of('0'), y.size()));
    if (x.size() != y.size()) return x.size() <=> y.size();
    return x.compare(y) <=> 0;
}

ExactDecimal sum(const ExactDecimal& a, const ExactDecimal& b) {
    const int decimals = std::max(a.decimals, b.decimals);
    std::string x = withDecimals(a, decimals), y = withDecimals(b, decimals);
    if (x.size() < y.size()) std::swap(x, y);
    y.insert(0, x.size() - y.size(), '0');
    int carry = 0;
    for (std::size_t i = x.size(); i-- > 0;) {
        const int digit = (x[i] - '0') + (y[i] - '0') + carry;
        x[i] = static_cast<char>('0' + digit % 10);
        carry = digit / 10;
    }
    return {carry != 0 ? "1" + x : x, decimals};
}

// The exact value of a non-negative double (+infinity as 2^1024), to
// `decimals` places: to_chars's fixed form, whole integer arithmetic in
// every C++ library, rounds nothing when given places enough.
ExactDecimal exactValue(double value, int decimals) {
    if (std::isinf(value)) {
        const ExactDecimal half = exactValue(0x1p1023, 0);
        return sum(half, half);
    }
    std::string text(1500, '\0');
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::fixed, decimals);
    text.resize(static_cast<std::size_t>(result.ptr - text.data()));
    if (decimals > 0) text.erase(text.size() - static_cast<std::size_t>(decimals) - 1, 1);
    return {text, decimals};
}

// The exact value of a number form such as "-12.5e-3" or "2.5D+2", without its sign.
ExactDecimal exactValue(std::string_view form) {
    if (!form.empty() && (form[0] == '+' || form[0] == '-')) form.remove_prefix(1);
    const auto letter = form.find_first_of("eEdD");
    const std::string_view mantissa = form.substr(0, letter);
    const auto point = mantissa.find('.');
    ExactDecimal value{std::string(mantissa.substr(0, point)), 0};
    if (point != std::string_view::npos) {
        value.digits += mantissa.substr(point + 1);
        value.decimals = static_cast<int>(mantissa.size() - point - 1);
    }
    if (letter != std::string_view::npos)
        value.decimals -= std::stoi(std::string(form.substr(letter + 1)));
    if (value.decimals < 0) {
        value.digits.append(static_cast<std::size_t>(-value.decimals), '0');
        value.decimals = 0;
    }
    return value;
}

bool isEven(double value) {
    return (std::bit_cast<std::uint64_t>(value) & 1) == 0;
}

// Whether `result` is the double nearest to the number form `text` (ties to
// the even one, +infinity from halfway past the largest double on), checked
// in exact decimal arithmetic: twice the text's value against the sums of
// the result and each of its neighbours.
::testing::AssertionResult isNearestDouble(std::string_view text, double result) {
    const bool negative = !text.empty() && text[0] == '-';
    if (std::signbit(result) != negative) return ::testing::AssertionFailure() << "wrong sign";
    const double magnitude = std::fabs(result);
    const ExactDecimal value = exactValue(text);
    const ExactDecimal twice = sum(value, value);
    // Places for the result and its neighbours, whose units in the last
    // place go down to 2^(exponent - 54).
    int exponent = 0;
    std::frexp(magnitude, &exponent);
    const int decimals = magnitude == 0 ? 1074 : std::clamp(54 - exponent, 0, 1074);
    const ExactDecimal exact = exactValue(magnitude, decimals);
    if (!std::isinf(magnitude)) {
        const double next = std::nextafter(magnitude, std::numeric_limits<double>::infinity());
        const auto order = compare(twice, sum(exact, exactValue(next, decimals)));
        if (order > 0 || (order == 0 && !isEven(magnitude))) {
            return ::testing::AssertionFailure() << "nearer to " << next << " than " << result;
        }
    }
    if (magnitude > 0) {
        const double previous = std::nextafter(magnitude, 0.0);
        const auto order = compare(twice, sum(exactValue(previous, decimals), exact));
        if (order < 0 || (order == 0 && !isEven(magnitude))) {
            return ::testing::AssertionFailure() << "nearer to " << previous << " than " << result;
        }
    }
    return ::testing::AssertionSuccess();
}

// Forms whose correct double one rounding too many misses (the x87 unit's
// extended precision before the double: the 32-bit Windows C++ library reads
// 653199850622497e8 one unit low), ties and near-ties, and the edges of the
// range.
const ParseCase kHardCases[] = {
    {"653199850622497E+8", 0x1.baa01c8dc017fp+75},
    {"653199850622497d8", 0x1.baa01c8dc017fp+75},
    {"65319985062249700000000", 0x1.baa01c8dc017fp+75},
    {"0.0000000065319985062249700000000000e31", 0x1.baa01c8dc017fp+75},
    {"9355795644167e23", 0x1.685f448c0499fp+119},
    {"36614424563281e24", 0x1.b8bae81aea367p+124},
    {"852919197e29", 0x1.00aa813ee2969p+126},
    {"75801e33", 0x1.c835eebd03207p+125},
    {"9007199254740993", 0x1p+53},  // halfway: to the even neighbour
    {"9007199254740995", 0x1.0000000000002p+53},
    {"9007199254740993.0000000000000000000000000001", 0x1.0000000000001p+53},
    {"9007199254740994.99999999999999999999999", 0x1.0000000000001p+53},
    {"1.00000000000000011102230246251565404236316680908203125", 0x1p+0},  // 1 + 2^-53
    {"1.00000000000000011102230246251565404236316680908203126", 0x1.0000000000001p+0},
    {"1.00000000000000011102230246251565404236316680908203124", 0x1p+0},
    {"123456789012345678901234567890e-40", 0x1.b25ffd636ec12p-37},
    {"1e23", 0x1.52d02c7e14af6p+76},
    {"8.9255e-5", 0x1.765cd39593d08p-14},
    {"2.98023223876953125E-8", 0x1p-25},
    // Subnormals: half the smallest (2.4703282292062327208...e-324) reads 0.
    {"2.4703282292062327e-324", 0.0},
    {"2.4703282292062328e-324", 0x0.0000000000001p-1022},
    {"4.9406564584124654e-324", 0x0.0000000000001p-1022},
    {"5e-324", 0x0.0000000000001p-1022},
    {"1e-324", 0.0},
    {"7.4109846876186982e-324", 0x0.0000000000002p-1022},
    {"2.2250738585072009e-308", 0x0.fffffffffffffp-1022},
    {"2.2250738585072011e-308", 0x0.fffffffffffffp-1022},
    {"2.2250738585072012e-308", 0x1p-1022},
    {"2.2250738585072014e-308", 0x1p-1022},
    // The largest double, and halfway past it (2^1024 - 2^970) and on.
    {"1.7976931348623157e308", 0x1.fffffffffffffp+1023},
    {"1.7976931348623158e308", 0x1.fffffffffffffp+1023},
    {"1.7976931348623159e308", std::numeric_limits<double>::infinity()},
    {"1797693134862315807937289714053034150799341327100378269361737789804449682927647509466490179"
     "7758720709633028641669288791094655554785194040263065748867150582068190890200070838367627385"
     "4845817711531764475730270069855571366959622842914819860834936475292719074168444365510704342"
     "711559699508093042880177904174497791",
     0x1.fffffffffffffp+1023},
    {"1797693134862315807937289714053034150799341327100378269361737789804449682927647509466490179"
     "7758720709633028641669288791094655554785194040263065748867150582068190890200070838367627385"
     "4845817711531764475730270069855571366959622842914819860834936475292719074168444365510704342"
     "711559699508093042880177904174497792",
     std::numeric_limits<double>::infinity()},
    {"8.98846567431158e307", 0x1p+1023},
};

TEST(ParseDouble, ReadsHardCasesToTheNearestDouble) {
    for (const auto& c : kHardCases) {
        SCOPED_TRACE(c.text);
        // The table and the check agree, and the check refuses the neighbours.
        EXPECT_TRUE(isNearestDouble(c.text, c.expected));
        for (const double other : {0.0, std::numeric_limits<double>::infinity()}) {
            const double neighbour = std::nextafter(c.expected, other);
            if (neighbour != c.expected) {
                EXPECT_FALSE(isNearestDouble(c.text, neighbour));
            }
        }
        EXPECT_EQ(parseDouble(c.text), c.expected);
        EXPECT_EQ(parseDouble("-" + std::string(c.text)), -c.expected);
    }
}

// Short decimals take a quicker road than long ones; both must give the
// correctly rounded double, whatever the locale. Checked exactly, not
// against from_chars: the 32-bit Windows library's rounds some one unit off.
// (The exact check is slow: 100,000 forms keep the emulated run to seconds.)
TEST(ParseDouble, RoundsEveryFormCorrectly) {
    std::mt19937_64 random(20261215);
    const auto digits = [&](int most) {
        std::string text(static_cast<std::size_t>(random() % (most + 1)), '0');
        for (char& c : text) c = static_cast<char>('0' + random() % 10);
        return text;
    };
    for (int i = 0; i < 100000; ++i) {
        std::string text = random() % 4 == 0 ? "-" : "";
        text += digits(17);
        if (random() % 2 == 0) text += "." + digits(17);
        if (text.find_first_of("0123456789") == std::string::npos) text += "7";
        if (random() % 2 == 0) {
            text += "eEdD"[random() % 4];
            text += random() % 2 == 0 ? "-" : "+";
            text += std::to_string(random() % 30);
        }
        ASSERT_TRUE(isNearestDouble(text, parseDouble(text))) << text;
    }
}

// The decimal digits less one in the last place; not all zeros.
std::string lessOne(std::string digits) {
    std::size_t i = digits.size();
    while (digits[--i] == '0') digits[i] = '9';
    --digits[i];
    return digits;
}

constexpr std::uint64_t kInfinityBits = 0x7ff0000000000000;

// The exact midpoint between two neighbouring doubles reads as the even one;
// a hair below it as the lower, a hair above as the higher. A guess on the
// wrong side, as a library rounding twice gives, is put right.
TEST(ParseDouble, ReadsMidpointsBetweenNeighbours) {
    std::vector<double> lows = {0.0,
                                0x0.0000000000001p-1022,
                                0x0.fffffffffffffp-1022,
                                0x1p-1022,
                                0x1.fffffffffffffp-1,
                                1.0,
                                0x1.fffffffffffffp+52,
                                0x1p+53,
                                0x1.baa01c8dc017ep+75,
                                0x1.ffffffffffffep+1023,
                                std::numeric_limits<double>::max()};
    std::mt19937_64 random(7);
    for (int i = 0; i < 2000; ++i) lows.push_back(std::bit_cast<double>(random() % kInfinityBits));
    for (const double low : lows) {
        const double high = std::nextafter(low, std::numeric_limits<double>::infinity());
        int exponent = 0;
        std::frexp(low, &exponent);
        const int decimals = low == 0 ? 1074 : std::clamp(54 - exponent, 0, 1074);
        // Half the sum is five times the sum with one more place.
        const ExactDecimal both = sum(exactValue(low, decimals), exactValue(high, decimals));
        const ExactDecimal four = sum(sum(both, both), sum(both, both));
        const ExactDecimal middle{sum(four, both).digits, decimals + 1};
        const auto form = [](const std::string& digits, int places) {
            return digits + "e-" + std::to_string(places);
        };
        const std::pair<std::string, double> cases[] = {
            {form(middle.digits, middle.decimals), isEven(low) ? low : high},
            {form(lessOne(middle.digits) + "9", middle.decimals + 1), low},
            {form(middle.digits + "1", middle.decimals + 1), high},
        };
        for (const auto& [text, expected] : cases) {
            SCOPED_TRACE(text);
            EXPECT_TRUE(isNearestDouble(text, expected));
            EXPECT_EQ(parseDouble(text), expected);
            EXPECT_EQ(nearestDouble(text, expected == low ? high : low), expected);
        }
    }
}

// The exact correction of the slow path on its own: from guesses a few units
// off either way, as a library rounding twice gives.
TEST(ParseDouble, PutsRightAGuessAFewUnitsOff) {
    for (const auto& c : kHardCases) {
        const auto bits = std::bit_cast<std::uint64_t>(c.expected);
        for (std::uint64_t guess = bits < 3 ? 0 : bits - 3;
             guess <= std::min(bits + 3, kInfinityBits); ++guess) {
            SCOPED_TRACE(std::string(c.text) + " from " +
                         std::to_string(static_cast<long long>(guess - bits)));
            EXPECT_EQ(nearestDouble(c.text, std::bit_cast<double>(guess)), c.expected);
        }
    }
}

// The one number grammar: the reader and the database check agree on it.
TEST(NumberLength, MeasuresTheLeadingNumberForm) {
    const std::pair<const char*, std::size_t> cases[] = {
        {"12", 2}, {"-1.5e3x", 6}, {"1e", 1}, {"1e+", 1}, {"2.5D+2", 6}, {".5", 2},
        {"5.", 2}, {"abc", 0},     {"-", 0},  {".", 0},   {" 1", 0},     {"0x10", 1},
    };
    for (const auto& [text, length] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(numberLength(text), length);
    }
}

struct FixedCase {
    double value;
    int width;
    int precision;
    const char* expected;
};

// Halves round away from zero from the exact binary value, as the original
// runtime does; glibc's printf would give "   12", " 0.12" and "0.2" here.
TEST(FormatFixed, RoundsHalvesAwayFromZeroAndPads) {
    const FixedCase cases[] = {
        {12.5, 5, 0, "   13"},
        {0.125, 5, 2, " 0.13"},
        {0.25, 3, 1, "0.3"},
        {50, 5, 0, "   50"},
        {1.5, 5, 2, " 1.50"},
        {0.5, 5, 1, "  0.5"},
        {-1, 5, 1, " -1.0"},
        {-1, 5, 2, "-1.00"},
        {0.0005, 5, 4, "0.0005"},
        {2.675, 5, 2, " 2.67"},  // 2.675 is stored just below the half
        {0.15, 3, 1, "0.1"},     // likewise 0.1499999...
        {0.35, 3, 1, "0.3"},
        {999.96, 3, 1, "1000.0"},
        {9.995, 5, 2, " 9.99"},
        {9.9999, 5, 2, "10.00"},
        {-2.5, 5, 0, "   -3"},
        {0, 5, 2, " 0.00"},
        {-0.0, 5, 2, "-0.00"},
        {123456.0, 3, 1, "123456.0"},
        {1e22, 1, 0, "10000000000000000000000"},
        {0.0625, 1, 3, "0.063"},  // exact ties at the last place
        {-0.0625, 1, 3, "-0.063"},
        // Wide fields, decimals past the digits, and widths past the usual.
        {-12.5, 12, 3, "     -12.500"},
        {0.001, 10, 9, "0.001000000"},
        {-0.001, 12, 9, "-0.001000000"},
        {7, 32, 1, "                             7.0"},
        {7, 40, 1, "                                     7.0"},
        {1e300, 1, 1,
         "10000000000000000525047602552044202487044685811081591549158541155118024579889081957863713"
         "75080447864043704443832883878176942523235360430575644792184786706982848387200926575803737"
         "83023379478809005936895323497079994508111903896764088007465274278014249457925878882005684"
         "2838115669472196386865459400540160.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(formatFixed(c.value, c.width, c.precision), c.expected);
    }
}

TEST(FormatFixed, NonFiniteValues) {
    EXPECT_EQ(formatFixed(std::numeric_limits<double>::infinity(), 5, 2), "  inf");
    EXPECT_EQ(formatFixed(-std::numeric_limits<double>::infinity(), 5, 2), " -inf");
    EXPECT_EQ(formatFixed(std::nan(""), 5, 2), "  nan");
}

TEST(FormatExponent, SixDecimalsAndAThreeDigitExponent) {
    const std::pair<double, const char*> cases[] = {
        {2.5e9, "2.500000e+009"},     {2500, "2.500000e+003"},
        {1e-10, "1.000000e-010"},     {0, "0.000000e+000"},
        {-1, "-1.000000e+000"},       {1e100, "1.000000e+100"},
        {1e-300, "1.000000e-300"},    {9.99999999, "1.000000e+001"},  // carries into the exponent
        {1.0000015, "1.000001e+000"},                                 // stored below the half
        {1234568.5, "1.234569e+006"},  // an exact tie goes away from zero
        {123456789, "1.234568e+008"}, {0.5, "5.000000e-001"},
        {12345665, "1.234567e+007"},  // ties beyond the point go away from zero too
        {123456650, "1.234567e+008"}, {9999999.5, "1.000000e+007"},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(formatExponent(value), expected);
    }
}

// Random values, exact ties among them (multiples of powers of two), against
// the full expansion rounded by hand.
TEST(FormatFixed, AgreesWithTheExactExpansion) {
    std::mt19937_64 random(11);
    for (int i = 0; i < 20000; ++i) {
        const double values[] = {
            static_cast<double>(random() % 2000001) / 8.0,
            std::ldexp(static_cast<double>(random() % (1u << 30)),
                       -static_cast<int>(random() % 40)),
            static_cast<double>(random() % 10000000) / 1000.0 + 0.0005,
            -static_cast<double>(random() % 100000) * 0.03125,
        };
        for (const double value : values) {
            for (const int precision : {0, 1, 2, 4}) {
                ASSERT_EQ(formatFixed(value, 1, precision), roundedByHand(value, precision))
                    << value << " to " << precision;
            }
        }
    }
}

// Every precision the contract allows gives the exact digits, whatever the
// size of the value; any other is refused, never read from a short buffer.
TEST(FormatFixed, EveryPrecisionWorksOrIsRefused) {
    const double values[] = {1e308,
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min(),
                             0.5,
                             -2.5,
                             1e22,
                             0.1};
    for (const double value : values) {
        for (const int precision : {0, 9, 10, 17, 40, 100, 400, 1073, kMaxFixedPrecision}) {
            SCOPED_TRACE(std::to_string(value) + " to " + std::to_string(precision));
            EXPECT_EQ(formatFixed(value, 0, precision), roundedByHand(value, precision));
        }
        for (const int precision :
             {-1, -100, kMaxFixedPrecision + 1, 1 << 30, std::numeric_limits<int>::min()}) {
            SCOPED_TRACE(precision);
            EXPECT_THROW(formatFixed(value, 0, precision), std::out_of_range);
        }
    }
}

// Any double, the exponent form from the exact expansion.
TEST(FormatExponent, AgreesWithTheExactExpansion) {
    const double values[] = {std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::min(), -9.9999995e-300, 1e-5};
    for (const double value : values) {
        SCOPED_TRACE(value);
        EXPECT_EQ(formatExponent(value), exponentByHand(value));
    }
}

// The text the check and convert name a number by: the shortest that reads
// back as the same double.
TEST(FormatShortest, ReadsBackAsTheSameDouble) {
    const std::pair<double, const char*> cases[] = {
        {0.004, "0.004"},
        {-0.5, "-0.5"},
        {1e120, "1e+120"},
        {0.1 + 0.2, "0.30000000000000004"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {-std::numeric_limits<double>::min(), "-2.2250738585072014e-308"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::nan(""), "nan"},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(formatShortest(value), expected);
        if (std::isfinite(value)) {
            EXPECT_EQ(parseDouble(formatShortest(value)), value);
        }
    }
}

TEST(FormatInteger, DecimalAndHex) {
    EXPECT_EQ(formatInt(-1), "-1");
    EXPECT_EQ(formatInt(42), "42");
    EXPECT_EQ(formatHex(0), "0");
    EXPECT_EQ(formatHex(0x1a2b), "1a2b");
    EXPECT_EQ(formatHex(-1074135039), "bffa0001");
}

}  // namespace
}  // namespace quillmar
