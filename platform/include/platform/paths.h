#pragma once

#include <string>
#include <string_view>

namespace quillmar {

// Maps a path in Windows form to the native one: on Linux every "\" becomes "/"
// and a leading drive letter with its colon ("C:") becomes the root. A path
// that verbatimPath marked is given back unmapped.
std::string toNativePath(std::string_view path);

// A native path (one the user typed on this system's command line) in a form
// that the calls expecting a Windows path take as it is: on Linux "\\?\"
// before it, as Windows marks a path to be taken verbatim, so "q:x.csv" stays
// a file in the current folder and "sub\x.csv" a name holding a backslash;
// on Windows the path itself.
std::string verbatimPath(std::string_view native);

}  // namespace quillmar
