#include "nearest_double.h"

#include <algorithm>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace quillmar {
namespace {

// As much of an unsigned big integer as comparing a decimal with a binary
// number exactly needs.
class BigUnsigned {
public:
    explicit BigUnsigned(std::uint64_t value = 0) {
        for (; value != 0; value >>= 32) m_limbs.push_back(static_cast<std::uint32_t>(value));
    }

    // *this = *this * factor + addend
    void multiplyAdd(std::uint32_t factor, std::uint32_t addend = 0) {
        std::uint64_t carry = addend;
        for (auto& limb : m_limbs) {
            carry += std::uint64_t{limb} * factor;
            limb = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry != 0) m_limbs.push_back(static_cast<std::uint32_t>(carry));
        trim();
    }

    void multiplyByPowerOf5(int power) {
        constexpr std::uint32_t kLargest = 1220703125;  // 5^13, the largest below 2^32
        for (; power >= 13; power -= 13) multiplyAdd(kLargest);
        std::uint32_t rest = 1;
        for (; power > 0; --power) rest *= 5;
        multiplyAdd(rest);
    }

    void shiftLeft(int bits) {
        if (m_limbs.empty() || bits == 0) return;
        const auto whole = static_cast<std::size_t>(bits / 32);
        const int part = bits % 32;
        if (part != 0) {
            std::uint32_t carry = 0;
            for (auto& limb : m_limbs) {
                const std::uint32_t next = limb >> (32 - part);
                limb = (limb << part) | carry;
                carry = next;
            }
            if (carry != 0) m_limbs.push_back(carry);
        }
        m_limbs.insert(m_limbs.begin(), whole, 0);
    }

    friend std::strong_ordering operator<=>(const BigUnsigned& a, const BigUnsigned& b) {
        if (a.m_limbs.size() != b.m_limbs.size()) return a.m_limbs.size() <=> b.m_limbs.size();
        return std::lexicographical_compare_three_way(a.m_limbs.rbegin(), a.m_limbs.rend(),
                                                      b.m_limbs.rbegin(), b.m_limbs.rend());
    }

private:
    void trim() {
        while (!m_limbs.empty() && m_limbs.back() == 0) m_limbs.pop_back();
    }

    std::vector<std::uint32_t> m_limbs;  // least significant first, no zero on top
};

// A midpoint between two neighbouring doubles has at most 768 significant
// digits: digits past these only tell whether the value lies above the
// truncated one, which one more digit 1 keeps telling.
constexpr std::size_t kKeptDigits = 800;

// digits x 10^exponent, digits without leading or trailing zeros.
struct Decimal {
    std::string digits;
    long long exponent = 0;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

Decimal decimalOf(std::string_view number) {
    Decimal decimal;
    bool afterPoint = false, dropped = false;
    std::size_t i = 0;
    for (; i < number.size() && (isDigit(number[i]) || number[i] == '.'); ++i) {
        const char c = number[i];
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if (decimal.digits.size() < kKeptDigits) {
            if (c != '0' || !decimal.digits.empty()) decimal.digits += c;
            if (afterPoint) --decimal.exponent;
        } else {
            dropped = dropped || c != '0';
            if (!afterPoint) ++decimal.exponent;
        }
    }
    if (dropped) {
        decimal.digits += '1';
        --decimal.exponent;
    }
    if (i + 1 < number.size()) {
        // Held below any count of digits a text can have: beyond the range
        // of a double only its side matters.
        std::size_t j = i + 1;
        const bool negative = number[j] == '-';
        if (number[j] == '+' || number[j] == '-') ++j;
        long long exponent = 0;
        for (; j < number.size() && isDigit(number[j]); ++j) {
            exponent = std::min(exponent * 10 + (number[j] - '0'), 1000000000000000LL);
        }
        decimal.exponent += negative ? -exponent : exponent;
    }
    const auto last = decimal.digits.find_last_not_of('0');
    const std::size_t zeros =
        last == std::string::npos ? decimal.digits.size() : decimal.digits.size() - last - 1;
    decimal.digits.resize(decimal.digits.size() - zeros);
    decimal.exponent += static_cast<long long>(zeros);
    return decimal;
}

BigUnsigned bigOf(std::string_view digits) {
    BigUnsigned value;
    while (!digits.empty()) {
        const std::size_t take = std::min<std::size_t>(digits.size(), 9);
        std::uint32_t chunk = 0, scale = 1;
        for (std::size_t i = 0; i < take; ++i) {
            chunk = chunk * 10 + static_cast<std::uint32_t>(digits[i] - '0');
            scale *= 10;
        }
        value.multiplyAdd(scale, chunk);
        digits.remove_prefix(take);
    }
    return value;
}

constexpr std::uint64_t kInfinityBits = 0x7ff0000000000000;

// The decimal digits x 10^exponent against the midpoint between the
// non-negative doubles of bit patterns `bits` and `bits` + 1, the pattern of
// +infinity standing for 2^1024.
std::strong_ordering compareWithMidpoint(const BigUnsigned& digits, int exponent,
                                         std::uint64_t bits) {
    // The doubles m x 2^e and (m + 1) x 2^e, also across a power of two.
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const int biased = static_cast<int>(bits >> 52);
    const std::uint64_t mantissa = biased == 0 ? fraction : fraction | std::uint64_t{1} << 52;
    const int power = std::max(biased, 1) - 1075;
    // digits x 5^exponent x 2^exponent against (2m + 1) x 2^(e - 1).
    BigUnsigned left = digits;
    BigUnsigned right(2 * mantissa + 1);
    if (exponent >= 0) {
        left.multiplyByPowerOf5(exponent);
    } else {
        right.multiplyByPowerOf5(-exponent);
    }
    const int twos = exponent - (power - 1);
    if (twos >= 0) {
        left.shiftLeft(twos);
    } else {
        right.shiftLeft(-twos);
    }
    return left <=> right;
}

}  // namespace

double nearestDouble(std::string_view number, double guess) {
    const Decimal decimal = decimalOf(number);
    if (decimal.digits.empty()) return 0.0;
    // The power of ten of the first digit, far enough out: no big numbers.
    const long long scale = decimal.exponent + static_cast<long long>(decimal.digits.size()) - 1;
    if (scale > 310) return std::numeric_limits<double>::infinity();
    if (scale < -330) return 0.0;
    const BigUnsigned digits = bigOf(decimal.digits);
    const auto exponent = static_cast<int>(decimal.exponent);
    std::uint64_t bits =
        guess > 0 ? std::min(std::bit_cast<std::uint64_t>(guess), kInfinityBits) : 0;
    // A tie goes to the even pattern: of two neighbours, one ends in 0.
    for (;;) {
        if (bits < kInfinityBits) {
            const auto above = compareWithMidpoint(digits, exponent, bits);
            if (above > 0 || (above == 0 && (bits & 1) != 0)) {
                ++bits;
                continue;
            }
        }
        if (bits > 0) {
            const auto below = compareWithMidpoint(digits, exponent, bits - 1);
            if (below < 0 || (below == 0 && (bits & 1) != 0)) {
                --bits;
                continue;
            }
        }
        return std::bit_cast<double>(bits);
    }
}

}  // namespace quillmar
