// What every write returns (a save, an export, a commit of the profile
// store): done, or failed with a message that names the file and the reason.
#pragma once

#include <string>
#include <utility>

namespace quillmar {

struct FileResult {
    bool ok = true;
    std::string error;  // on failure: "cannot write <file>: <reason>"

    static FileResult failure(std::string error) { return {false, std::move(error)}; }
    explicit operator bool() const { return ok; }
};

}  // namespace quillmar
