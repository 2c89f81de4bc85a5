// Preloaded into quillmar-cli by the locale test (LD_PRELOAD): the tool then
// runs under the locale its environment names, as it would if it adopted
// that locale itself, so a number read or printed through the C or C++
// library's locale would show it. A locale that cannot be adopted says so on
// stderr, which the test then sees.
#include <clocale>
#include <cstdio>
#include <locale>
#include <stdexcept>

namespace {

const bool g_adopted = [] {
    try {
        if (std::setlocale(LC_ALL, "") == nullptr) throw std::runtime_error("not installed");
        std::locale::global(std::locale(""));
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "adopt_locale: the environment's locale: %s\n", error.what());
        return false;
    }
}();

}  // namespace
