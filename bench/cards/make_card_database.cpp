/*
 * Writes a generated card database of N cards to PATH, or prints the usage and exits with 2.
 */
#include <cstdio>
#include <cstdlib>

#include "bench_support/card_database_generator.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-card-database N PATH\n");
        return 2;
    }
    quillmar::bench::writeCardDatabase(argv[2], std::atoi(argv[1]));
    return 0;
}
