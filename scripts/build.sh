#!/usr/bin/env bash
# Configures and builds one CMake preset of CMakePresets.json: release where
# none is named.
. "$(dirname "$0")/lib.sh"
preset=${1:-release}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
