#!/usr/bin/env bash
# Checks that the release files in dist/ (scripts/package.sh) are built the
# same to the byte, however they are built:
# - the Windows zip and installer, the web page, the source tarball and
#   Debian's source package are built again in a clone of the same commit in
#   another folder, and each that differs, or that only one of the two builds
#   has, is named;
# - the apt repository is made again from dist/'s packages, dated by the same
#   commit, and must be the same to the byte but for its signatures, which
#   hold the time they were made: they and SHA256SUMS.asc are verified by gpgv;
# - this machine's Debian packages are built twice from that source package
#   by reprotest, the Reproducible Builds project's own test, the second time
#   under every variation it has (CONTRIBUTING.md lists them). Where they
#   differ, diffoscope's report is kept in build/reprotest/builds/ with both
#   builds' packages, and its head printed.
# dist/ must be the last commit's, as dist/BUILT-FROM names it: one built
# from another commit, or from changes not committed, is refused, as it would
# differ for that reason alone.
#
# The reprotest builds run as root in reprotest's chroot server, in a root
# unpacked afresh from the buildd chroot that the other Debian builds use. In
# that root, reprotest 0.7.23 needs:
# - /proc, and a /dev/shm that everyone may write to: fusermount reads the
#   mounts, and faketime keeps its semaphores there;
# - an unprivileged user to build as the second time (user_group.available);
# - sudo for the host and domain names (domain_host.use_sudo=1), as the kernel
#   refuses `unshare -r --uts` in a chroot;
# - a sudo that takes `-h localhost`, which reprotest passes to quiet sudo
#   about a host name it cannot resolve, and which Debian 12's sudo refuses
#   ("a remote host may only be specified when listing privileges"): in the
#   root alone, sudo is diverted to a wrapper that drops that option and runs
#   the real one, and the host names are in /etc/hosts;
# - a fixed time ahead: left to choose, reprotest fakes no time at all in half
#   of its runs once the source's newest file (here the changelog's date) is
#   half a year old.
# It needs root and the Debian archive.
. "$(dirname "$0")/lib.sh"
[ "$(id -u)" -eq 0 ] || { echo "check-reproducible: reprotest's chroot server needs root" >&2; exit 1; }
[ -f dist/BUILT-FROM ] || scripts/package.sh >/dev/null
commit_tree=$(git rev-parse 'HEAD^{tree}')
if [ "$(<dist/BUILT-FROM)" != "$commit_tree" ]; then
    echo "check-reproducible: dist/ was built from the source $(<dist/BUILT-FROM), not from the" \
        "last commit's ($commit_tree): commit what is changed, and build dist/ again with" \
        "scripts/package.sh" >&2
    exit 1
fi
scripts/setup.sh reprotest

# Every file of dist/ but the Debian binary packages, their .buildinfo files
# and SHA256SUMS, which lists them, with its SHA-256.
sums() {
    (cd "$1" && find . -maxdepth 1 -type f ! -name '*.deb' ! -name '*.buildinfo' ! -name 'SHA256SUMS*' \
        -printf '%P\0' | sort -z | xargs -0 sha256sum --)
}
second_build() {
    local second
    second=$(mktemp -d "$PWD/build/second-build-XXXXXX")
    git clone -q "$PWD" "$second/wibble"
    if ! (cd "$second/wibble" && scripts/package.sh dsc windows web source) >"$second/package.log" 2>&1; then
        cat "$second/package.log" >&2
        exit 1
    fi
    sums dist >"$second/first.sums"
    sums "$second/wibble/dist" >"$second/second.sums"
    # A file that differs, or that only one build has, is named on a line of
    # its own: < for dist/'s, > for the second build's.
    if ! diff "$second/first.sums" "$second/second.sums" >&2; then
        echo "check-reproducible: the files above differ between dist/ (<) and the second build (>)" >&2
        exit 1
    fi
    sed 's/^[0-9a-f]*  \(.*\)/check-reproducible: \1 is the same/' "$second/first.sums"
    rm -rf "$second"
}
timed second_build

apt_again() {
    local again=build/apt-again keyring=dist/apt/wibble-archive-keyring.pgp
    rm -rf "$again"
    date_by_commit HEAD
    scripts/apt-repository.sh "$again" dist/wibble*.deb "$dsc"
    if ! diff --recursive --exclude=InRelease --exclude=Release.gpg dist/apt "$again" >&2; then
        echo "check-reproducible: the apt repository above differs when made again" >&2
        exit 1
    fi
    rm -rf "$again"
    gpgv --keyring "$keyring" dist/SHA256SUMS.asc dist/SHA256SUMS
    gpgv --keyring "$keyring" dist/apt/dists/stable/InRelease
    gpgv --keyring "$keyring" dist/apt/dists/stable/Release.gpg dist/apt/dists/stable/Release
}
timed apt_again

report=build/reprotest
rm -rf "$report"
mkdir -p "$report"
fresh_root "$build_release" buildd
builder=reprotest-builder
set_up() {
    in_root "$@" >"$report/setup.log" 2>&1 ||
        { cat "$report/setup.log" >&2; echo "check-reproducible: '$*' failed in the build root" >&2; exit 1; }
}
# What the variations run in the root, and useradd.
set_up env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    disorderfs fakeroot faketime locales-all sudo util-linux passwd
set_up useradd --create-home --user-group "$builder"
set_up dpkg-divert --quiet --local --rename --divert /usr/bin/sudo.real /usr/bin/sudo
cat >"$root/usr/bin/sudo" <<'SUDO'
#!/bin/sh
# reprotest asks for -h localhost, this host, which sudo 1.9 refuses.
if [ "${1:-}" = -h ] && [ "${2:-}" = localhost ]; then shift 2; fi
exec /usr/bin/sudo.real "$@"
SUDO
chmod 755 "$root/usr/bin/sudo"
# The host names that sudo looks up: this machine's, and the one that
# reprotest gives the second build.
echo "127.0.1.1 $(uname -n) reprotest-capture-hostname" >>"$root/etc/hosts"

# The mounts are made in a mount namespace of the builds' own, so they go
# with it.
reprotest_under_every_variation() {
    # shellcheck disable=SC2016 # the inner shell expands them
    unshare --mount --propagation private -- sh -ec \
        'mount -t proc proc "$0/proc" && mount -t tmpfs -o mode=1777 tmpfs "$0/dev/shm" && exec "$@"' \
        "$root" \
        reprotest --verbosity=1 --store-dir="$report/builds" \
        --vary=+all,domain_host.use_sudo=1,time.faketimes+=+400days \
        --vary="user_group.available+=$builder:$builder" \
        "$dsc" -- chroot "$root" >"$report/reprotest.log" 2>&1
}
status=0
timed reprotest_under_every_variation || status=$?
case $status in
0) echo "check-reproducible: the Debian packages are the same under every variation" ;;
1)
    # diffoscope's report on what the second build made differently.
    head -n 60 "$report"/builds/*.diffoscope.out >&2
    echo "check-reproducible: the Debian packages differ when built under reprotest's" \
        "variations; diffoscope's report is in $report/builds/, with the packages of both builds" >&2
    exit 1
    ;;
*)
    tail -n 60 "$report/reprotest.log" >&2
    echo "check-reproducible: reprotest could not build the packages (status $status); its" \
        "output is in $report/reprotest.log" >&2
    exit 1
    ;;
esac
