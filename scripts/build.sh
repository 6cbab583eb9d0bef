#!/usr/bin/env bash
# Configures and builds one CMake preset of CMakePresets.json: release where
# none is named.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
