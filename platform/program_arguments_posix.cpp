/*
 * Hands the arguments on as they came; the console and running-mark hooks do nothing here.
 */
#include "platform/program_arguments.h"

namespace quillmar {

const char* const kSystemName = "Linux";

std::vector<std::string> utf8Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void useUtf8Console() {}

void markProgramRunning() {}

}  // namespace quillmar
