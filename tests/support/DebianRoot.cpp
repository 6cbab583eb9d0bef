/*
 * Makes the root with the script's new action, runs commands there with its run action, and
 * deletes the folder when the object is destroyed.
 */
#include "tests/support/DebianRoot.h"

#include <filesystem>
#include <utility>

#ifndef WIBBLE_SOURCE_DIR
#error "WIBBLE_SOURCE_DIR names the folder of scripts/debian-root.sh"
#endif

namespace {
constexpr const char* script = WIBBLE_SOURCE_DIR "/scripts/debian-root.sh";
}

DebianRoot::DebianRoot(const std::string& release) {
    CommandResult made = runCommand({"bash", script, "new", release});
    // The path is the last line it writes; what comes before says what it did.
    if (made.status != 0 || made.output.empty()) {
        why = std::move(made.output);
        return;
    }
    // Drops the output's last character so rfind finds the break before the last line; with no
    // break, npos + 1 wraps to 0, taking all.
    made.output.pop_back();
    folder = made.output.substr(made.output.rfind('\n') + 1);
}

DebianRoot::~DebianRoot() {
    if (!folder.empty()) {
        std::filesystem::remove_all(folder);
    }
}

CommandResult DebianRoot::run(std::vector<std::string> command) const {
    command.insert(command.begin(), {"bash", script, "run", folder});
    return runCommand(std::move(command));
}
