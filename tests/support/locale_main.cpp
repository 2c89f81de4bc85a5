// Runs the suite under the locale of the environment. A locale that is asked
// for but missing fails the run: a silently skipped locale hides faults.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    const char* wanted = std::getenv("LC_ALL");
    if (std::setlocale(LC_ALL, "") == nullptr) {
        std::fprintf(stderr, "locale %s is not installed (install locales-all)\n",
                     wanted ? wanted : "(unset)");
        return 1;
    }
    std::locale::global(std::locale(""));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
