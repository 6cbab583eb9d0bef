/*
 * Tells tests why a release file cannot be tested, as a reason, or empty where it can.
 * releaseFileUnavailable checks once per process that dist/BUILT-FROM names the same source that
 * source-id.sh prints for this tree, then that the file exists; leftOut reads the first line of a
 * record the scripts wrote; earlierReleaseFile looks for a file by name ending and otherwise gives
 * leftOut's reason or a build hint.
 */
#include "tests/support/ReleaseFiles.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"

#include <filesystem>

#if !defined(WIBBLE_DIST) || !defined(WIBBLE_SOURCE_DIR) || !defined(WIBBLE_EARLIER_RELEASE) ||    \
    !defined(WIBBLE_LEFT_OUT)
#error                                                                                             \
    "WIBBLE_DIST names the release files' folder, WIBBLE_SOURCE_DIR the source they come from, \
WIBBLE_EARLIER_RELEASE the earlier release's, WIBBLE_LEFT_OUT what the scripts left out"
#endif

namespace {

std::string firstLineOf(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// Why dist/ as a whole is not this source's; empty where it is.
std::string distributionOfAnotherSource() {
    const std::string built = WIBBLE_DIST "BUILT-FROM";
    if (!std::filesystem::exists(built)) {
        return "dist/ names no source that it was built from: run scripts/package.sh";
    }
    const CommandResult source = runCommand({"bash", WIBBLE_SOURCE_DIR "/scripts/source-id.sh"});
    if (source.status != 0) {
        return "cannot name the source in " WIBBLE_SOURCE_DIR ": " + source.output;
    }
    // Only first lines are compared, so a trailing newline or extra lines on either side do not
    // matter.
    const std::string builtFrom = firstLineOf(textOf(built));
    const std::string thisSource = firstLineOf(source.output);
    if (builtFrom != thisSource) {
        return "dist/ holds the release files of the source " + builtFrom + ", not of this one (" +
               thisSource + "): run scripts/package.sh";
    }
    return {};
}

} // namespace

std::string releaseFileUnavailable(const std::string& name, const std::string& kind) {
    // Every later call reuses this first verdict, even if dist/ is rebuilt while the tests run.
    static const std::string anotherSource = distributionOfAnotherSource();
    if (!anotherSource.empty()) {
        return anotherSource;
    }
    if (!std::filesystem::exists(WIBBLE_DIST + name)) {
        return "dist/" + name + " is missing: scripts/package.sh " + kind + " builds it";
    }
    return {};
}

std::string leftOut(const std::string& thing) {
    const std::filesystem::path record = WIBBLE_LEFT_OUT + thing;
    return std::filesystem::exists(record) ? firstLineOf(textOf(record)) : std::string();
}

EarlierReleaseFile earlierReleaseFile(const std::string& ending) {
    const std::filesystem::path folder = WIBBLE_EARLIER_RELEASE;
    if (std::filesystem::is_directory(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename();
            // The name must be strictly longer, so a file named exactly the ending does not match;
            // the ending _amd64.deb matches wibble_1.0_amd64.deb.
            if (name.size() > ending.size() &&
                name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
                // The first match in directory order wins, and that order is unspecified where
                // several files end alike.
                return {entry.path(), {}};
            }
        }
    }
    if (std::string why = leftOut("earlier-release"); !why.empty()) {
        return {{}, why};
    }
    return {{},
            "build/earlier-release/ holds no file *" + ending +
                " of the earlier release: scripts/earlier-release.sh builds it"};
}
