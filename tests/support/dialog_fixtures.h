// Files and tables the dialog's tests share: the handler tests and the Qt ones.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmar::testing {

// `lines` with CR LF line ends, as the databases and tables are written.
inline std::string crlf(std::string_view lines) {
    std::string bytes;
    for (char c : lines) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return bytes;
}

// A second database: one card (40-100-001) shared with the tests' first
// database, with other values.
inline constexpr const char* kOtherDatabase = R"([MODULE_INDEX]
1 = 40-300-001
2 = 40-100-001

[40-100-001]
bandwidth = 5e8

[40-300-001]
max_dc_voltage = 30
)";

// A card table of two cards, in the form Save CSV writes it.
inline constexpr const char* kTable =
    "CardNum,SameAs,BandW,Zimp,Vac,Vdc,Icyac,Icydc,Iswac,Iswdc,Pcyac,Pcydc,Pswac,Pswdc,Time,co,"
    "wires,config,configurable,disable_check\n"
    "40-200-001,-,2.500000e+003,50.00, 0.50,220.00,-1.00,-1.00,-1.00,-1.00,-1.00,-1.00,-1.00,"
    "-1.00,  0.5,1,2,'4x8,0,1\n"
    "40-200-002,40-200-001,-1.000000e+000,-1.00, 1.50,-1.00,-1.00,-1.00,-1.00,-1.00,-1.00,-1.00,"
    "-1.00,-1.00, -1.0,0,-1,',-1,-1\n";

// The two state buttons (changeover 1000, configurable 1002), each with its
// detail edit, and what the button and the edit show after each of three
// clicks from the state the dialog starts in (-1): the states 0, 1 and -1.
struct StateButtonCase {
    int button;
    int edit;
    std::vector<std::pair<std::string, std::string>> cycle;  // button and edit after each click
};

inline const StateButtonCase kStateButtons[] = {
    {1000, 1034, {{"non-changeover", "NO"}, {"changeover", "YES"}, {"changeover same_as", ""}}},
    {1002,
     1035,
     {{"non-configurable", "NO"}, {"configurable", "YES"}, {"configurable same_as", ""}}},
};

}  // namespace quillmar::testing
