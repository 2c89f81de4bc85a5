#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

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

// Short decimals take a quicker road than long ones; both must give the
// correctly rounded double, which from_chars gives too, whatever the locale.
TEST(ParseDouble, RoundsEveryFormCorrectly) {
    std::mt19937_64 random(20261215);
    const auto digits = [&](int most) {
        std::string text(static_cast<std::size_t>(random() % (most + 1)), '0');
        for (char& c : text) c = static_cast<char>('0' + random() % 10);
        return text;
    };
    for (int i = 0; i < 200000; ++i) {
        std::string text = random() % 4 == 0 ? "-" : "";
        text += digits(17);
        if (random() % 2 == 0) text += "." + digits(17);
        if (text.find_first_of("0123456789") == std::string::npos) text += "7";
        if (random() % 2 == 0) {
            text += "eEdD"[random() % 4];
            text += random() % 2 == 0 ? "-" : "+";
            text += std::to_string(random() % 30);
        }
        std::string withE = text;
        for (char& c : withE) c = (c == 'd' || c == 'D') ? 'e' : c;
        double expected = 0;
        ASSERT_EQ(std::from_chars(withE.data(), withE.data() + withE.size(), expected).ec,
                  std::errc());
        SCOPED_TRACE(text);
        ASSERT_EQ(parseDouble(text), expected);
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
