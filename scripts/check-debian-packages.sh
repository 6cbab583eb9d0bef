#!/usr/bin/env bash
# Checks the Debian packages in dist/ (scripts/package.sh) with Debian's own
# tools:
# - lintian on the source package and every binary package: not an error nor
#   a warning, and with Debian 12's not even a pedantic or informational tag;
# - autopkgtest runs the package's own tests (debian/tests) against this
#   machine's package installed in a clean testbed, unpacked from sbuild's
#   chroot; and the same tests must fail on a package whose program writes
#   nothing and opens no window;
# - piuparts installs and purges it in a fresh minimal root, and upgrades the
#   earlier release's package (scripts/earlier-release.sh) to it, then purges,
#   and fails on any file left behind. It needs root, which it is run as
#   through sudo otherwise. Without the earlier package it says why and goes
#   without the upgrade, or fails where every package is required
#   (WIBBLE_REQUIRE_EVERY_PACKAGE, as CI sets it).
# What each tool wrote is kept in build/debian-checks/.
set -euo pipefail
cd "$(dirname "$0")/.."
host=$(dpkg --print-architecture)
suite=$(scripts/debian-release.sh)
version=$(cat VERSION)
dsc=dist/wibble_$version.dsc
deb=dist/wibble_${version}_$host.deb
if [ ! -f "$dsc" ] || [ ! -f "$deb" ]; then
    echo "check-debian-packages: dist/ holds no $(basename "$dsc") or $(basename "$deb"):" \
        "build them with scripts/package.sh deb" >&2
    exit 1
fi
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
work=build/debian-checks
rm -rf "$work"
mkdir -p "$work"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

step() {
    echo "check-debian-packages: $1"
    start=$SECONDS
}
took() { echo "check-debian-packages: $1 took $((SECONDS - start)) s"; }

# What piuparts needs, made first, as the other checks take minutes.
# piuparts writes the root's sources anew: this machine's entries for Debian's
# own archives of this release (those whose Release files say Origin: Debian),
# as apt lists them, the release's own as the mirror, so that a local mirror,
# or a proxy in apt's configuration, serves piuparts as it serves apt here.
# Third-party archives are left out: the package is checked on Debian alone.
# The fields are apt's, which it fills in itself.
# shellcheck disable=SC2016
listed=$(apt-get indextargets --format '$(RELEASE) $(REPO_URI) $(COMPONENT)' \
    'Origin: Debian' 'Created-By: Packages' "Architecture: $host") ||
    { echo "check-debian-packages: apt-get indextargets could not list this machine's archives" >&2; exit 1; }
mirror=''
options=(--distribution="$suite" --basetgz="$(scripts/debian-chroot.sh "$suite" minbase)")
# An archive a line, its components gathered: release, address, components.
while read -r release uri components; do
    if [ "$release" = "$suite" ] && [ -z "$mirror" ]; then
        mirror="$uri $components"
        options+=(--mirror="$mirror")
    elif [ -n "$release" ]; then
        options+=(--extra-repo="deb $uri $release $components")
    fi
done < <(awk -v suite="$suite" '$1 == suite || index($1, suite "-") == 1 {
        key = $1 " " $2; if (!(key in parts)) order[n++] = key; parts[key] = parts[key] " " $3 }
    END { for (i = 0; i < n; i++) print order[i] parts[order[i]] }' <<<"$listed")
if [ -z "$mirror" ]; then
    echo "check-debian-packages: apt has no Debian archive of $suite on this machine (Origin:" \
        "Debian in its Release file) for piuparts to install from: add one to its sources and" \
        "run apt-get update. Debian's archives that apt lists for $host:" "${listed:-none}" >&2
    exit 1
fi
echo "check-debian-packages: piuparts installs from ${options[*]:2}"
# The earlier release's package, which piuparts upgrades from, in a local
# archive.
earlier=''
[ ! -d build/earlier-release ] ||
    earlier=$(find build/earlier-release -maxdepth 1 -name "wibble_*_$host.deb" | head -n 1)
if [ -n "$earlier" ]; then
    archive=$scratch/archive
    mkdir "$archive"
    chmod 755 "$scratch" "$archive"
    cp "$earlier" "$archive/"
    # It says what it wrote on its standard error, which is kept for a failure.
    if ! (cd "$archive" && dpkg-scanpackages --multiversion . >Packages) 2>"$work/dpkg-scanpackages.log"; then
        cat "$work/dpkg-scanpackages.log" >&2
        echo "check-debian-packages: dpkg-scanpackages could not index $earlier for piuparts'" \
            "upgrade: build it again with scripts/earlier-release.sh" >&2
        exit 1
    fi
    options+=(--bindmount="$archive" --extra-repo="deb [trusted=yes] file://$archive ./")
else
    why="build/earlier-release/ holds no $host package of it: scripts/earlier-release.sh builds it"
    [ ! -f build/earlier-release/unavailable ] || why=$(cat build/earlier-release/unavailable)
    if [ -n "${WIBBLE_REQUIRE_EVERY_PACKAGE:-}" ]; then
        echo "check-debian-packages: piuparts cannot upgrade from the earlier release, which" \
            "WIBBLE_REQUIRE_EVERY_PACKAGE requires: $why" >&2
        exit 1
    fi
    echo "check-debian-packages: piuparts installs and purges without an upgrade, as there is" \
        "no earlier release: $why" >&2
fi

# Debian 12's lintian fails on any tag; a later release's, whose newer policy
# the package does not claim to follow (Standards-Version), on its errors and
# warnings.
fail_on=error,warning
[ "$(scripts/debian-release.sh number)" != 12 ] || fail_on+=,info,pedantic
step lintian
lintian --pedantic --display-info --info --fail-on "$fail_on" \
    "$dsc" dist/wibble_*.deb dist/wibble-dbgsym_*.deb ||
    { echo "check-debian-packages: lintian has found fault with the packages" >&2; exit 1; }
took lintian

# autopkgtest's exit status: 0 where every test passed, 4 where one failed.
# The chroot holds no package lists, which mmdebstrap leaves out.
# autopkgtest-virt-unshare takes the chroot's path apart at spaces, which
# this folder's may hold: it is given a link to it.
ln -s "$(scripts/debian-chroot.sh "$suite" buildd)" "$scratch/chroot.tar"
testbed=(-- unshare --release "$suite" --arch "$host" --tarball "$scratch/chroot.tar")
autopkgtest_of() {
    local status=0
    autopkgtest --quiet --setup-commands="apt-get update -q" --output-dir "$work/$1" \
        --summary-file="$work/$1.summary" "$dsc" "$2" "${testbed[@]}" >"$work/$1.log" 2>&1 ||
        status=$?
    sed "s/^/check-debian-packages: $1: /" "$work/$1.summary" >&2
    echo "$status"
}
step autopkgtest
status=$(autopkgtest_of installed "$deb")
if [ "$status" -ne 0 ]; then
    tail -n 60 "$work/installed.log" >&2
    echo "check-debian-packages: autopkgtest failed on $deb (status $status)" >&2
    exit 1
fi
took autopkgtest
# The same package, but with a program that ends at once.
step "autopkgtest of a broken package"
dpkg-deb --raw-extract "$deb" "$work/broken-package"
printf '#!/bin/sh\nexit 0\n' >"$work/broken-package/usr/bin/wibble"
broken=$work/wibble_${version}_$host.deb
dpkg-deb --root-owner-group --build "$work/broken-package" "$broken" >/dev/null
status=$(autopkgtest_of broken "$broken")
if [ "$status" -ne 4 ]; then
    tail -n 60 "$work/broken.log" >&2
    echo "check-debian-packages: autopkgtest did not fail on a package whose program does" \
        "nothing (status $status)" >&2
    exit 1
fi
took "autopkgtest of a broken package"

step piuparts
if ! "${as_root[@]}" piuparts "${options[@]}" "$deb" >"$work/piuparts.log" 2>&1; then
    tail -n 60 "$work/piuparts.log" >&2
    echo "check-debian-packages: piuparts failed on $deb" >&2
    exit 1
fi
# piuparts tries the upgrade only where apt knows an earlier package.
if [ -n "$earlier" ] &&
    ! grep -q "PASS: Installation, upgrade and purging tests" "$work/piuparts.log"; then
    echo "check-debian-packages: piuparts did not upgrade from $(basename "$earlier")" >&2
    exit 1
fi
took piuparts
