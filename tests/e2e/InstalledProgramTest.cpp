// The program as a package installed it, through the tests that hold wherever
// the viewer runs: the package's own tests (debian/tests) build these alone.
#include "tests/e2e/ViewerTest.h"

#include <gtest/gtest.h>

namespace {

const ProgramAt installedProgram(WIBBLE_EXECUTABLE);
INSTANTIATE_TEST_SUITE_P(Installed, EveryPlatform, ::testing::Values(&installedProgram));
// The exit probe is the build tree's alone: no package installs it.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ExitPath);

} // namespace
