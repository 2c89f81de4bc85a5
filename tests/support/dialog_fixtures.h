// Files and tables the dialog's tests share: the handler tests and the front
// ends' ones.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "system_support.h"
#include "temp_dir.h"

namespace quillmar::testing {

// Makes `path` (and the folders on its way) a database of 15 TiB, sparse, so
// it takes no disk (ext4 holds files up to 16 TiB). Loading it fails with
// std::bad_alloc at once: the parse sizes its tables by the file, and those
// tables outgrow the memory of any machine. False when the file system
// cannot hold such a file.
inline bool makeHugeDatabase(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(pathOf(path).parent_path(), error);
    return makeSparseFile(path, std::uint64_t{15} << 40);
}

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
