// Files for tests: a fresh directory per test, removed afterwards, and the
// bytes of files read and written exactly (no line-end translation).
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::testing {

// Paths are UTF-8 text everywhere in quillmar. std::filesystem and the file
// streams read a narrow string in the ANSI code page on Windows, so paths
// reach them as char8_t text.
inline std::filesystem::path pathOf(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string textOf(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

class TempDir {
public:
    TempDir() {
        const std::filesystem::path temporary = std::filesystem::temp_directory_path();
        std::random_device seed;
        std::mt19937_64 names(seed());
        // A name of our own that nobody has: create_directory fails on one that exists.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const auto candidate = temporary / ("quillmar-test-" + std::to_string(names()));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) {
                m_path = candidate;
                return;
            }
        }
        throw std::runtime_error("cannot make a directory in " + temporary.string());
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // In the platform's own form: "a/b" names a\b on Windows, as the programs print it.
    std::string file(std::string_view name) const {
        return textOf((m_path / pathOf(name)).make_preferred());
    }

    // Writes `bytes` exactly, making any directories on the way, and returns the path.
    std::string write(std::string_view name, std::string_view bytes) const {
        const auto target = m_path / pathOf(name);
        std::filesystem::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return textOf(target);
    }

private:
    std::filesystem::path m_path;
};

// The names in `directory`, sorted: what a run wrote shows up here.
inline std::vector<std::string> listing(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(textOf(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(pathOf(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes `bytes` exactly, with no line-end translation.
inline void writeBytes(const std::string& path, std::string_view bytes) {
    std::ofstream(pathOf(path), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The bytes of a fixture in tests/data.
inline std::string fixtureBytes(const std::string& name) {
    return readBytes(std::string(QUILLMAR_TEST_DATA_DIR) + "/" + name);
}

}  // namespace quillmar::testing
