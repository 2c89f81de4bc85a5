/*
 * Reads the option string in two stages. parseOptionString splits it at commas, sets the boolean
 * options and keeps the DriverSetup text unread; parseDriverSetup later splits that text at
 * semicolons to find the model. Both work on views into the caller's text, copy only what they
 * hand back, and stop at the first faulty entry.
 */
#include "option_string.h"

#include <array>

namespace tamrix {
namespace {

constexpr bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Folds ASCII letters only, so matching does not depend on the locale.
constexpr char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

struct BooleanOption {
    std::string_view name;
    bool Options::*member;
};

// Ties each option name to the field it sets, so one loop serves them all. DriverSetup is handled
// apart because its value is free text.
constexpr std::array<BooleanOption, 6> kBooleanOptions{{
    {"Simulate", &Options::simulate},
    {"RangeCheck", &Options::rangeCheck},
    {"QueryInstrStatus", &Options::queryInstrStatus},
    {"Cache", &Options::cache},
    {"RecordCoercions", &Options::recordCoercions},
    {"InterchangeCheck", &Options::interchangeCheck},
}};

constexpr std::string_view kDriverSetup = "DriverSetup";

}  // namespace

std::optional<bool> parseBoolean(std::string_view text) {
    text = trim(text);
    for (std::string_view yes : {"1", "true", "VI_TRUE"}) {
        if (equalsNoCase(text, yes)) return true;
    }
    for (std::string_view no : {"0", "false", "VI_FALSE"}) {
        if (equalsNoCase(text, no)) return false;
    }
    return std::nullopt;
}

ViStatus parseOptionString(std::string_view text, Options& options) {
    // Without this test a blank string would reach the loop as one empty entry and be refused for
    // its missing name.
    if (trim(text).empty()) return VI_SUCCESS;
    std::size_t pos = 0;
    while (true) {
        const std::size_t comma = text.find(',', pos);
        const std::string_view entry = text.substr(
            pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        const std::size_t equals = entry.find('=');
        // Without "=", `equals` is npos and substr takes the whole entry as the name.
        const std::string_view name = trim(entry.substr(0, equals));
        if (name.empty()) return TAMRIX_ERROR_MISSING_OPTION_NAME;
        if (equals == std::string_view::npos) {
            // A bare known name lacks its value; anything else is no option at all.
            if (equalsNoCase(name, kDriverSetup)) return TAMRIX_ERROR_MISSING_OPTION_VALUE;
            for (const BooleanOption& option : kBooleanOptions) {
                if (equalsNoCase(name, option.name)) return TAMRIX_ERROR_MISSING_OPTION_VALUE;
            }
            return TAMRIX_ERROR_BAD_OPTION_NAME;
        }
        // Tested before the booleans, and the value is cut from `text`, since `entry` ends at the
        // first comma. In "DriverSetup=Model:40-110-021,Cache=0" the last part therefore belongs
        // to the setup and leaves the cache option alone. An empty value passes here;
        // parseDriverSetup reports it as a missing model.
        if (equalsNoCase(name, kDriverSetup)) {
            // The IVI convention: DriverSetup owns the rest of the string, commas included.
            const std::size_t valueStart = pos + equals + 1;
            options.driverSetup = std::string(trim(text.substr(valueStart)));
            return VI_SUCCESS;
        }
        const std::string_view value = trim(entry.substr(equals + 1));
        const BooleanOption* match = nullptr;
        for (const BooleanOption& option : kBooleanOptions) {
            if (equalsNoCase(name, option.name)) match = &option;
        }
        // The name is judged before the value, so an unknown name followed by "=" and nothing is a
        // bad name, not a missing value.
        if (match == nullptr) return TAMRIX_ERROR_BAD_OPTION_NAME;
        if (value.empty()) return TAMRIX_ERROR_MISSING_OPTION_VALUE;
        const std::optional<bool> flag = parseBoolean(value);
        if (!flag) return TAMRIX_ERROR_BAD_OPTION_VALUE;
        // Written at once: entries before a faulty one have already changed `options` when the
        // error returns, and a repeated name takes its last value.
        options.*(match->member) = *flag;
        if (comma == std::string_view::npos) return VI_SUCCESS;
        pos = comma + 1;
    }
}

ViStatus parseDriverSetup(std::string_view setup, std::string& model) {
    std::optional<std::string_view> found;
    std::size_t pos = 0;
    // `pos` may equal the size, as after a final ";"; that pass sees an empty item and skips it.
    // The next `pos` is past the end and stops the loop.
    while (pos <= setup.size()) {
        const std::size_t semicolon = setup.find(';', pos);
        const std::size_t end = semicolon == std::string_view::npos ? setup.size() : semicolon;
        const std::string_view item = trim(setup.substr(pos, end - pos));
        if (!item.empty()) {
            const std::size_t colon = item.find(':');
            if (colon == std::string_view::npos) return TAMRIX_ERROR_BAD_OPTION_VALUE;
            if (equalsNoCase(trim(item.substr(0, colon)), "Model")) {
                // Only the first colon separates, so later ones stay in the value. A later empty
                // Model item replaces an earlier good one and leads to the missing-model error.
                found = trim(item.substr(colon + 1));
            }
        }
        pos = end + 1;
    }
    if (!found || found->empty()) return TAMRIX_ERROR_MODEL_MISSING;
    // Assigned on success only; on an error the caller's string is unchanged.
    model = std::string(*found);
    return VI_SUCCESS;
}

}  // namespace tamrix
