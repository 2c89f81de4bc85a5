/*
 * Judges whether a card can take a load, and reads the load's values as a user types them.
 * checkFit runs through kFitLimits, has checkLimit compare each quantity the load states with the
 * card's rating, and picks the one check that decides the verdict. readLoadValue splits a text
 * into number and unit, lets unitPower turn the unit into a power of ten, and has readScaledNumber
 * apply it before the range check. When a text is refused it gives an error and, where a likely
 * meaning is found, a corrected spelling in nearest.
 */
#include "cards/card_fit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "cards/card_query.h"
#include "platform/ascii.h"

namespace quillmar {
namespace {

constexpr std::string_view kBlanks = " \t";

// The load's share of `limit`: 0 of a zero limit is none of it, anything
// more is infinitely much.
double share(double value, double limit) {
    // Without this case 0 of 0 would be NaN, which has no order and would upset the search for the
    // greatest headroom in checkFit.
    if (limit == 0) return value == 0 ? 0 : std::numeric_limits<double>::infinity();
    return value / limit;
}

// An empty result means the load does not state the quantity, and checkFit then skips the limit.
std::optional<double> loadQuantity(const Load& load, LoadQuantity quantity) {
    switch (quantity) {
        case LoadQuantity::Voltage:
            return load.voltage;
        case LoadQuantity::Current:
            return load.current;
        case LoadQuantity::Power:
            return load.power();
        case LoadQuantity::Frequency:
            return load.frequency;
        case LoadQuantity::Impedance:
            return load.impedance;
    }
    return std::nullopt;
}

LimitCheck checkLimit(const FitLimit& limit, double value, const Load& load,
                      const CCardRecord& record, const FieldSources& sources) {
    LimitCheck check;
    check.limit = &limit;
    // The key in kFitLimits must name a Number field of kCardFields, since the pointer is used at
    // once, both for its index and for its number member.
    check.field = findCardField(load.ac ? limit.acField : limit.dcField);
    // Sources are kept in the order of kCardFields, so the field's offset in the table finds its
    // source.
    check.source = sources[static_cast<std::size_t>(check.field - kCardFields.data())];
    check.value = value;
    check.rating = record.*check.field->number;
    // With no rating there is nothing to compare, so the headroom, limit value and excess keep
    // their defaults.
    if (!isPresent(check.rating)) return check;  // Unset
    double used = value;
    double allowed = check.rating * load.derate;
    check.limitValue = allowed;
    // Impedance is a target and not a ceiling: what counts is the distance from the rating, in
    // either direction, against a tolerance that is a share of the rating. Derating does not enter
    // into it.
    if (limit.quantity == LoadQuantity::Impedance) {
        check.limitValue = check.rating;
        used = std::abs(value - check.rating);
        allowed = kImpedanceTolerance * check.rating;
    }
    check.headroom = share(used, allowed);
    // A load exactly at the limit still fits.
    check.verdict = used > allowed ? FitVerdict::Exceeds : FitVerdict::Fits;
    check.over = check.verdict == FitVerdict::Exceeds ? used - allowed : 0;
    return check;
}

std::string_view trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Bytes from 0x80 up count as unit so that the UTF-8 micro and ohm signs stay whole, and "%"
// counts so that "80%" splits into 80 and a unit that can be named in the error.
bool isUnitByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || byte >= 0x80 || c == '%';
}

struct Prefix {
    std::string_view text;
    int powerOfTen;
};

// Micro as "u", the micro sign and the Greek mu.
constexpr Prefix kSmallPrefixes[] = {{"", 0},          {"u", -6}, {"\xC2\xB5", -6},
                                     {"\xCE\xBC", -6}, {"m", -3}, {"k", 3}};
// Prefixes match by exact letter case. There is no "m" here and no "M" among the small prefixes,
// so neither can be taken for the other.
constexpr Prefix kImpedancePrefixes[] = {{"", 0}, {"k", 3}, {"M", 6}};
// As find takes them for bandwidth, letter case ignored; the record holds MHz.
constexpr Prefix kFrequencyUnits[] = {{"", -6}, {"hz", -6}, {"khz", -3}, {"mhz", 0}, {"ghz", 3}};
constexpr std::string_view kOhmSpellings[] = {"ohms", "ohm", "\xCE\xA9", "\xE2\x84\xA6"};

std::optional<int> prefixPower(std::string_view prefix, bool impedance) {
    if (impedance) {
        for (const Prefix& p : kImpedancePrefixes) {
            if (p.text == prefix) return p.powerOfTen;
        }
        return std::nullopt;
    }
    for (const Prefix& p : kSmallPrefixes) {
        if (p.text == prefix) return p.powerOfTen;
    }
    return std::nullopt;
}

char symbolOf(LoadOption option) {
    return option == LoadOption::Voltage ? 'V' : 'A';
}

// The power of ten from `unit` to the record's unit, or none when `unit` is
// not one `option` takes.
std::optional<int> unitPower(LoadOption option, std::string_view unit) {
    switch (option) {
        case LoadOption::Voltage:
        case LoadOption::Current:
            if (unit.empty()) return 0;
            // The unit letter may be in either case, but its prefix may not: "ma" is read as
            // milli, while "MA" leaves "M", which prefixPower does not know.
            if (lowerAscii(unit.back()) != lowerAscii(symbolOf(option))) return std::nullopt;
            return prefixPower(unit.substr(0, unit.size() - 1), false);
        case LoadOption::Frequency:
            // The empty unit is in the table, so a bare number counts as Hz: 2500000000 becomes
            // 2500 MHz.
            for (const Prefix& p : kFrequencyUnits) {
                if (equalsIgnoreCase(unit, p.text)) return p.powerOfTen;
            }
            return std::nullopt;
        case LoadOption::Impedance:
            for (const std::string_view ohm : kOhmSpellings) {
                if (unit.size() >= ohm.size() &&
                    equalsIgnoreCase(unit.substr(unit.size() - ohm.size()), ohm)) {
                    // What stands before the ohm spelling must be a prefix as a whole: "kohm"
                    // leaves "k" and gives 3, "xohm" gives none.
                    return prefixPower(unit.substr(0, unit.size() - ohm.size()), true);
                }
            }
            return unit.empty() ? std::optional<int>(0) : std::nullopt;
        case LoadOption::Derate:
            return unit.empty() ? std::optional<int>(0) : std::nullopt;
    }
    return std::nullopt;
}

std::string_view unitsTaken(LoadOption option) {
    switch (option) {
        case LoadOption::Voltage:
            return "V, mV, uV, kV or none";
        case LoadOption::Current:
            return "A, mA, uA, kA or none";
        case LoadOption::Frequency:
            return "Hz, kHz, MHz, GHz or none";
        case LoadOption::Impedance:
            return "ohm, kohm, Mohm or none";
        case LoadOption::Derate:
            break;
    }
    return {};
}

std::string flipCase(std::string_view text) {
    std::string flipped(text);
    for (char& c : flipped) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return flipped;
}

// The unit `typed` was likely meant as: a prefix in the wrong letter case
// ("KV", "MA"), a prefix without its unit ("2k"), another quantity's unit
// ("2V" for a current); empty when nothing is near.
std::string nearestUnit(LoadOption option, std::string_view typed) {
    // Each guess is passed through unitPower, so a suggested unit is one that readLoadValue
    // accepts.
    const auto valid = [option](const std::string& unit) { return unitPower(option, unit); };
    switch (option) {
        case LoadOption::Voltage:
        case LoadOption::Current: {
            const std::string symbol(1, symbolOf(option));
            // The typed unit is first taken as a bare prefix, then without its last byte, each as
            // typed and with its case flipped. For a current "k" gives "kA" at once; "V" fails as
            // a prefix, then leaves nothing before the symbol and gives "A".
            for (const std::string_view prefix :
                 {typed, typed.substr(0, typed.empty() ? 0 : typed.size() - 1)}) {
                for (const std::string& form : {std::string(prefix), flipCase(prefix)}) {
                    if (valid(form + symbol)) return form + symbol;
                }
            }
            return {};
        }
        case LoadOption::Frequency:
            // Only a lone prefix is completed, in either case: "m" becomes "MHz".
            for (const std::string_view prefix : {"k", "M", "G"}) {
                if (equalsIgnoreCase(typed, prefix)) return std::string(prefix) + "Hz";
            }
            return {};
        case LoadOption::Impedance:
            for (const std::string_view prefix : {"k", "M"}) {
                if (typed == prefix) return std::string(prefix) + "ohm";
            }
            return {};
        case LoadOption::Derate:
            break;
    }
    return {};
}

// Gives the fewest digits that read back as the same double, so 0.8 shows as "0.8"; an empty text
// stands for failure.
std::string shortestText(double value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc{} ? std::string(buffer, end) : std::string();
}

bool inRange(LoadOption option, double value) {
    switch (option) {
        case LoadOption::Impedance:
            return value > 0;
        case LoadOption::Derate:
            return value > 0 && value <= 1;
        default:
            return value >= 0;
    }
}

std::string_view rangeText(LoadOption option) {
    switch (option) {
        case LoadOption::Impedance:
            return "must be above 0";
        case LoadOption::Derate:
            return "must be above 0 and at most 1";
        default:
            return "must be 0 or above";
    }
}

}  // namespace

// At least one limit must apply to the load, because the decisive check is taken from the list of
// checks made.
FitResult checkFit(const Load& load, const CCardRecord& record, const FieldSources& sources) {
    FitResult result;
    for (const FitLimit& limit : kFitLimits) {
        if (limit.hotOnly && !load.hot) continue;
        const std::optional<double> value = loadQuantity(load, limit.quantity);
        if (!value) continue;
        result.checks.push_back(checkLimit(limit, *value, load, record, sources));
    }
    const auto first = [&result](FitVerdict verdict) {
        return std::find_if(result.checks.begin(), result.checks.end(),
                            [verdict](const LimitCheck& c) { return c.verdict == verdict; });
    };
    // An exceeded limit outweighs an unset rating, and an unset rating outweighs every fit, since
    // the card cannot be said to fit while one is unknown. Among several exceeded limits the first
    // in kFitLimits order decides, not the worst. If all fit, the fullest one decides: headrooms
    // 0.4, 0.9 and 0.9 pick index 1.
    auto decisive = first(FitVerdict::Exceeds);
    if (decisive == result.checks.end()) decisive = first(FitVerdict::Unset);
    if (decisive == result.checks.end()) {
        // max_element keeps the first of equal ones.
        decisive = std::max_element(
            result.checks.begin(), result.checks.end(),
            [](const LimitCheck& a, const LimitCheck& b) { return a.headroom < b.headroom; });
    }
    result.verdict = decisive->verdict;
    // Kept as an index, which stays right when the result is copied, where an iterator would still
    // point into the old vector.
    result.decisive = static_cast<std::size_t>(decisive - result.checks.begin());
    return result;
}

// " 2.5 kV " is trimmed, split into "2.5" and "kV", and read with the power 3 as 2500. On failure
// error is set and value is not.
LoadValue readLoadValue(LoadOption option, std::string_view text) {
    LoadValue read;
    const std::string_view written = trimBlanks(text);
    if (written.empty()) {
        read.error = "no value";
        return read;
    }
    // Counting back from the end leaves an exponent inside the number: "1e3V" splits into "1e3"
    // and "V".
    std::size_t letters = written.size();
    while (letters > 0 && isUnitByte(written[letters - 1])) --letters;
    const std::string_view number = trimBlanks(written.substr(0, letters));
    const std::string_view unit = written.substr(letters);
    // A trial read without a unit, so that a correction is offered only for a text whose number
    // makes sense.
    double ignored = 0;
    const bool numberReads =
        !number.empty() && readScaledNumber(number, 0, ignored) != NumberRead::NotANumber;

    const std::optional<int> power = unitPower(option, unit);
    if (!power) {
        if (option == LoadOption::Derate && unit == "%" && numberReads) {
            read.error = "is a share, not a percentage";
            const double fraction = ignored / 100;
            // "80%" suggests 0.8, while "150%" would give 1.5, which is itself out of range, so
            // nothing is suggested.
            if (inRange(option, fraction)) read.nearest = shortestText(fraction);
            return read;
        }
        read.error = option == LoadOption::Derate
                         ? "takes no unit: a share such as 0.8"
                         : "unit \"" + std::string(unit) + "\" is not one of " +
                               std::string(unitsTaken(option));
        if (const std::string near = nearestUnit(option, unit); !near.empty() && numberReads) {
            read.nearest = std::string(number) + near;
        }
        return read;
    }
    double value = 0;
    switch (readScaledNumber(number, *power, value)) {
        case NumberRead::Ok:
            break;
        case NumberRead::OutOfRange:
            read.error = "out of range";
            return read;
        case NumberRead::NotANumber: {
            read.error = "not a number";
            // A decimal comma, as some locales write it.
            std::string dotted(number);
            std::replace(dotted.begin(), dotted.end(), ',', '.');
            // "2,5V" suggests "2.5V", but "1,000,000" turns into "1.000.000", which does not read,
            // and gets no suggestion.
            if (dotted != number && readScaledNumber(dotted, 0, ignored) == NumberRead::Ok) {
                read.nearest = dotted + std::string(unit);
            }
            return read;
        }
    }
    if (!inRange(option, value)) {
        read.error = rangeText(option);
        if (value < 0 && inRange(option, -value)) {
            // A negative value means the number begins with "-", so dropping one character gives
            // the positive spelling: "-5V" suggests "5V".
            read.nearest = std::string(number.substr(1)) + std::string(unit);
        } else if (option == LoadOption::Derate && value >= 10 && value <= 100) {
            // 80 meant as 80 %.
            read.nearest = shortestText(value / 100);
        }
        return read;
    }
    read.value = value;
    return read;
}

}  // namespace quillmar
