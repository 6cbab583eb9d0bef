#!/usr/bin/env bash
# The test command: the earlier release that the packages upgrade, the
# packages and Debian's checks of them, then every test, optimised with GCC,
# sanitized with clang (counting coverage), fuzzed, and cross-built for the
# other architectures under qemu (CONTRIBUTING.md, "Build and test").
. "$(dirname "$0")/lib.sh"
scripts/setup.sh viewer test
# What the upgrade tests start from, first, as what is required and cannot be
# had then fails the run at once; where it is left out (status 3), the tests
# say why.
status=0
scripts/earlier-release.sh || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 3 ] || exit "$status"
scripts/package.sh
scripts/check-debian-packages.sh
for preset in release sanitize fuzz arm64-tests armhf-tests i386-tests ppc64el-tests riscv64-tests \
    s390x-tests; do
    echo "== $preset"
    scripts/build.sh "$preset"
    # Coverage counts start again with each run.
    [ "$preset" != sanitize ] || find build/sanitize -name '*.gcda' -delete
    ctest --preset "$preset" -j "$(nproc)"
done
