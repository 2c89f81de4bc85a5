// A program's command line and console in UTF-8, the text of every path and
// name quillmar handles.
#pragma once

#include <string>
#include <vector>

namespace quillmar {

// The arguments, program name first, in UTF-8. Linux hands them over as they
// are; Windows reads its UTF-16 command line, since the narrow `argv` holds
// them in the ANSI code page and loses what that lacks.
std::vector<std::string> utf8Arguments(int argc, char** argv);

// Makes a console that the program prints to show UTF-8 (Windows); a
// redirected output gets the bytes as they are on every platform.
void useUtf8Console();

// The system this build is for, as --version names it: "Linux", "Windows".
extern const char* const kSystemName;

// Marks this program as running for the whole of its life, so that an
// installer of the same width refuses to replace its files meanwhile (Windows:
// the named mutex "quillmar-running-win64" or "-win32"; nothing elsewhere).
void markProgramRunning();

}  // namespace quillmar
