// What a run may leave out: the scripts' one way to leave a thing out, which
// records why for the tests, and fails instead where every package is
// required.
#include "tests/support/Files.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef WIBBLE_SOURCE_DIR
#error "WIBBLE_SOURCE_DIR names the folder of scripts/lib.sh"
#endif

namespace {

// scripts/lib.sh in a project of its own, so that what it records is not this
// one's; `required` sets WIBBLE_REQUIRE_EVERY_PACKAGE, which is otherwise
// taken away.
CommandResult leaveOut(const std::string& project, bool required) {
    std::filesystem::create_directories(project + "/scripts");
    for (const char* file : {"scripts/lib.sh", "VERSION"}) {
        std::filesystem::copy_file(WIBBLE_SOURCE_DIR "/" + std::string(file), project + "/" + file,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::vector<std::string> command{"env", "-u", "WIBBLE_REQUIRE_EVERY_PACKAGE"};
    if (required) {
        command.emplace_back("WIBBLE_REQUIRE_EVERY_PACKAGE=1");
    }
    command.insert(command.end(),
                   {"bash", "-c",
                    ". \"$0\"; left_out windows 'no archive serves it'; echo going on",
                    project + "/scripts/lib.sh"});
    return runCommand(command);
}

TEST(LeftOut, IsRecordedWithWhyOrFailsTheRunWhereEveryPackageIsRequired) {
    const std::string project = temporaryFolder("left-out");
    const std::string record = project + "/build/left-out/windows";

    const CommandResult required = leaveOut(project, true);
    EXPECT_EQ(required.status, 1) << required.output;
    EXPECT_NE(required.output.find("windows cannot be made, and WIBBLE_REQUIRE_EVERY_PACKAGE "
                                   "requires it: no archive serves it"),
              std::string::npos)
        << required.output;
    EXPECT_EQ(required.output.find("going on"), std::string::npos) << required.output;
    EXPECT_FALSE(std::filesystem::exists(record));

    const CommandResult leftOut = leaveOut(project, false);
    EXPECT_EQ(leftOut.status, 0) << leftOut.output;
    EXPECT_NE(leftOut.output.find("going on"), std::string::npos) << leftOut.output;
    EXPECT_EQ(textOf(record), "no archive serves it\n");
}

} // namespace
