// The Debian packages that scripts/package.sh writes, for this machine and for
// arm64, armhf and i386: what the build gives them (the release's version, the
// runtime libraries that debhelper computes, the program, its manual and
// README), what desktops and software centres take from them, the other
// architectures' programs run end to end under qemu's user-mode emulation, and
// this machine's started from its desktop entry. The fields that
// debian/control states, and what debhelper gives every package (the
// copyright file, the compressed changelog), are lintian's to check; it and
// Debian's other tools run in scripts/check-debian-packages.sh, which also
// runs the installed program (autopkgtest) and installs, upgrades and purges
// the package (piuparts).
#include "tests/e2e/Picture.h"
#include "tests/e2e/ViewerTest.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/ReleaseFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <utility>
#include <vector>

#if !defined(WIBBLE_DIST) || !defined(WIBBLE_VERSION) || !defined(WIBBLE_APPLICATION_ID) ||        \
    !defined(WIBBLE_HOST_ARCHITECTURE)
#error "WIBBLE_DIST and WIBBLE_VERSION name the packages under test, WIBBLE_APPLICATION_ID \
the name of their desktop files, WIBBLE_HOST_ARCHITECTURE the one built natively"
#endif

namespace {

// One package, and the program as it installs it, unpacked once (dpkg-deb -x).
class DebianPackage : public Launcher {
public:
    // The emulator is qemu's for the architecture, or null for this machine's.
    DebianPackage(const char* architecture, const char* emulator) noexcept
        : architecture(architecture), emulator(emulator) {}

    std::string fileName() const {
        return std::string("wibble_" WIBBLE_VERSION "_") + architecture + ".deb";
    }
    // Where scripts/package.sh writes it.
    std::string path() const { return WIBBLE_DIST + fileName(); }

    std::string unavailable() const override {
        return releaseFileUnavailable(fileName(), emulator ? architecture : "deb");
    }

    // The folder the package is unpacked in.
    const std::string& unpacked() const {
        if (root.empty()) {
            root = temporaryFolder(std::string("debian-package-") + architecture);
            const CommandResult unpack = runCommand({"dpkg-deb", "-x", path(), root});
            EXPECT_EQ(unpack.status, 0) << unpack.output;
        }
        return root;
    }

    ViewerProcess::Options options() const override {
        ViewerProcess::Options options;
        // No binfmt registration is assumed: qemu is named, and takes the
        // architecture's loader and libraries of the multiarch installation
        // under /.
        if (emulator != nullptr) {
            options.wrapper = {emulator, "-L", "/"};
        }
        options.program = {unpacked() + "/usr/bin/wibble"};
        options.patience = std::chrono::seconds(120);
        return options;
    }

    std::string field(const std::string& name) const {
        const CommandResult result = runCommand({"dpkg-deb", "--field", path(), name});
        EXPECT_EQ(result.status, 0) << result.output;
        return result.output;
    }

    const char* const architecture;

private:
    const char* const emulator;
    mutable std::string root;
};

const DebianPackage native(WIBBLE_HOST_ARCHITECTURE, nullptr);
const DebianPackage arm64Package("arm64", "qemu-aarch64-static");
const DebianPackage armhfPackage("armhf", "qemu-arm-static");
// Not named i386 alone, which 32-bit x86 compilers define as a macro.
const DebianPackage i386Package("i386", "qemu-i386-static");

// The cross-built `package`, or none where its architecture is this machine's,
// whose package is built and tested natively.
std::vector<const Launcher*> crossBuilt(const DebianPackage& package) {
    if (std::string(package.architecture) == WIBBLE_HOST_ARCHITECTURE) {
        return {};
    }
    return {&package};
}
std::vector<const DebianPackage*> everyPackage() {
    std::vector<const DebianPackage*> packages{&native};
    for (const DebianPackage* cross : {&arm64Package, &armhfPackage, &i386Package}) {
        if (std::string(cross->architecture) != WIBBLE_HOST_ARCHITECTURE) {
            packages.push_back(cross);
        }
    }
    return packages;
}

INSTANTIATE_TEST_SUITE_P(DebianArm64, EveryPlatform, ::testing::ValuesIn(crossBuilt(arm64Package)));
INSTANTIATE_TEST_SUITE_P(DebianArmhf, EveryPlatform, ::testing::ValuesIn(crossBuilt(armhfPackage)));
INSTANTIATE_TEST_SUITE_P(DebianI386, EveryPlatform, ::testing::ValuesIn(crossBuilt(i386Package)));
// No Debian package holds the exit probe; the Windows release, whose tests
// are built only where its files are made, does.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ExitPath);

class DebianPackages : public ::testing::TestWithParam<const DebianPackage*> {
protected:
    void SetUp() override { SKIP_WHEN_UNAVAILABLE(GetParam()->unavailable()); }
};

TEST_P(DebianPackages, CarryTheReleasesVersionAndNeedTheRuntimeLibrariesTheirProgramUses) {
    const DebianPackage& package = *GetParam();
    EXPECT_EQ(package.field("Version"), WIBBLE_VERSION "\n");
    // Computed from what the program links (${shlibs:Depends}), not written by hand.
    const std::string depends = package.field("Depends");
    EXPECT_TRUE(std::regex_search(depends, std::regex("\\blibglut3[.0-9]*\\b"))) << depends;
    EXPECT_TRUE(std::regex_search(depends, std::regex("\\blib(opengl0|gl1)\\b"))) << depends;
    EXPECT_FALSE(std::regex_search(depends, std::regex("-dev\\b|\\bg\\+\\+|\\bcmake\\b")))
        << depends;
    // i386's floats are SSE2's, which apt checks the processor for.
    EXPECT_EQ(std::regex_search(depends, std::regex("\\bsse2-support\\b")),
              package.architecture == std::string("i386"))
        << depends;
}

TEST_P(DebianPackages, HoldTheProgramItsManualAndItsReadme) {
    const CommandResult contents = runCommand({"dpkg-deb", "--contents", GetParam()->path()});
    ASSERT_EQ(contents.status, 0) << contents.output;
    for (const char* file : {"./usr/bin/wibble", "./usr/share/man/man1/wibble.1.gz",
                             "./usr/share/doc/wibble/README"}) {
        EXPECT_NE(contents.output.find(std::string(" ") + file + "\n"), std::string::npos) << file;
    }
}

// The i386 program's floats are SSE2's: none of its code does arithmetic on
// the x87 unit, whose 80-bit registers would round where the model does not.
TEST(DebianI386Package, HoldsNoX87Arithmetic) {
    SKIP_WHEN_UNAVAILABLE(i386Package.unavailable());
    const CommandResult code =
        runCommand({"objdump", "--disassemble", i386Package.unpacked() + "/usr/bin/wibble"});
    ASSERT_EQ(code.status, 0) << code.output;
    std::smatch x87;
    EXPECT_FALSE(std::regex_search(
        code.output, x87,
        std::regex(R"(\tf(i?(add|sub|subr|mul|div|divr)p?|sqrt|prem1?|scale)\b)")))
        << x87.str();
}

// The day of the changelog's newest entry, as AppStream writes dates.
std::string releaseDate() {
    const std::string changelog = WIBBLE_SOURCE_DIR "/debian/changelog";
    const CommandResult changed =
        runCommand({"dpkg-parsechangelog", "-S", "Date", "-l", changelog});
    EXPECT_EQ(changed.status, 0) << changed.output;
    const CommandResult date = runCommand(
        {"date", "--utc", "+%F", "--date=" + changed.output.substr(0, changed.output.find('\n'))});
    EXPECT_EQ(date.status, 0) << date.output;
    return date.output.substr(0, date.output.find('\n'));
}

TEST_P(DebianPackages, AppearInDesktopMenusAndSoftwareCentres) {
    const std::string& root = GetParam()->unpacked();
    const std::string share = root + "/usr/share/";
    const std::string id = WIBBLE_APPLICATION_ID;

    // The desktop entry starts the program by name and shows the icon of the same ID, which
    // names the class of the program's windows too.
    const std::string entry = share + "applications/" + id + ".desktop";
    const std::string desktop = textOf(entry);
    for (const std::string& line :
         {std::string("Type=Application"), std::string("Exec=wibble"), "Icon=" + id,
          std::string("Terminal=false"), "StartupWMClass=" + id}) {
        EXPECT_NE(desktop.find("\n" + line + "\n"), std::string::npos) << line;
    }
    const CommandResult entryCheck = runCommand({"desktop-file-validate", entry});
    EXPECT_EQ(entryCheck.status, 0);
    EXPECT_EQ(entryCheck.output, "") << "not even a hint";

    // The icon in the hicolor theme: its drawing, and a picture of each size in that size's folder.
    const std::filesystem::path hicolor = share + "icons/hicolor";
    EXPECT_TRUE(std::filesystem::exists(hicolor / "scalable/apps" / (id + ".svg")));
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const ViewerWindow::Image icon =
            imageOfPng(textOf(hicolor / folder / "apps" / (id + ".png")));
        EXPECT_EQ(icon.width, size) << folder;
        EXPECT_EQ(icon.height, size) << folder;
    }

    // AppStream data of the entry and the program, for this version, dated as the changelog dates
    // it.
    const std::string metainfo = textOf(share + "metainfo/" + id + ".metainfo.xml");
    for (const std::string& element :
         {"<id>" + id + "</id>", "<launchable type=\"desktop-id\">" + id + ".desktop</launchable>",
          std::string("<binary>wibble</binary>"),
          "<release version=\"" WIBBLE_VERSION "\" date=\"" + releaseDate() + "\">"}) {
        EXPECT_NE(metainfo.find(element), std::string::npos) << element;
    }
    const CommandResult appstream = runCommand({"appstreamcli", "validate-tree", "--no-net", root});
    EXPECT_EQ(appstream.status, 0) << appstream.output;
    EXPECT_FALSE(std::regex_search(appstream.output, std::regex("(^|\n) *[EW]: ")))
        << appstream.output;
}

class DesktopEntry : public ViewerTest {};

// gio starts what the entry's Exec line names, found on the PATH, as a desktop's
// menu does, and returns. The program inherits gio's standard error, so its
// trace comes through as before, and it ends when its window is closed; the
// exit status that is checked is gio's.
TEST_F(DesktopEntry, StartsThePackagedProgramAsADesktopDoes) {
    SKIP_WHEN_UNAVAILABLE(native.unavailable());
    const std::string& root = native.unpacked();
    const char* path = std::getenv("PATH");
    ViewerProcess::Options options;
    options.program = {"gio", "launch",
                       root + "/usr/share/applications/" WIBBLE_APPLICATION_ID ".desktop"};
    options.environment = {{"PATH", root + "/usr/bin:" + (path ? path : "/usr/bin:/bin")}};
    ViewerProcess viewer(server.display(), options);
    ViewerWindow window = windowOnceDrawn(viewer);
    // Docks match the window to the entry, its name and icon, by its class.
    EXPECT_EQ(window.windowClass(),
              std::make_pair(std::string("wibble"), std::string(WIBBLE_APPLICATION_ID)));
    const int size = expected::windowSize;
    EXPECT_EQ(pictureFaults(awaitPicture(window, size, size), size, size), "");
    closeAndExpectSuccess(viewer, window);
    // A window system may ask for a second frame when the first came before
    // the window was exposed, as it did once under load; every frame is whole.
    EXPECT_EQ(viewer.trace(), expected::traceOfFrames(expected::framesIn(viewer.trace())));
}

std::string architectureOf(const ::testing::TestParamInfo<const DebianPackage*>& package) {
    return package.param->architecture;
}
INSTANTIATE_TEST_SUITE_P(Debian, DebianPackages, ::testing::ValuesIn(everyPackage()),
                         architectureOf);

// The targets that a configuration of this source builds, as CMake lists them.
std::string targetsBuiltWith(const std::vector<std::string>& options) {
    const std::string build = temporaryFolder("configured");
    std::vector<std::string> configure = {"cmake", "-S", WIBBLE_SOURCE_DIR, "-B", build};
    configure.insert(configure.end(), options.begin(), options.end());
    const CommandResult configured = runCommand(configure);
    EXPECT_EQ(configured.status, 0) << configured.output;
    return runCommand({"cmake", "--build", build, "--target", "help"}).output;
}

// The package build, with the options debian/rules gives CMake, compiles the
// program and its unit tests but neither the X clients nor the exit probe,
// which it neither ships nor tests; the run command's build has the clients.
TEST(DebianPackageBuild, CompilesOnlyWhatThePackageShipsAndTests) {
    const std::string rules = textOf(WIBBLE_SOURCE_DIR "/debian/rules");
    std::vector<std::string> options;
    const std::regex option(R"(-DWIBBLE_[A-Z_]+=[A-Z]+)");
    for (std::sregex_iterator at(rules.begin(), rules.end(), option), end; at != end; ++at) {
        options.push_back(at->str());
    }
    ASSERT_FALSE(options.empty()) << rules;
    const std::string packaged = targetsBuiltWith(options);
    for (const char* target : {"wibble", "model_tests", "viewer_tests"}) {
        EXPECT_NE(packaged.find(std::string("... ") + target + "\n"), std::string::npos)
            << target << " in\n"
            << packaged;
    }
    for (const char* target : {"close_window", "wait_for_frame", "wibble_exit_probe"}) {
        EXPECT_EQ(packaged.find(target), std::string::npos) << target << " in\n" << packaged;
    }
    const std::string runCommandBuild = targetsBuiltWith({"-DWIBBLE_X_CLIENTS=ON"});
    for (const char* target : {"close_window", "wait_for_frame"}) {
        EXPECT_NE(runCommandBuild.find(target), std::string::npos) << target;
    }
}

} // namespace
