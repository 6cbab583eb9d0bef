// Which Closure compiler scripts/closure.sh picks for the page: the one that
// the Emscripten in use was released for, and for an Emscripten that the
// project does not know, none, with the Closure that its changelog asks for.
#include "tests/support/Files.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#ifndef WIBBLE_SOURCE_DIR
#error "WIBBLE_SOURCE_DIR names the folder of scripts/closure.sh"
#endif

namespace {

// An Emscripten laid out as Debian's is, which says it is `version`, with a
// changelog of `changes` in its doc folder (none where empty).
std::string emscripten(const std::string& version, const std::string& changes = "") {
    const std::string root = temporaryFolder("closure-" + version);
    std::filesystem::create_directories(root + "/share/emscripten");
    std::filesystem::create_directories(root + "/share/doc/emscripten");
    std::string emcc = root + "/share/emscripten/emcc";
    std::ofstream(emcc) << "#!/bin/sh\necho 'emcc (Emscripten gcc/clang-like replacement + linker "
                           "emulating GNU ld) "
                        << version << " ()'\n";
    std::filesystem::permissions(emcc, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    if (!changes.empty()) {
        const std::string changelog = root + "/share/doc/emscripten/changelog";
        std::ofstream(changelog) << changes;
        const CommandResult gzip = runCommand({"gzip", "-n", changelog});
        EXPECT_EQ(gzip.status, 0) << gzip.output;
    }
    return emcc;
}

CommandResult closure(const std::string& emcc, const std::string& action) {
    const std::string script = WIBBLE_SOURCE_DIR "/scripts/closure.sh";
    return runCommand({"bash", script, "--emcc", emcc, action});
}

// Each Debian release's Emscripten, and the Closure its package.json pins,
// which a lock file of the project pins too.
TEST(ClosureChoice, IsTheClosureThatEachKnownEmscriptenWasReleasedFor) {
    const std::pair<const char*, const char*> releases[] = {
        {"3.1.6", "20220104.0.0"}, {"3.1.69", "20240317.0.0"}, {"6.0.5", "20260429.0.0"}};
    for (const auto& [version, expected] : releases) {
        const CommandResult chosen = closure(emscripten(version), "version");
        EXPECT_EQ(chosen.status, 0) << chosen.output;
        EXPECT_EQ(chosen.output, std::string(expected) + "\n") << "Emscripten " << version;
        const std::string lock = textOf(WIBBLE_SOURCE_DIR "/scripts/closure/" +
                                        std::string(expected) + "/package-lock.json");
        EXPECT_NE(lock.find("\"google-closure-compiler\": \"" + std::string(expected) + "\""),
                  std::string::npos)
            << expected;
    }
}

// The newest entry of the changelog comes first.
TEST(ClosureChoice, ForAnUnknownEmscriptenSaysWhichClosureItsChangelogAsksForAndStops) {
    const std::string emcc =
        emscripten("9.8.7", "9.8.7\n\n  - google-closure-compiler was updated\n"
                            "    to 20991231.0.0. (#1)\n\n9.8.6\n\n"
                            "  - google-closure-compiler was updated to "
                            "20990101.0.0. (#0)\n");
    for (const char* action : {"version", "install", "path"}) {
        const CommandResult refused = closure(emcc, action);
        EXPECT_EQ(refused.status, 3) << action << ": " << refused.output;
        EXPECT_NE(refused.output.find("does not know Emscripten 9.8.7"), std::string::npos)
            << refused.output;
        EXPECT_NE(refused.output.find("asks for Closure 20991231.0.0"), std::string::npos)
            << refused.output;
    }
}

TEST(ClosureChoice, ForAnUnknownEmscriptenWithoutAChangelogSaysSoAndStops) {
    const CommandResult refused = closure(emscripten("9.8.5"), "path");
    EXPECT_EQ(refused.status, 3) << refused.output;
    EXPECT_NE(refused.output.find("no changelog at"), std::string::npos) << refused.output;
}

} // namespace
