// The profile store against a plain model of it: the input, read as a
// sequence of calls (reads, writes, commits, readers on another thread,
// operations, changes to the files from outside), goes to a real store on
// real files and to the model; any difference is a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>

#include <stdlib.h>

#include "profile_store_model.h"

namespace {

// Each choice takes one byte of the input, or two for a choice among more
// than 256.
class InputChoices : public quillmar::testing::ChoiceSource {
public:
    InputChoices(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::size_t below(std::size_t n) override {
        if (n <= 1) return 0;
        std::size_t value = 0;
        for (std::size_t room = 1; room < n; room <<= 8) {
            if (m_used == m_size) {
                m_dry = true;
                return 0;
            }
            value = (value << 8) | m_data[m_used++];
        }
        return value % n;
    }
    bool dry() const override { return m_dry; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_used = 0;
    bool m_dry = false;
};

// One directory for the whole run, emptied before each input; in memory
// where there is room, as a commit syncs its file.
std::filesystem::path g_directory;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const bool inMemory = std::filesystem::is_directory("/dev/shm");
    std::string pattern =
        ((inMemory ? "/dev/shm" : std::filesystem::temp_directory_path()) / "fuzz-store-XXXXXX")
            .string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    g_directory = pattern;
    std::atexit([] { std::filesystem::remove_all(g_directory); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const auto& entry : std::filesystem::directory_iterator(g_directory)) {
        std::filesystem::remove_all(entry.path());
    }
    InputChoices choices(data, size);
    const std::string failure = quillmar::testing::ProfileStoreModelRun(g_directory, choices)
                                    .run(static_cast<std::size_t>(-1));
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
