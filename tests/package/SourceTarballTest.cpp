// The source tarball that scripts/package.sh writes: every file of the source
// that dist/BUILT-FROM names, a git tree, with its bytes and its mode, and
// nothing else, in one folder named for the release.
#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/ReleaseFiles.h"
#include "tests/support/SkipWhenUnavailable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#if !defined(WIBBLE_DIST) || !defined(WIBBLE_VERSION) || !defined(WIBBLE_SOURCE_DIR)
#error "WIBBLE_DIST and WIBBLE_VERSION name the tarball, WIBBLE_SOURCE_DIR the source it holds"
#endif

namespace {

namespace fs = std::filesystem;

// The files of the git tree `tree`, in `folder`, a line each: "mode object
// path", as git ls-tree gives them (git's blob id names the bytes).
std::set<std::string> filesOfTree(const std::string& tree, const std::string& folder) {
    const CommandResult listing =
        runCommand({"git", "-C", WIBBLE_SOURCE_DIR, "ls-tree", "-r", "-z",
                    "--format=%(objectmode) %(objectname) " + folder + "/%(path)", tree});
    EXPECT_EQ(listing.status, 0) << listing.output;
    std::set<std::string> files;
    std::istringstream entries(listing.output);
    for (std::string entry; std::getline(entries, entry, '\0');) {
        files.insert(entry);
    }
    return files;
}

// The same of the files under `folder`: their modes as git writes them, and
// their bytes' blob ids, which git hash-object gives without converting them.
std::set<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> command{"git",         "-C",           WIBBLE_SOURCE_DIR,
                                     "hash-object", "--no-filters", "--"};
    // Each file's mode and path, in the order of the command's paths.
    std::vector<std::pair<std::string, std::string>> described;
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const fs::file_status status = entry.symlink_status();
        const std::string path = entry.path().lexically_relative(folder);
        if (fs::is_regular_file(status)) {
            std::ostringstream mode;
            mode << "100" << std::oct << static_cast<unsigned>(status.permissions());
            described.emplace_back(mode.str(), path);
            command.push_back(entry.path());
        } else if (!fs::is_directory(status)) {
            files.insert("not a plain file: " + path);
        }
    }
    const CommandResult hashed = runCommand(command);
    EXPECT_EQ(hashed.status, 0) << hashed.output;
    std::istringstream objects(hashed.output);
    for (const auto& [mode, path] : described) {
        std::string object;
        objects >> object;
        std::ostringstream line;
        line << mode << ' ' << object << ' ' << path;
        files.insert(line.str());
    }
    return files;
}

// The lines of `left` that `right` lacks, each after `label`.
std::string linesMissingFrom(const std::set<std::string>& right, const std::set<std::string>& left,
                             const std::string& label) {
    std::vector<std::string> missing;
    std::set_difference(left.begin(), left.end(), right.begin(), right.end(),
                        std::back_inserter(missing));
    std::string text;
    for (const std::string& line : missing) {
        text += label + line + "\n";
    }
    return text;
}

TEST(SourceTarball, HoldsEveryFileOfTheSourceWithItsBytesAndModeInAFolderOfTheRelease) {
    const std::string name = "wibble-" WIBBLE_VERSION ".tar.gz";
    SKIP_WHEN_UNAVAILABLE(releaseFileUnavailable(name, "source"));
    const std::string unpacked = temporaryFolder("source-tarball");
    const CommandResult unpack =
        runCommand({"tar", "--extract", "--gzip", "--same-permissions", "--file",
                    WIBBLE_DIST + name, "--directory", unpacked});
    ASSERT_EQ(unpack.status, 0) << unpack.output;
    const std::string builtFrom = textOf(WIBBLE_DIST "BUILT-FROM");
    const std::set<std::string> source =
        filesOfTree(builtFrom.substr(0, builtFrom.find('\n')), "wibble-" WIBBLE_VERSION);
    const std::set<std::string> tarball = filesIn(unpacked);
    EXPECT_EQ(linesMissingFrom(source, tarball, "only in the tarball: ") +
                  linesMissingFrom(tarball, source, "only in the source: "),
              "");
}

} // namespace
