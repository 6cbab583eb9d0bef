#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Skips the running test, saying why, when `why` is not empty: what it tests
// was left out of this run (leftOut), or not built. Where every package is
// required (WIBBLE_REQUIRE_EVERY_PACKAGE, as CI sets it, and as the scripts'
// left_out reads it), the test fails instead.
#define SKIP_WHEN_UNAVAILABLE(why)                                                                 \
    do {                                                                                           \
        if (const std::string reason = (why); !reason.empty()) {                                   \
            if (std::getenv("WIBBLE_REQUIRE_EVERY_PACKAGE")) {                                     \
                GTEST_FAIL() << reason;                                                            \
            }                                                                                      \
            GTEST_SKIP() << reason;                                                                \
        }                                                                                          \
    } while (false)
