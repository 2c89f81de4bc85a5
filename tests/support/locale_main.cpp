// Runs the suite under the locale of the environment. A locale that is asked
// for but missing fails the run: a silently skipped locale hides faults.
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "system_support.h"

int main(int argc, char** argv) {
    if (!quillmar::testing::adoptEnvironmentLocale()) {
        const char* wanted = std::getenv(quillmar::testing::kLocaleVariable);
        std::fprintf(stderr, "locale %s is not installed (install locales-all)\n",
                     wanted ? wanted : "(unset)");
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
