/*
 * Builds card databases as text from nothing but a card count, and writes them to disk for the
 * benchmarks. One naming function serves the index, the section headers and the same-as values, so
 * they agree with each other. The shuffle has a fixed seed, so repeated runs of one build measure
 * the same file.
 */
#include "bench_support/card_database_generator.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <vector>

namespace quillmar::bench {

std::string cardName(int i) {
    // The three parts work like digits of one number, so names do not repeat: card 1000 gives 40 +
    // 1, 100 + 37 and 0, "41-137-000"; card 24300 is the first with variant 1.
    const int family = 40 + (i % 27);
    const int series = 100 + (i / 27) % 900;
    const int variant = i / (27 * 900);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d-%03d-%03d", family, series, variant);
    return buffer;
}

std::string cardDatabaseText(int cards) {
    std::string text;
    text.reserve(static_cast<std::size_t>(cards) * 520);
    text +=
        "\r\n[IDENTIFICATION]\r\nmfg_id = KORVANDEL,40\r\nmfg_no = 10B5\r\n"
        "date = 2026-12-01\r\nfile_format_version = 1.1\r\n";
    std::vector<int> order(static_cast<std::size_t>(cards));
    for (int i = 0; i < cards; ++i) order[static_cast<std::size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(42));
    text += "\r\n[MODULE_INDEX]\r\n";
    // Keys run from 1 without a gap, because the reader stops at the first missing entry.
    for (int i = 0; i < cards; ++i) {
        text +=
            std::to_string(i + 1) + " = " + cardName(order[static_cast<std::size_t>(i)]) + "\r\n";
    }
    for (int i = 0; i < cards; ++i) {
        text += "\r\n[" + cardName(i) + "]\r\n";
        // Card 5 names card 4, which has a full section since 4 % 4 is 0, so no same-as chain
        // arises.
        if (i % 4 == 1) {
            text += "same_as = " + cardName(i - 1) + "\r\nconfig = 2x8\r\nwire_mode = 2\r\n";
            continue;
        }
        // Varies the values in a cycle of 97: card 10 gets bandwidth 2.500000e+008 and voltages
        // 110.00 and 160.00.
        const int v = i % 97;
        text +=
            "bandwidth = " + std::to_string(1 + v % 9) + ".500000e+00" + std::to_string(6 + v % 4) +
            "\r\ncharacteristic_impedance = 50.00\r\nmax_ac_voltage = " + std::to_string(100 + v) +
            ".00\r\nmax_dc_voltage = " + std::to_string(150 + v) +
            ".00\r\nmax_carry_ac_current = 2.00\r\nmax_carry_dc_current = 2.00\r\n"
            "max_switching_ac_current = 1.00\r\nmax_switching_dc_current = 1.00\r\n"
            "max_carry_ac_power = 60.00\r\nmax_carry_dc_power = 60.00\r\n"
            "max_switching_ac_power = 30.00\r\nmax_switching_dc_power = 30.00\r\n"
            "settling_time = 0.0050\r\nchangeover = 1\r\nconfigurable = 2\r\n"
            "disable_check = 1\r\nwire_mode = 1\r\nconfig = 1x16\r\n";
    }
    text += "\r\n";
    return text;
}

void writeCardDatabase(const std::string& path, int cards) {
    const std::string text = cardDatabaseText(cards);
    // Binary mode keeps the CR LF pairs as they are; the temporary stream closes at the end of the
    // statement.
    std::ofstream(path, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

const std::string& benchmarkDatabase(int cards) {
    static std::map<int, std::string> paths;
    std::string& path = paths[cards];
    // An empty path marks a size not yet written. Map entries do not move, so returned references
    // stay valid as sizes are added.
    if (path.empty()) {
        path = (std::filesystem::temp_directory_path() /
                ("quillmar-bench-" + std::to_string(cards) + ".ini"))
                   .string();
        writeCardDatabase(path, cards);
    }
    return path;
}

std::string cardWithSameAs(int cards) {
    // Picks a card with i % 4 == 1: of 1002 cards, card 1001; of 1000, card 1, as 1001 would lie
    // past the end. Needs at least two cards.
    return cardName(cards / 4 * 4 + 1 >= cards ? 1 : cards / 4 * 4 + 1);
}

}  // namespace quillmar::bench
