// The program's command line: quillmar [OPTION]... [DATABASE]. Free of Qt, so
// --help and --version are answered before Qt starts, with no display.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::app {

struct ProgramCommand {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    std::string database;  // the DATABASE argument; empty: the located database
    std::string error;     // what is wrong, for UsageError
};

// Reads the arguments after the program name. --help (-h) and --version (-V)
// win wherever they stand before "--"; otherwise at most one DATABASE, and
// "--" ends the options. Any other option is a usage error.
ProgramCommand parseCommandLine(const std::vector<std::string>& arguments);

// What --help prints (help2man makes the manual page of it), ending with the
// front end's own `notes`.
std::string helpText(std::string_view notes);

// What --version prints: "quillmar VERSION".
std::string versionText();

// The About box's second line: the version, and what the build runs on
// ("Qt 6.4.2", "64-bit Windows").
std::string aboutBuildText(std::string_view platform);

// What the program tells whoever started it when it opens no window, and the
// status it exits with. Each front end tells it in its own way (the console,
// a message box).
struct ProgramAnswer {
    std::string text;    // whole lines, each ending in "\n"
    bool error = false;  // stderr (an error box), not stdout
    int exitStatus = 0;
};

// The answer to --help (helpText with the front end's `helpNotes`), to
// --version (status 0) and to a usage error (status 2, pointing at --help);
// nothing when `command` runs the program.
std::optional<ProgramAnswer> answerWithoutWindow(const ProgramCommand& command,
                                                 std::string_view helpNotes);

// The answer when the driver library cannot be bound (`error` says why): like
// the original, the program does not start without it (status 1).
ProgramAnswer missingDriverAnswer(std::string_view error);

// The line on stderr when the start-up load finds no database at `nativePath`:
// the path, and the two ways to point the program at a database.
std::string missingDatabaseMessage(const std::string& nativePath);

// The line on stderr when the start-up load finds no cards because it cannot
// read `nativePath`: missingDatabaseMessage where no file is, the reason
// where one is that cannot be read; empty when it could be read.
std::string unreadableDatabaseMessage(const std::string& nativePath);

// `file` (Windows or native form, as the card operations take it) as the
// absolute native path it is read from.
std::string searchedPath(const std::string& file);

}  // namespace quillmar::app
