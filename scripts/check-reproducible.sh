#!/usr/bin/env bash
# Builds the packages of the last commit a second time, in a clone in another
# folder, and compares them byte for byte with those in dist/ (written by
# scripts/package.sh from the same commit): names each package that differs,
# or that only one of the two builds has, and fails if any does. The Debian
# packages are built again from the source package, each in another clean
# chroot unpacked from the same one (the same state of the archive); their
# .buildinfo files, which record when and where they were built, differ by
# nature and are left out, as is SHA256SUMS, which lists them. This machine's
# Debian packages are built a third time, as anyone may rebuild them: from the
# .dsc in dist/ and the files it lists, alone.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f dist/SHA256SUMS ] || scripts/package.sh >/dev/null
mkdir -p build
second=$(mktemp -d "$PWD/build/second-build-XXXXXX")
trap 'rm -rf "$second"' EXIT
git clone -q "$PWD" "$second/wibble"
chroots=$PWD/build/chroots
if ! (cd "$second/wibble" && WIBBLE_CHROOTS=$chroots scripts/package.sh \
    >"$second/package.log" 2>&1); then
    cat "$second/package.log" >&2
    exit 1
fi

mkdir "$second/from-dsc"
version=$(cat VERSION)
if ! scripts/debian-packages.sh "dist/wibble_$version.dsc" "$second/from-dsc" \
    "$(dpkg --print-architecture)" >"$second/from-dsc.log" 2>&1; then
    cat "$second/from-dsc.log" >&2
    exit 1
fi

status=0
for deb in "$second"/from-dsc/*.deb; do
    name=$(basename "$deb")
    if cmp -s "$deb" "dist/$name"; then
        echo "reproducible: $name is the same, rebuilt from the .dsc alone"
    else
        echo "reproducible: $name differs when rebuilt from the .dsc alone" >&2
        status=1
    fi
done
# Every file either build wrote: one that only one of them has was not built
# by the other.
names=$( (ls "$second/wibble/dist" && ls dist) | grep -v -e '\.buildinfo$' -e '^SHA256SUMS$' | sort -u)
while read -r name; do
    if [ ! -f "dist/$name" ]; then
        echo "reproducible: $name is missing from dist/, which the second build wrote" >&2
        status=1
    elif [ ! -f "$second/wibble/dist/$name" ]; then
        echo "reproducible: $name is missing from the second build" >&2
        status=1
    elif cmp -s "$second/wibble/dist/$name" "dist/$name"; then
        echo "reproducible: $name is the same"
    else
        echo "reproducible: $name differs between the two builds" >&2
        status=1
    fi
done <<<"$names"
exit "$status"
