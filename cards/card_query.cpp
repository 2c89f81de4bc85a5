/*
 * Turns a typed condition such as "max_dc_voltage>=500" into a CardCondition and tests cards
 * against it. parseCardCondition cuts the text at the first operator character, looks up the field
 * on the left and reads the value on the right as the field's kind demands. Numbers are brought to
 * the record's unit while parsing, so meetsCondition can compare them directly with what the
 * record holds. meetsAll joins several conditions, and readScaledNumber lends the same number
 * reading to other code.
 */
#include "cards/card_query.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/ascii.h"

namespace quillmar {
namespace {

// "!" and "^" are listed although neither is an operator alone: "card!x" is then reported as an
// unknown operator and not as a missing one.
constexpr std::string_view kOperatorChars = "<>=!~^";
constexpr std::string_view kBlanks = " \t";

// The fields an operator suits: texts (and the card name), numbers and
// states, or both.
enum Suits : unsigned { kTexts = 1u << 0, kNumbers = 1u << 1 };

struct OperatorSpelling {
    std::string_view text;
    QueryOp op;
    // A mask of Suits bits, which lets one spelling serve both texts and numbers.
    unsigned suits;
};

// Two-character spellings first, so "<=" is not read as "<" and "=...".
constexpr OperatorSpelling kOperators[] = {
    {"<=", QueryOp::LessOrEqual, kNumbers},
    {">=", QueryOp::GreaterOrEqual, kNumbers},
    {"!=", QueryOp::NotEqual, kTexts | kNumbers},
    {"^=", QueryOp::StartsWith, kTexts},
    {"<", QueryOp::Less, kNumbers},
    {">", QueryOp::Greater, kNumbers},
    {"=", QueryOp::Equal, kTexts | kNumbers},
    {"~", QueryOp::Contains, kTexts},
};

struct UnitSpelling {
    std::string_view name;  // lower case
    ProfileUnit field;      // the fields it fits: bandwidth or settling time
    int powerOfTen;         // from the unit to the record's (MHz, ms)
};

// The field column keeps a frequency unit from being used on a time and the other way round.
// Fields stored as they are match no row, so they take no unit at all.
constexpr UnitSpelling kUnits[] = {
    {"hz", ProfileUnit::HzToMHz, -6},     {"khz", ProfileUnit::HzToMHz, -3},
    {"mhz", ProfileUnit::HzToMHz, 0},     {"ghz", ProfileUnit::HzToMHz, 3},
    {"us", ProfileUnit::SecondsToMs, -3}, {"ms", ProfileUnit::SecondsToMs, 0},
    {"s", ProfileUnit::SecondsToMs, 3},
};

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string_view trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Only the first argument is folded, so the second must already be in lower case.
bool equalsLower(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() &&
           std::equal(text.begin(), text.end(), lower.begin(),
                      [](char a, char b) { return lowerAscii(a) == b; });
}

bool containsIgnoreCase(std::string_view text, std::string_view part) {
    // std::search finds an empty part at the end of an empty text, which is "not found".
    return part.empty() ||
           std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [](char a, char b) { return lowerAscii(a) == lowerAscii(b); }) != text.end();
}

// Reads `text` whole as a decimal number times 10^powerOfTen. The power is
// added to the written exponent before reading, so "2.5" GHz is the double
// nearest 2500 and matches a record's 2500 MHz exactly.
NumberRead readNumber(std::string_view text, int powerOfTen, double& value) {
    // from_chars takes no "+"; a single one is still a plain number.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') {
        // "+-5" keeps its plus and so fails to read; without the check it would pass as -5.
        text.remove_prefix(1);
    }
    auto readWhole = [&value](std::string_view digits) {
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error == std::errc::result_out_of_range) return NumberRead::OutOfRange;
        // The number must reach the end of the text, so "5x" is refused although from_chars reads
        // the 5.
        if (error != std::errc{} || end != digits.data() + digits.size()) {
            return NumberRead::NotANumber;
        }
        // "inf" and "nan" read, but compare with nothing a database holds.
        return std::isfinite(value) ? NumberRead::Ok : NumberRead::NotANumber;
    };
    // The text is first read as it stands, which proves it a well-formed number before it is cut
    // at its exponent below.
    if (const NumberRead read = readWhole(text); read != NumberRead::Ok || powerOfTen == 0) {
        return read;
    }
    // Zero stays zero whatever its exponent ("0e9223372036854775807" reads).
    if (value == 0) return NumberRead::Ok;
    // Without an exponent this is the end of the text, so the whole of it becomes the part before
    // the "e".
    const std::size_t e = std::min(text.find_first_of("eE"), text.size());
    long long exponent = 0;
    if (e < text.size()) {
        std::string_view written = text.substr(e + 1);
        // from_chars refuses a plus here as well, so "1e+3" needs it removed.
        if (!written.empty() && written[0] == '+') written.remove_prefix(1);
        const auto [end, error] =
            std::from_chars(written.data(), written.data() + written.size(), exponent);
        // Beyond this no finite non-zero value fits a command line; the bound
        // also keeps the sum below from overflowing.
        constexpr long long kExponentLimit = 1'000'000'000;
        if (error != std::errc{} || exponent > kExponentLimit || exponent < -kExponentLimit) {
            return NumberRead::OutOfRange;
        }
    }
    // "2.5" with the power 3 becomes "2.5e3", and "1e3" with -6 becomes "1e-3". Multiplying the
    // double instead could round a second time and miss an equal value in the record.
    const std::string shifted =
        std::string(text.substr(0, e)) + "e" + std::to_string(exponent + powerOfTen);
    // The shift can itself push the value beyond what a double holds, and this second read reports
    // that.
    return readWhole(shifted);
}

// A null field stands for the card name, which is compared as a text.
bool isTextCondition(const CardField* field) {
    return !field || field->kind == FieldKind::Text;
}

std::string fieldUnits(const CardField& field) {
    switch (field.unit) {
        case ProfileUnit::HzToMHz:
            return "Hz, kHz, MHz or GHz";
        case ProfileUnit::SecondsToMs:
            return "us, ms or s";
        case ProfileUnit::AsStored:
            break;
    }
    return "no unit";
}

// Equality is exact, with no tolerance. Operators meant for texts meet nothing here;
// parseCardCondition refuses them for numbers.
bool compareNumbers(double held, QueryOp op, double wanted) {
    switch (op) {
        case QueryOp::Less:
            return held < wanted;
        case QueryOp::LessOrEqual:
            return held <= wanted;
        case QueryOp::Greater:
            return held > wanted;
        case QueryOp::GreaterOrEqual:
            return held >= wanted;
        case QueryOp::Equal:
            return held == wanted;
        case QueryOp::NotEqual:
            return held != wanted;
        case QueryOp::Contains:
        case QueryOp::StartsWith:
            break;
    }
    return false;
}

// Equal and NotEqual heed letter case, the other two do not: "AB" is not equal to "ab" but
// contains it. An empty wanted text is contained in every text and starts every text.
bool compareTexts(std::string_view held, QueryOp op, std::string_view wanted) {
    switch (op) {
        case QueryOp::Equal:
            return held == wanted;
        case QueryOp::NotEqual:
            return held != wanted;
        case QueryOp::Contains:
            return containsIgnoreCase(held, wanted);
        case QueryOp::StartsWith:
            // The length check has to come first, because std::equal reads as many characters from
            // held as wanted has.
            return held.size() >= wanted.size() &&
                   std::equal(wanted.begin(), wanted.end(), held.begin(),
                              [](char a, char b) { return lowerAscii(a) == lowerAscii(b); });
        default:
            break;
    }
    return false;
}

}  // namespace

// Gives no condition on failure and puts the reason into error, which may be null when the caller
// does not need it.
std::optional<CardCondition> parseCardCondition(std::string_view text, std::string* error) {
    auto fail = [error](std::string reason) -> std::optional<CardCondition> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    const std::size_t at = text.find_first_of(kOperatorChars);
    if (at == std::string_view::npos) return fail("no operator (<, <=, >, >=, =, !=, ~, ^=)");

    CardCondition condition;
    condition.text = std::string(text);
    const std::string_view fieldName = trimBlanks(text.substr(0, at));
    // The name "card" leaves the field null, which marks a condition on the card name.
    if (fieldName != "card") {
        condition.field = findCardField(fieldName);
        if (!condition.field) return fail("unknown field " + quoted(fieldName));
    }
    const std::string_view rest = text.substr(at);
    const auto spelling = std::find_if(
        std::begin(kOperators), std::end(kOperators),
        [rest](const OperatorSpelling& s) { return rest.substr(0, s.text.size()) == s.text; });
    // The whole stretch of operator characters, longer than the matched spelling when an operator
    // is mistyped; it is what the error message quotes.
    const std::string_view run = rest.substr(0, rest.find_first_not_of(kOperatorChars));
    if (spelling == std::end(kOperators)) return fail("unknown operator " + quoted(run));
    condition.op = spelling->op;
    const std::string_view value = rest.substr(spelling->text.size());

    if (isTextCondition(condition.field)) {
        if (!(spelling->suits & kTexts)) {
            return fail("operator " + quoted(spelling->text) + " does not apply to " +
                        quoted(fieldName) + " (a text: use =, !=, ~ or ^=)");
        }
        // The text is kept exactly as typed, blanks included: "config= a" looks for " a". Further
        // operator characters belong to it too, so "config==a" looks for "=a".
        condition.value = std::string(value);
        return condition;
    }
    // A number never begins with an operator: "==", "=>" or "<>" is a mistyped one.
    if (run.size() > spelling->text.size()) return fail("unknown operator " + quoted(run));
    if (!(spelling->suits & kNumbers)) {
        return fail("operator " + quoted(spelling->text) + " does not apply to " +
                    quoted(fieldName) + " (a number: use <, <=, >, >=, = or !=)");
    }
    const std::string_view written = trimBlanks(value);
    if (written.empty()) return fail("no value after " + quoted(spelling->text));
    // Counting letters from the end keeps an exponent with the number: "1e3hz" splits into "1e3"
    // and "hz".
    std::size_t letters = written.size();
    while (letters > 0 && isLetter(written[letters - 1])) --letters;
    const std::string_view number = trimBlanks(written.substr(0, letters));
    const std::string_view unitName = written.substr(letters);

    // Without a unit the number counts in the record's own unit, so "bandwidth>2500" means 2500
    // MHz. readLoadValue differs here, as it takes a bare frequency as Hz.
    int powerOfTen = 0;
    if (!unitName.empty()) {
        const auto unit = std::find_if(
            std::begin(kUnits), std::end(kUnits),
            [unitName](const UnitSpelling& u) { return equalsLower(unitName, u.name); });
        double ignored = 0;
        // The number is checked before the unit, so that "abc", which is all letters, is reported
        // as no number and not as a wrong unit.
        if (number.empty() || readNumber(number, 0, ignored) == NumberRead::NotANumber) {
            return fail(quoted(written) + " is not a number");
        }
        // A known unit must also belong to the field: "ms" on bandwidth is refused with the list
        // of units that fit.
        if (unit == std::end(kUnits) || unit->field != condition.field->unit) {
            return fail("unit " + quoted(unitName) + " does not fit " + quoted(fieldName) + " (" +
                        fieldUnits(*condition.field) + ")");
        }
        powerOfTen = unit->powerOfTen;
    }
    switch (readNumber(number, powerOfTen, condition.number)) {
        case NumberRead::Ok:
            return condition;
        case NumberRead::OutOfRange:
            return fail(quoted(written) + " is out of range");
        case NumberRead::NotANumber:
            break;
    }
    return fail(quoted(written) + " is not a number");
}

bool meetsCondition(const CardCondition& condition, std::string_view name,
                    const CCardRecord& record) {
    const CardField* field = condition.field;
    if (!field) return compareTexts(name, condition.op, condition.value);
    switch (field->kind) {
        case FieldKind::Text:
            return compareTexts(record.*field->text, condition.op, condition.value);
        case FieldKind::Number: {
            const double held = record.*field->number;
            // An unset number meets no condition, not even "!=".
            return isPresent(held) && compareNumbers(held, condition.op, condition.number);
        }
        case FieldKind::Integer: {
            const int held = record.*field->integer;
            // Unset meets only the question whether it is unset.
            if (held == -1) return condition.op == QueryOp::Equal && condition.number == -1;
            // The integer is widened to a double, so "wire_mode<2.5" works as written.
            return compareNumbers(held, condition.op, condition.number);
        }
    }
    return false;
}

bool meetsAll(const std::vector<CardCondition>& conditions, std::string_view name,
              const CCardRecord& record) {
    // With no conditions every card passes.
    return std::all_of(conditions.begin(), conditions.end(),
                       [&](const CardCondition& c) { return meetsCondition(c, name, record); });
}

// The value is meaningful only when the result is Ok; a failed read can leave a partly read number
// in it.
NumberRead readScaledNumber(std::string_view text, int powerOfTen, double& value) {
    return readNumber(text, powerOfTen, value);
}

}  // namespace quillmar
