#include "local_files.h"

namespace quillmar::cli {

// A console's or pipe's standard input arrives in text mode here, which
// would change the bytes of a database: refused rather than read wrongly.
std::string copyStandardInput(std::string& error) {
    error = "reading a database from standard input is not supported on Windows; pass --db FILE";
    return {};
}

const bool kStandardInputIsADatabase = false;
const char* const kLocateExamples =
    "  quillmar-cli locate\n"
    "  quillmar-cli locate --json\n";

}  // namespace quillmar::cli
