#!/usr/bin/env bash
# Builds this machine's Debian packages twice from the source package in
# dist/ (scripts/package.sh deb) with reprotest, the Reproducible Builds
# project's own test, the second time under every variation it has: the
# environment, the build path, the kernel's name (setarch), ASLR, the number
# of CPUs, the time (faketime, 400 days ahead), the user and group, the order
# of directory entries (disorderfs), the host and domain names, HOME, the
# locale, PATH, the time zone and the umask. None is left out. The packages of
# both builds must be the same to the byte; where they are not, diffoscope's
# report is kept in build/reprotest/builds/ with both builds' packages, its
# head is printed, and the check fails.
#
# The builds run as root in reprotest's chroot server, in a root unpacked
# afresh from the buildd chroot that the other Debian builds use
# (scripts/debian-chroot.sh, made once), and removed afterwards. In that root,
# reprotest 0.7.23 needs:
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
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "check-reprotest: reprotest's chroot server needs root" >&2; exit 1; }
version=$(cat VERSION)
dsc=dist/wibble_$version.dsc
[ -f "$dsc" ] ||
    { echo "check-reprotest: dist/ holds no $(basename "$dsc"): build it with scripts/package.sh deb" >&2; exit 1; }
suite=$(scripts/debian-release.sh)
scripts/setup.sh reprotest

report=build/reprotest
rm -rf "$report"
mkdir -p "$report"
root=$(mktemp -d "$PWD/build/reprotest-root-XXXXXX")
# The mounts are made in a mount namespace of the builds' own, so they go
# with it; never into anything still mounted.
trap 'rm -rf --one-file-system "$root"' EXIT
scripts/debian-chroot.sh "$suite" buildd "$root"

builder=reprotest-builder
in_root() {
    chroot "$root" "$@" >"$report/setup.log" 2>&1 ||
        { cat "$report/setup.log" >&2; echo "check-reprotest: '$*' failed in the build root" >&2; exit 1; }
}
# What the variations run in the root, and useradd.
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    disorderfs fakeroot faketime locales-all sudo util-linux passwd
in_root useradd --create-home --user-group "$builder"
in_root dpkg-divert --quiet --local --rename --divert /usr/bin/sudo.real /usr/bin/sudo
cat >"$root/usr/bin/sudo" <<'EOF'
#!/bin/sh
# reprotest asks for -h localhost, this host, which sudo 1.9 refuses.
if [ "${1:-}" = -h ] && [ "${2:-}" = localhost ]; then shift 2; fi
exec /usr/bin/sudo.real "$@"
EOF
chmod 755 "$root/usr/bin/sudo"
# The host names that sudo looks up: this machine's, and the one that
# reprotest gives the second build.
echo "127.0.1.1 $(uname -n) reprotest-capture-hostname" >>"$root/etc/hosts"

echo "check-reprotest: reprotest $(basename "$dsc") under every variation"
start=$SECONDS
status=0
# shellcheck disable=SC2016 # the inner shell expands them
unshare --mount --propagation private -- sh -ec \
    'mount -t proc proc "$0/proc" && mount -t tmpfs -o mode=1777 tmpfs "$0/dev/shm" && exec "$@"' \
    "$root" \
    reprotest --verbosity=1 --store-dir="$report/builds" \
    --vary=+all,domain_host.use_sudo=1,time.faketimes+=+400days \
    --vary="user_group.available+=$builder:$builder" \
    "$dsc" -- chroot "$root" >"$report/reprotest.log" 2>&1 || status=$?
echo "check-reprotest: reprotest took $((SECONDS - start)) s"
case $status in
0) echo "check-reprotest: the packages are the same under every variation" ;;
1)
    # diffoscope's report on what the second build made differently.
    head -n 60 "$report"/builds/*.diffoscope.out >&2
    echo "check-reprotest: the packages differ when built under reprotest's variations;" \
        "diffoscope's report is in $report/builds/, with the packages of both builds" >&2
    exit 1
    ;;
*)
    tail -n 60 "$report/reprotest.log" >&2
    echo "check-reprotest: reprotest could not build the packages (status $status); its" \
        "output is in $report/reprotest.log" >&2
    exit 1
    ;;
esac
