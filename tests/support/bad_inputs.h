// Card databases and card tables that are wrong in one way each, with what
// reading them must give. The same rows run through the core (cards_tests)
// and through quillmar-cli (cli_tests), so both are held to one answer.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "temp_dir.h"

namespace quillmar::testing::bad {

using namespace std::string_literals;

inline std::string fixture(const std::string& name) {
    return fixtureBytes(name);
}

// Bytes of every value, from a fixed seed: the same junk on every run.
inline std::string junk(std::uint32_t seed, std::size_t size) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// A card name of 5,000 characters, beginning with 4 like the maker's names.
inline std::string nameOf5000() {
    return "4" + std::string(4999, 'h');
}

// What the details view shows in the field with this label for `card`.
struct Shown {
    std::string card;
    std::string label;
    std::string text;
};

struct BadDatabase {
    const char* name;
    std::function<std::string()> bytes;
    std::vector<std::string> listed;  // the card list, in list order
    std::vector<Shown> shown;
    // "<subject> <E|W> <code>" of each check finding, in order.
    std::vector<std::string> findings;
};

inline std::vector<BadDatabase> badDatabases() {
    const std::string name5000 = nameOf5000();
    return {
        {"empty_file", [] { return fixture("bad_empty.ini"); }, {}, {}, {}},
        {"binary_junk_around_a_card",
         [] {
             return junk(1, 8192) + "\n[MODULE_INDEX]\n1=40-1\n[40-1]\nbandwidth=1e6\n" +
                    junk(2, 8192);
         },
         {"40-1"},
         {{"40-1", "Bandwidth", "1.0 MHz"}},
         // The junk after the card gives 40-1 seven unknown keys, then opens a
         // section of its own, named in junk, with fourteen more.
         [] {
             const std::string junkSection = "6\xC5\bul\"\x13\xCF\xBC\xDC\x1D\xA5";
             std::vector<std::string> findings(7, "40-1 W unknown-key");
             findings.push_back(junkSection + " W unlisted-section");
             findings.insert(findings.end(), 14, junkSection + " W unknown-key");
             return findings;
         }()},
        {"nul_bytes_inside_lines",
         [] { return fixture("bad_nul.ini"); },
         {"40-1", "40-2"},
         {{"40-1", "Configuration", "a"},
          {"40-1", "Bandwidth", "0.0 MHz"},
          {"40-2", "Wiremode", "2"}},
         // "wire\0_mode" is no key the reader asks for.
         {"40-2 W unknown-key"}},
        {"ten_megabyte_line_without_line_end",
         [] {
             return "[MODULE_INDEX]\r\n1=40-1\r\n2=40-2\r\n[40-2]\r\nwire_mode=2\r\n[40-1]"
                    "\r\nconfig=" +
                    std::string(10'000'000, 'x');
         },
         {"40-1", "40-2"},
         {{"40-1", "Configuration", std::string(99, 'x')}, {"40-2", "Wiremode", "2"}},
         {"40-1 W long-value"}},
        {"cr_only_line_ends",
         [] { return fixture("bad_cr_only.ini"); },
         {"40-1", "40-2"},
         {{"40-2", "Bandwidth", "2.5 GHz"}, {"40-2", "Same_As", "40-1"}},
         {}},
        {"header_without_closing_bracket",
         [] { return fixture("bad_bracket.ini"); },
         {"40-1", "40-2"},
         {{"40-1", "Bandwidth", "1.0 MHz"}, {"40-1", "Wiremode", "3"}, {"40-2", "Wiremode", "4"}},
         {}},
        {"section_header_of_5000_characters",
         [name5000] {
             return "[MODULE_INDEX]\n1=" + name5000 + "\n2=40-2\n[" + name5000 +
                    "]\nconfig=whole\n[40-2]\nsame_as=" + name5000 + "\n";
         },
         // The index value is cut to 99 characters, which names no section.
         {"40-2", name5000.substr(0, 99)},
         {{name5000.substr(0, 99), "Configuration", ""},
          {"40-2", "Configuration", ""},
          {"40-2", "Same_As", name5000.substr(0, 99)}},
         {name5000.substr(0, 99) + " W long-value", "40-2 W long-value"}},
        {"invalid_utf8_in_names",
         [] { return fixture("bad_utf8.ini"); },
         {"40-\xc3(", "4\xff\xfe-1"},
         {{"4\xff\xfe-1", "Same_As", "40-\xc3("},
          {"4\xff\xfe-1", "Configuration", "\x80\x81"},
          {"4\xff\xfe-1", "Wiremode", "2"}},
         {}},
        {"utf8_value_cut_inside_a_character",
         [] {
             return "[MODULE_INDEX]\n1=40-1\n[40-1]\nconfig=" + std::string(98, 'x') + "\xc3\xa9\n";
         },
         {"40-1"},
         {{"40-1", "Configuration", std::string(98, 'x') + "\xc3"}},
         {"40-1 W long-value"}},
        {"numbers_1e999_minus_zero_nan_hex",
         [] { return fixture("bad_numbers.ini"); },
         {"40-1", "40-2", "40-3", "40-4"},
         {{"40-1", "Bandwidth", "inf GHz"},
          {"40-1", "AC Voltage", "  inf"},
          {"40-1", "Settling time", "inf ms"},
          {"40-1", "Wiremode", "1"},
          {"40-2", "Bandwidth", "-0.0 MHz"},
          {"40-2", "DC Voltage", "   -0"},
          {"40-2", "Settling time", "-0.0 ms"},
          {"40-2", "Wiremode", ""},
          {"40-3", "Bandwidth", "0.0 MHz"},
          {"40-3", "Impedance", "    0"},
          {"40-3", "Configurable", ""},
          {"40-4", "Bandwidth", "0.0 MHz"},
          {"40-4", "AC Carry I", " 0.00"},
          {"40-4", "Changeover", ""},
          // 99999999999 wraps modulo 2^32, as the platform's integer reading does.
          {"40-4", "Override Check", "1215752191"}},
         {
             "40-1 E out-of-range",      // bandwidth 1e999
             "40-1 E out-of-range",      // max_ac_voltage 1e999
             "40-1 E out-of-range",      // settling_time 1e999
             "40-1 E not-a-number",      // wire_mode 1e999
             "40-2 W ignored-value",     // wire_mode -0
             "40-3 W non-finite-value",  // bandwidth nan
             "40-3 W non-finite-value",  // characteristic_impedance nan
             "40-3 E not-a-number",      // configurable nan
             "40-4 E not-a-number",      // bandwidth 0x10
             "40-4 E not-a-number",      // max_carry_ac_current 0x10
             "40-4 E not-a-number",      // changeover 0x10
             "40-4 E out-of-range",      // disable_check 99999999999 wraps
         }},
        {"index_key_with_leading_zero",
         [] { return fixture("bad_index_leading_zero.ini"); },
         {},
         {},
         {"40-1 W unread-index-entry"}},
    };
}

// A card table that is wrong in one way, and the rows the reader takes from it.
struct TableRow {
    std::string name;
    std::string sameAs;
    double bandwidth;
    std::string config;
    int disableCheck;
};

struct BadTable {
    const char* name;
    std::function<std::string()> bytes;
    std::vector<TableRow> rows;  // in file order, which is also list order
};

inline std::vector<BadTable> badTables() {
    return {
        {"empty_file", [] { return std::string(); }, {}},
        {"binary_junk_around_a_row",
         // A line of junk that began with 4, 5 or 6 would be a row as well;
         // these seeds give none.
         [] {
             return junk(8, 8192) + "\n40-1,-,5,1,1,1,1,1,1,1,1,1,1,1,1,1,1,'x,1,2\n" +
                    junk(9, 8192);
         },
         {{"40-1", "-", 5, "x", 2}}},
        {"nul_bytes_inside_lines",
         [] { return fixture("bad_nul.csv"); },
         {{"40-1", "-", 7, "", -1}, {"40-2", "", -1, "", -1}}},
        {"ten_megabyte_line_without_line_end",
         [] {
             return "40-1,-,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,'" + std::string(10'000'000, 'x');
         },
         {{"40-1", "-", 1, std::string(10'000'000, 'x'), -1}}},
        // A lone CR is no line end here: one line, split at commas only.
        {"cr_only_line_ends",
         [] { return fixture("bad_cr_only.csv"); },
         {{"40-1", "-", 5, "", -1}}},
        {"name_of_5000_characters",
         [] { return nameOf5000() + ",-,1\n"; },
         {{nameOf5000(), "-", 1, "", -1}}},
        {"invalid_utf8_in_names",
         [] { return fixture("bad_utf8.csv"); },
         {{"4\xff\xfe-1", "\xc3(", 1, "", -1}}},
        {"row_of_100_fields",
         [] { return fixture("bad_wide_row.csv"); },
         {{"40-1", "-", 3, "8", 20}, {"40-2", "-", 1.5, "", -1}}},
        {"numbers_1e999_minus_zero_nan_hex",
         [] { return fixture("bad_numbers.csv"); },
         {{"40-1", "-", std::numeric_limits<double>::infinity(), "x", 0}}},
    };
}

// A load option fit refuses: the reason, and the nearest text that reads
// (empty when none is near).
struct BadLoad {
    std::string option;
    std::string text;
    std::string error;
    std::string nearest;
};

inline std::vector<BadLoad> badLoads() {
    const std::string volts = " is not one of V, mV, uV, kV or none";
    const std::string amperes = " is not one of A, mA, uA, kA or none";
    const std::string hertz = " is not one of Hz, kHz, MHz, GHz or none";
    const std::string ohms = " is not one of ohm, kohm, Mohm or none";
    const std::string share = "must be above 0 and at most 1";
    return {
        // Another quantity's unit, a prefix in the wrong letter case or alone.
        {"--current", "2V", "unit \"V\"" + amperes, "2A"},
        {"--current", "500MA", "unit \"MA\"" + amperes, "500mA"},
        {"--voltage", "2KV", "unit \"KV\"" + volts, "2kV"},
        {"--voltage", "2k", "unit \"k\"" + volts, "2kV"},
        {"--frequency", "100M", "unit \"M\"" + hertz, "100MHz"},
        {"--impedance", "1k", "unit \"k\"" + ohms, "1kohm"},
        {"--frequency", "1THz", "unit \"THz\"" + hertz, ""},
        {"--current", "two amps", "unit \"amps\"" + amperes, ""},
        // Numbers that do not read, or read out of range.
        {"--voltage", "1,5V", "not a number", "1.5V"},
        {"--voltage", "", "no value", ""},
        {"--frequency", " ", "no value", ""},
        {"--current", "1e999A", "out of range", ""},
        {"--voltage", "-48V", "must be 0 or above", "48V"},
        {"--frequency", "-1MHz", "must be 0 or above", "1MHz"},
        {"--impedance", "0", "must be above 0", ""},
        // The derating is a share.
        {"--derate", "80%", "is a share, not a percentage", "0.8"},
        {"--derate", "80", share, "0.8"},
        {"--derate", "0", share, ""},
        {"--derate", "1.2", share, ""},
        {"--derate", "0.8x", "takes no unit: a share such as 0.8", ""},
    };
}

}  // namespace quillmar::testing::bad
