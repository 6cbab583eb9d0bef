#!/usr/bin/env bash
# Builds an earlier release from git history, with that release's own
# scripts, for the upgrade tests: its Debian package for this machine and its
# Windows installer, into build/earlier-release/, where they are kept for as
# long as the commit is the same. The release is 1.1.0 (commit eeeeb88), or
# the commit named. freeglut for Windows is the one built here already
# (scripts/freeglut-windows.sh), made from the same Debian source.
# Where there is no git history, as in the source tarball, or the earlier
# release leaves its Windows files out, it writes why to
# build/earlier-release/unavailable and ends with status 3.
#
#   scripts/earlier-release.sh [COMMIT]
set -euo pipefail
cd "$(dirname "$0")/.."
commit=${1:-eeeeb88eb12dac0c89fcc3c5628283f4ae06863f}
out=build/earlier-release

unavailable() {
    echo "$*" >"$out/unavailable"
    echo "earlier-release: $*" >&2
    exit 3
}

if [ -f "$out/built-from" ] && [ "$(cat "$out/built-from")" = "$commit" ]; then
    [ ! -f "$out/unavailable" ] || exit 3
    exit 0
fi
rm -rf "$out"
mkdir -p "$out"
# What its Debian package and Windows files need, git among it.
scripts/setup.sh viewer package-deb package-windows
[ -e .git ] ||
    unavailable "the earlier release $commit is built from git history, which this source has not"
git_said=$(git cat-file -e "$commit^{commit}" 2>&1) ||
    unavailable "git history holds no commit $commit to build the earlier release from (git:" \
        "${git_said:-no such object})"

echo "earlier-release: building the release of commit $commit"
source="$out/source"
mkdir -p "$source/build"
git archive "$commit" | tar -x -C "$source" || { echo "earlier-release: git archive $commit failed" >&2; exit 1; }
if [ -d build/freeglut-windows/install ]; then
    cp -a build/freeglut-windows "$source/build/"
fi
# Dated as that release was, by its commit.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit") ||
    { echo "earlier-release: git cannot date $commit" >&2; exit 1; }
export SOURCE_DATE_EPOCH
bash "$source/scripts/package.sh" deb windows ||
    { echo "earlier-release: the release of $commit did not build" >&2; exit 1; }
find "$source/dist" -maxdepth 1 -type f \( -name 'wibble_*.deb' -o -name 'wibble-*-setup.exe' \) \
    -exec cp {} "$out/" \;
left_out=''
[ ! -f "$source/dist/left-out.txt" ] || left_out=$(sed -n 's/^windows: //p' "$source/dist/left-out.txt")
rm -rf "$source"
echo "$commit" >"$out/built-from"
[ -z "$left_out" ] || unavailable "the earlier release left its Windows files out: $left_out"
