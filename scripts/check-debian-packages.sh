#!/usr/bin/env bash
# Checks the Debian packages in dist/ with Debian's own tools, lintian,
# autopkgtest (which must also fail on a package whose program does nothing)
# and piuparts, with its upgrade from the earlier release
# (scripts/earlier-release.sh) or, where that is left out, without
# (CONTRIBUTING.md, "Debian"). What each tool wrote is kept in
# build/debian-checks/.
. "$(dirname "$0")/lib.sh"
suite=$(debian_release codename)
deb=dist/wibble_${version}_$architecture.deb
if [ ! -f "$dsc" ] || [ ! -f "$deb" ]; then
    echo "check-debian-packages: dist/ holds no $(basename "$dsc") or $(basename "$deb"):" \
        "build them with scripts/package.sh deb" >&2
    exit 1
fi
work=build/debian-checks
rm -rf "$work"
mkdir -p "$work"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# What piuparts needs, made first, as the other checks take minutes.
# piuparts writes the root's sources anew: Debian's archives of this release
# as apt here lists them (scripts/lib.sh), the release's own as the mirror.
mirror=''
options=(--distribution="$suite" --basetgz="$(chroot_tarball "$suite" minbase)")
while read -r release uri components; do
    if [ "$release" = "$suite" ] && [ -z "$mirror" ]; then
        mirror="$uri $components"
        options+=(--mirror="$mirror")
    elif [ "$release" != "$suite" ] && [[ $release == "$suite"-* ]]; then
        options+=(--extra-repo="deb $uri $release $components")
    fi
done < <(debian_archives)
if [ -z "$mirror" ]; then
    echo "check-debian-packages: apt has no Debian archive of $suite on this machine (Origin:" \
        "Debian in its Release file) for piuparts to install from: add one to its sources and" \
        "run apt-get update" >&2
    exit 1
fi
echo "check-debian-packages: piuparts installs from ${options[*]:2}"
# The earlier release's package, which piuparts upgrades from, in a local
# archive.
earlier=''
[ ! -d build/earlier-release ] ||
    earlier=$(find build/earlier-release -maxdepth 1 -name "wibble_*_$architecture.deb" | head -n 1)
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
    why="build/earlier-release/ holds no $architecture package of it: scripts/earlier-release.sh builds it"
    [ ! -f build/left-out/earlier-release ] || why=$(<build/left-out/earlier-release)
    left_out earlier-release "$why"
    echo "check-debian-packages: piuparts installs and purges without an upgrade from the earlier release"
fi

# Debian 12's lintian fails on any tag; a later release's, whose newer policy
# the package does not claim to follow (Standards-Version), on its errors and
# warnings.
fail_on=error,warning
[ "$(debian_release number)" != 12 ] || fail_on+=,info,pedantic
timed lintian --pedantic --display-info --info --fail-on "$fail_on" \
    "$dsc" dist/wibble_*.deb dist/wibble-dbgsym_*.deb ||
    { echo "check-debian-packages: lintian has found fault with the packages" >&2; exit 1; }

# autopkgtest-virt-unshare takes the chroot's path apart at spaces, which
# this folder's may hold: it is given a link to it. The chroot holds no
# package lists, which mmdebstrap leaves out.
ln -s "$(chroot_tarball "$suite" buildd)" "$scratch/chroot.tar"
# Runs the package's tests on the package PACKAGE, NAME its output's in
# build/debian-checks/; the status is autopkgtest's: 0 where every test
# passed, 4 where one failed.
autopkgtest_of() {
    local status=0
    autopkgtest --quiet --setup-commands="apt-get update -q" --output-dir "$work/$1" \
        --summary-file="$work/$1.summary" "$dsc" "$2" -- \
        unshare --release "$suite" --arch "$architecture" --tarball "$scratch/chroot.tar" \
        >"$work/$1.log" 2>&1 || status=$?
    sed "s/^/check-debian-packages: $1: /" "$work/$1.summary" >&2
    return "$status"
}
autopkgtest_expecting() {
    local status=0
    autopkgtest_of "$2" "$3" || status=$?
    if [ "$status" -ne "$1" ]; then
        tail -n 60 "$work/$2.log" >&2
        echo "check-debian-packages: autopkgtest ended with status $status on $3, not $1" >&2
        exit 1
    fi
}
timed autopkgtest_expecting 0 installed "$deb"
# The same package, but with a program that ends at once: its tests fail.
dpkg-deb --raw-extract "$deb" "$work/broken-package"
printf '#!/bin/sh\nexit 0\n' >"$work/broken-package/usr/bin/wibble"
broken=$work/wibble_${version}_$architecture.deb
dpkg-deb --root-owner-group --build "$work/broken-package" "$broken" >/dev/null
timed autopkgtest_expecting 4 broken "$broken"

# It needs root. It tries the upgrade only where apt knows an earlier package.
piuparts_of() {
    if ! as_root piuparts "${options[@]}" "$deb" >"$work/piuparts.log" 2>&1; then
        tail -n 60 "$work/piuparts.log" >&2
        echo "check-debian-packages: piuparts failed on $deb" >&2
        exit 1
    fi
    if [ -n "$earlier" ] &&
        ! grep -q "PASS: Installation, upgrade and purging tests" "$work/piuparts.log"; then
        echo "check-debian-packages: piuparts did not upgrade from $(basename "$earlier")" >&2
        exit 1
    fi
}
timed piuparts_of
