// The store against a plain model of it: seeded sequences of calls on real
// files, each answer compared (see profile_store_model.h).
#include "profile_store_model.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "system_support.h"
#include "temp_dir.h"

namespace quillmar {
namespace {

using quillmar::testing::ChoiceSource;
using quillmar::testing::ProfileStoreModelRun;
using quillmar::testing::TempDir;

class SeededChoices : public ChoiceSource {
public:
    explicit SeededChoices(std::uint32_t seed) : m_random(seed) {}
    std::size_t below(std::size_t n) override {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random);
    }
    bool dry() const override { return false; }

private:
    std::mt19937 m_random;
};

// QUILLMAR_MODEL_SEQUENCES runs more sequences than the test command does.
std::uint32_t sequences() {
    const char* wanted = std::getenv("QUILLMAR_MODEL_SEQUENCES");
    return wanted ? static_cast<std::uint32_t>(std::strtoul(wanted, nullptr, 10)) : 200;
}

TEST(ProfileStoreModel, SequencesOfCallsAnswerAsTheModelDoes) {
    constexpr std::size_t kSteps = 60;
    for (std::uint32_t seed = 1, last = sequences(); seed <= last; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TempDir dir;
        SeededChoices choices(seed);
        ProfileStoreModelRun run(dir.path(), choices, testing::systemFreesNamesOfOpenFiles());
        ASSERT_EQ(run.run(kSteps), "");
    }
}

}  // namespace
}  // namespace quillmar
