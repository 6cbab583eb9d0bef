// The signed apt repository that scripts/package.sh writes into dist/apt/,
// served over HTTP on the loopback to a fresh minimal Debian of each release
// it serves, set up there as the README says: what apt installs from it, what
// it upgrades, and what it refuses, with nothing changed on the system.
#include "tests/support/DebianRoot.h"
#include "tests/support/Expected.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/ReleaseFiles.h"
#include "tests/support/SkipWhenUnavailable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#if !defined(WIBBLE_SOURCE_DIR) || !defined(WIBBLE_DIST) || !defined(WIBBLE_VERSION) ||            \
    !defined(WIBBLE_HOST_ARCHITECTURE) || !defined(WIBBLE_DEBIAN_RELEASES)
#error "WIBBLE_SOURCE_DIR, WIBBLE_DIST, WIBBLE_VERSION, WIBBLE_HOST_ARCHITECTURE and \
WIBBLE_DEBIAN_RELEASES (the releases served, oldest first) name what is tested"
#endif

namespace {

namespace fs = std::filesystem;

// Now, as a repository is dated by when it is published.
std::string now() {
    return std::to_string(std::time(nullptr));
}

// Where the README has users take the repository from.
constexpr const char* publishedAddress = "https://example.org/wibble/apt";
constexpr const char* repositoryScript = WIBBLE_SOURCE_DIR "/scripts/apt-repository.sh";

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Runs scripts/apt-repository.sh with `arguments`, signing by dist/apt/'s key
// (the caller's, WIBBLE_SIGNING_KEY, or the one scripts/package.sh made for its
// run) unless `environment` names another.
using Environment = std::vector<std::pair<std::string, std::string>>;
void runRepositoryScript(std::vector<std::string> arguments, const Environment& environment = {}) {
    arguments.insert(arguments.begin(), {"bash", repositoryScript});
    const CommandResult ran = runCommand(arguments, environment);
    ASSERT_EQ(ran.status, 0) << ran.output;
}

// The environment that signs by a key of the test's own, made in `home`.
Environment anotherKey(const std::string& home) {
    runRepositoryScript({"--throwaway-key", home});
    const std::string fingerprint = textOf(home + "/fingerprint");
    return {{"GNUPGHOME", home},
            {"WIBBLE_SIGNING_KEY", fingerprint.substr(0, fingerprint.find('\n'))}};
}

// A repository of `packages` in the new folder `folder`, as the scripts make
// one, dated `date` (seconds since 1970).
void makeRepository(const std::string& folder, std::vector<std::string> packages,
                    const std::string& date) {
    packages.insert(packages.begin(), folder);
    runRepositoryScript(packages, {{"SOURCE_DATE_EPOCH", date}});
}

// A package built here: `deb` unpacked and built again with the version
// `version`, or, where `deb` is empty, an empty package `name` of this
// machine's architecture.
std::string builtPackage(const std::string& folder, const std::string& name,
                         const std::string& version, const std::string& deb = {}) {
    const std::string tree = folder + "/" + name + "-tree";
    std::string control = "Package: " + name + "\nVersion: " + version +
                          "\nArchitecture: " WIBBLE_HOST_ARCHITECTURE "\nMulti-Arch: same\n"
                          "Maintainer: nobody <nobody@example.org>\nDescription: stand-in\n";
    fs::create_directories(folder);
    if (deb.empty()) {
        fs::create_directories(tree + "/DEBIAN");
    } else {
        const CommandResult unpacked = runCommand({"dpkg-deb", "--raw-extract", deb, tree});
        EXPECT_EQ(unpacked.status, 0) << unpacked.output;
        control = replaced(textOf(tree + "/DEBIAN/control"), "\nVersion: " WIBBLE_VERSION "\n",
                           "\nVersion: " + version + "\n");
    }
    writeFile(tree + "/DEBIAN/control", control);
    // Named as Debian names it, without an epoch, which apt-ftparchive looks for.
    std::string built = folder + "/" + name + "_" + version.substr(version.find(':') + 1) +
                        "_" WIBBLE_HOST_ARCHITECTURE ".deb";
    const CommandResult build =
        runCommand({"dpkg-deb", "--root-owner-group", "--build", tree, built});
    EXPECT_EQ(build.status, 0) << build.output;
    return built;
}

// The commands that the README gives to set the repository up, in the block
// that fetches its source entry: as root types them, without sudo, from this
// test's address.
std::string readmeSetUp(const std::string& address) {
    const std::string readme = textOf(WIBBLE_SOURCE_DIR "/README.md");
    const std::regex block("```sh\n([^`]*wibble\\.sources[^`]*)```");
    std::smatch found;
    if (!std::regex_search(readme, found, block)) {
        ADD_FAILURE() << "the README gives no commands that fetch wibble.sources";
        return {};
    }
    return replaced(replaced(found[1], "sudo ", ""), publishedAddress, address);
}

class AptRepository : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        SKIP_WHEN_UNAVAILABLE(releaseFileUnavailable("apt/wibble.sources", "apt"));
        root = std::make_unique<DebianRoot>(GetParam());
        ASSERT_EQ(root->failure(), "");
        // apt as at a terminal, with every question answered yes.
        writeFile(root->path() + "/etc/apt/apt.conf.d/90answers",
                  "APT::Get::Assume-Yes \"true\";\nApt::Cmd::Disable-Script-Warning \"true\";\n");
        served = temporaryFolder("apt-" + GetParam()) + "/served";
        fs::create_directories(served);
        server = std::make_unique<Process>(
            std::vector<std::string>{"node", WIBBLE_SOURCE_DIR "/scripts/lighthouse/serve.mjs",
                                     served},
            Process::Options{});
        std::smatch port;
        ASSERT_TRUE(server->readUntil([&](const std::string& said) {
            return std::regex_search(said, port, std::regex("port ([0-9]+)\n"));
        })) << server->read();
        address = "http://127.0.0.1:" + port[1].str();
    }

    // Serves `repository` at the address in place of what was there.
    void publish(const std::string& repository) {
        fs::remove_all(served);
        fs::copy(repository, served, fs::copy_options::recursive);
        const std::string sources = served + "/wibble.sources";
        writeFile(sources, replaced(textOf(sources), publishedAddress, address));
    }

    // What apt has installed of wibble and of a library it needs, and the program's bytes.
    std::string installed() const {
        return root->shell("dpkg-query -W wibble libglut3.12; sha256sum /usr/bin/wibble").output;
    }

    static std::string folder(const std::string& name) {
        return temporaryFolder("apt-" + GetParam()) + "/" + name;
    }

    std::unique_ptr<DebianRoot> root;
    std::unique_ptr<Process> server;
    std::string served;
    std::string address;
};

// The system's updates, each time from an empty package cache, so that no
// download that a refused attempt left there is resumed.
constexpr const char* updateAndUpgrade = "apt-get clean && apt-get update -q && apt-get upgrade -q";

// Whether apt warned or failed: a W: or an E: line.
bool warnedOrFailed(const std::string& said) {
    return std::regex_search(said, std::regex("^[WE]:", std::regex::multiline));
}

TEST_P(AptRepository, InstallsAsTheReadmeSaysAndRefusesWhatItsKeyDidNotSign) {
    publish(WIBBLE_DIST "apt");
    const CommandResult setUp = root->shell(readmeSetUp(address));
    ASSERT_EQ(setUp.status, 0) << setUp.output;
    EXPECT_FALSE(warnedOrFailed(setUp.output)) << setUp.output;
    EXPECT_NE(root->run({"wibble"}).output.find(expected::constructionTrace()), std::string::npos);

    const CommandResult source = root->shell(
        "apt-get install -q --no-install-recommends dpkg-dev >/dev/null && cd /tmp && "
        "apt-get source -q wibble && test -f wibble-" WIBBLE_VERSION "/debian/changelog");
    EXPECT_EQ(source.status, 0) << source.output;
    const CommandResult symbols = root->shell(
        "apt-get install -q wibble-dbgsym && dpkg -L wibble-dbgsym | grep '\\.debug$' && "
        "apt-get purge -q wibble-dbgsym");
    EXPECT_EQ(symbols.status, 0) << symbols.output;

    // A next release, and what an attacker makes of it; each refused.
    const std::string next = folder("next");
    makeRepository(
        next,
        {builtPackage(folder("packages"), "wibble", WIBBLE_VERSION "+next",
                      WIBBLE_DIST "wibble_" WIBBLE_VERSION "_" WIBBLE_HOST_ARCHITECTURE ".deb")},
        now());
    const Environment otherKey = anotherKey(folder("other-key"));

    // Each refused, where apt sees it first: the index where it has none of the
    // next release's yet. Where the new index is not signed by its key, apt keeps
    // the one it had, and says so, but its update does not fail.
    const std::string before = installed();
    const auto refused = [&](const std::string& what, const std::string& words,
                             const std::function<void(const std::string&)>& tamper) {
        SCOPED_TRACE(what);
        const std::string tampered = folder(what);
        fs::copy(next, tampered, fs::copy_options::recursive);
        tamper(tampered);
        publish(tampered);
        const CommandResult tried = root->shell(updateAndUpgrade);
        EXPECT_NE(tried.output.find(words), std::string::npos) << tried.output;
        EXPECT_EQ(installed(), before);
    };
    // Every copy of the index, its copies by hash among them.
    const std::string indexChanged = "the index changed, not signed again";
    refused(indexChanged, "E: Failed to fetch", [](const std::string& repository) {
        const fs::path index = repository + "/dists/stable/main/binary-" WIBBLE_HOST_ARCHITECTURE;
        const std::string compressed = textOf(index / "Packages.xz");
        const std::string changed = replaced(textOf(index / "Packages"), "+next", "+evil");
        writeFile(index / "Packages", changed);
        ASSERT_EQ(runCommand({"xz", "--force", "--keep", (index / "Packages").string()}).status, 0);
        for (const auto& entry : fs::recursive_directory_iterator(index / "by-hash")) {
            if (entry.is_regular_file()) {
                fs::copy_file(textOf(entry.path()) == compressed ? index / "Packages.xz"
                                                                 : index / "Packages",
                              entry.path(), fs::copy_options::overwrite_existing);
            }
        }
    });
    refused("signed by another key", "An error occurred during the signature verification",
            [&](const std::string& repository) {
                runRepositoryScript({"--sign", repository}, otherKey);
            });
    for (const std::string field : {"Origin", "Label"}) {
        refused(field + " changed", "changed its '" + field + "' value",
                [&](const std::string& repository) {
                    const std::string release = repository + "/dists/stable/Release";
                    writeFile(release,
                              replaced(textOf(release), field + ": wibble", field + ": wobble"));
                    runRepositoryScript({"--sign", repository});
                });
    }

    // Last, as apt then keeps the next release's index, which is good, and
    // would take the next release from it, were its package good.
    refused("a package changed", "Hash Sum mismatch", [](const std::string& repository) {
        const std::string deb = repository + "/pool/main/wibble_" WIBBLE_VERSION
                                             "+next_" WIBBLE_HOST_ARCHITECTURE ".deb";
        std::string bytes = textOf(deb);
        bytes[bytes.size() / 2] ^= 1;
        writeFile(deb, bytes);
    });

    // The next release itself is taken, midway through being copied over the
    // last, its InRelease not yet: a client that has not seen it takes each
    // index by the hash that the InRelease names, not the newer one at its name.
    publish(next);
    const fs::path index = "/dists/stable/main/binary-" WIBBLE_HOST_ARCHITECTURE;
    for (const char* name : {"Packages", "Packages.xz"}) {
        fs::copy_file(folder(indexChanged) + index.string() + "/" + name,
                      served + index.string() + "/" + name, fs::copy_options::overwrite_existing);
    }
    ASSERT_EQ(root->shell("rm /var/lib/apt/lists/127.0.0.1*").status, 0);
    const CommandResult upgrade = root->shell(updateAndUpgrade);
    EXPECT_EQ(upgrade.status, 0) << upgrade.output;
    EXPECT_FALSE(warnedOrFailed(upgrade.output)) << upgrade.output;
    EXPECT_NE(installed().find("wibble\t" WIBBLE_VERSION "+next"), std::string::npos)
        << installed();
}

INSTANTIATE_TEST_SUITE_P(Debian, AptRepository, ::testing::Values(WIBBLE_DEBIAN_RELEASES));

// The upgrade from the earlier release, where its package installs: it was
// built on this machine, for this release and later ones.
class AptUpgrade : public AptRepository {};

TEST_P(AptUpgrade, BringsThisReleaseAndNoOtherPackageOfTheRepository) {
    const EarlierReleaseFile earlier = earlierReleaseFile("_" WIBBLE_HOST_ARCHITECTURE ".deb");
    SKIP_WHEN_UNAVAILABLE(earlier.unavailable);
    // A higher version of a library that wibble needs, which Debian serves.
    const std::string library = builtPackage(folder("packages"), "libglut3.12", "99:1");
    const std::string first = folder("earlier");
    makeRepository(first, {earlier.path, library}, "1600000000");
    publish(first);
    const CommandResult setUp = root->shell(readmeSetUp(address));
    ASSERT_EQ(setUp.status, 0) << setUp.output;
    const std::string earlierVersion =
        runCommand({"dpkg-deb", "--field", earlier.path, "Version"}).output;
    EXPECT_NE(installed().find("wibble\t" + earlierVersion), std::string::npos) << installed();

    std::vector<std::string> packages = {WIBBLE_DIST "wibble_" WIBBLE_VERSION ".dsc", library};
    for (const auto& entry : fs::directory_iterator(WIBBLE_DIST)) {
        if (entry.path().extension() == ".deb") {
            packages.push_back(entry.path());
        }
    }
    const std::string second = folder("this");
    makeRepository(second, packages, now());
    publish(second);
    const CommandResult upgrade = root->shell(updateAndUpgrade);
    ASSERT_EQ(upgrade.status, 0) << upgrade.output;
    EXPECT_FALSE(warnedOrFailed(upgrade.output)) << upgrade.output;
    const std::string now = installed();
    EXPECT_NE(now.find("wibble\t" WIBBLE_VERSION "\n"), std::string::npos) << now;
    EXPECT_EQ(now.find("99:1"), std::string::npos) << now;
    EXPECT_NE(root->run({"wibble"}).output.find(expected::constructionTrace()), std::string::npos);
}

// The releases from this machine's on.
std::vector<std::string> releasesFromThisOne() {
    const std::vector<std::string> all = {WIBBLE_DEBIAN_RELEASES};
    const std::regex codename("^VERSION_CODENAME=(.*)$", std::regex::multiline);
    std::smatch found;
    const std::string osRelease = textOf("/etc/os-release");
    std::regex_search(osRelease, found, codename);
    auto from = std::find(all.begin(), all.end(), found[1].str());
    return {from, all.end()};
}
INSTANTIATE_TEST_SUITE_P(Debian, AptUpgrade, ::testing::ValuesIn(releasesFromThisOne()));

} // namespace
