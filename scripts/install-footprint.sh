#!/usr/bin/env bash
# What the run command, the Debian package and building that package install
# on a fresh Debian: in a fresh minimal root of each release (fresh_root,
# scripts/lib.sh; every release that wibble is built on, unless some are
# named), apt says what it would install for the run command, with and without
# a display, for scripts/package.sh deb, for this machine's package in dist/
# where there is one, and for scripts/test.sh: how many packages, how much to
# download and how much disk they take once installed. Each command's
# packages are those that scripts/setup.sh lists in that root. Needs root and
# the Debian archive.
#
#   scripts/install-footprint.sh [SUITE...]
. "$(dirname "$0")/lib.sh"
[ $# -gt 0 ] || set -- "${debian_releases[@]}"

# Says what installing the packages named would take, as WHAT.
footprint() {
    local what=$1 plan status=0
    shift
    # apt-get says what it would do, then, told no, ends with status 1.
    plan=$(in_root apt-get install --no-install-recommends --assume-no "$@" 2>&1) || status=$?
    if [ "$status" -gt 1 ] || ! grep -q ' newly installed' <<<"$plan"; then
        echo "$plan" >&2
        echo "install-footprint: apt-get cannot install $what on $suite (status $status)" >&2
        exit 1
    fi
    echo "$suite: $what: $(grep -o '[0-9]* newly installed' <<<"$plan")," \
        "$(grep -o 'Need to get [^ ]* [kMG]B' <<<"$plan" | sed 's/Need to get //') to download," \
        "$(grep -o '[^ ]* [kMG]B of additional disk space' <<<"$plan" | sed 's/ of additional disk space//') on disk"
}
# The packages of the groups named, as the root's release lists them.
list() {
    local listed
    listed=$(in_root bash /tmp/wibble/scripts/setup.sh --list "$@")
    mapfile -t packages <<<"$listed"
}

for suite in "$@"; do
    (
        fresh_root "$suite" minbase
        mkdir "$root/tmp/wibble"
        cp -r scripts VERSION "$root/tmp/wibble/"
        list viewer
        footprint "run command with a display" "${packages[@]}"
        list viewer headless
        footprint "run command without a display" "${packages[@]}"
        list viewer package-deb
        footprint "scripts/package.sh deb" "${packages[@]}"
        deb=dist/wibble_${version}_$architecture.deb
        if [ -f "$deb" ]; then
            cp "$deb" "$root/tmp/"
            footprint "apt-get install ./${deb##*/}" "/tmp/${deb##*/}"
        fi
        # The test command's, with the architectures added that it adds.
        list viewer headless test package
        for foreign in $(printf '%s\n' "${packages[@]}" | sed -n 's/.*:\([a-z0-9]*\)$/\1/p' | sort -u); do
            in_root dpkg --add-architecture "$foreign"
        done
        in_root apt-get update -q >/dev/null
        footprint "scripts/test.sh" "${packages[@]}"
    )
done
