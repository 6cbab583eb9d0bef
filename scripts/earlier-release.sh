#!/usr/bin/env bash
# Builds an earlier release from git history, with that release's own
# scripts, for the upgrade tests: its Debian package for this machine and,
# where this machine makes Windows files, its Windows installer, with this
# release's freeglut for Windows (scripts/freeglut-windows.sh). They go into
# build/earlier-release/, kept for as long as the commit is the same. The
# release is 1.1.0 (commit eeeeb88), or the commit named. Without git history
# to build it from, as in the source tarball, it is left out (left_out,
# scripts/lib.sh), with status 3.
#
#   scripts/earlier-release.sh [COMMIT]
. "$(dirname "$0")/lib.sh"
commit=${1:-eeeeb88eb12dac0c89fcc3c5628283f4ae06863f}
out=build/earlier-release

if [ -f "$out/built-from" ] && [ "$(cat "$out/built-from")" = "$commit" ]; then
    exit 0
fi
not_left_out earlier-release
rm -rf "$out"
mkdir -p "$out"
# What its Debian package and Windows files need, git among it.
scripts/setup.sh viewer package-deb package-windows
[ -e .git ] ||
    stop_left_out earlier-release "the earlier release $commit is built from git history, which this source has not"
git_said=$(git cat-file -e "$commit^{commit}" 2>&1) ||
    stop_left_out earlier-release "git history holds no commit $commit to build the earlier release from (git:" \
        "${git_said:-no such object})"

# Its Windows installer where this machine makes Windows files, and can.
kinds=(deb)
source="$out/source"
mkdir -p "$source/build"
git archive "$commit" | tar -x -C "$source"
made_here=$(release_kinds)
if [[ $made_here == *windows* ]]; then
    status=0
    scripts/freeglut-windows.sh || status=$?
    [ "$status" -eq 0 ] || [ "$status" -eq 3 ] || exit "$status"
    [ "$status" -ne 0 ] || { kinds+=(windows); cp -a build/freeglut-windows "$source/build/"; }
fi
echo "earlier-release: building the release of commit $commit: ${kinds[*]}"
# Dated as that release was, by its commit.
unset SOURCE_DATE_EPOCH
date_by_commit "$commit"
bash "$source/scripts/package.sh" "${kinds[@]}" ||
    { echo "earlier-release: the release of $commit did not build" >&2; exit 1; }
find "$source/dist" -maxdepth 1 -type f \( -name 'wibble_*.deb' -o -name 'wibble-*-setup.exe' \) \
    -exec cp {} "$out/" \;
rm -rf "$source"
echo "$commit" >"$out/built-from"
