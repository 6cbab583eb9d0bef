#!/usr/bin/env bash
# Prints the path of a tarball of a clean chroot of the Debian release SUITE
# for this machine's architecture, which mmdebstrap makes the first time and
# which is kept in WIBBLE_CHROOTS (build/chroots) for every later use, the
# release's updates and security archives in its sources:
#
#   buildd   what sbuild builds in and autopkgtest tests in (SUITE-ARCH.tar)
#   minbase  a minimal system, as a machine is newly installed: what piuparts
#            installs in, and the fresh roots of scripts/in-fresh-debian.sh
#            and scripts/install-footprint.sh (SUITE-ARCH-minbase.tar.gz,
#            compressed, as piuparts takes it)
#
# Given a FOLDER, it unpacks the chroot there instead, as a fresh root that
# reaches the network as this machine does: through its resolver, trusting the
# certificate authorities that its administrator added (in one file,
# /usr/local/share/ca-certificates/this-machine.crt, which Node.js is handed
# where a proxy inspects TLS), with apt's lists up to date. That needs root.
#
#   scripts/debian-chroot.sh SUITE buildd|minbase [FOLDER]
set -euo pipefail
[ $# -eq 2 ] || [ $# -eq 3 ] ||
    { echo "usage: scripts/debian-chroot.sh SUITE buildd|minbase [FOLDER]" >&2; exit 2; }
suite=$1
variant=$2
root=${3:+$(realpath "$3")}
cd "$(dirname "$0")/.."
chroots=$(realpath -m "${WIBBLE_CHROOTS:-build/chroots}")
architecture=$(dpkg --print-architecture)
case $variant in
buildd) tarball=$chroots/$suite-$architecture.tar ;;
minbase) tarball=$chroots/$suite-$architecture-minbase.tar.gz ;;
*) echo "debian-chroot: no variant $variant (buildd or minbase)" >&2; exit 2 ;;
esac

if [ ! -f "$tarball" ]; then
    command -v mmdebstrap >/dev/null || scripts/setup.sh chroot >&2
    mkdir -p "$chroots"
    echo "debian-chroot: making a Debian $suite $variant chroot" >&2
    # Made aside and then moved, so that another user never takes half of it;
    # mmdebstrap tells a tarball's compression by its name's ending.
    part=$(mktemp -d "$tarball.XXXXXX")
    trap 'rm -rf "$part"' EXIT
    made=$part/$(basename "$tarball")
    if ! mmdebstrap --variant="$variant" --quiet "$suite" "$made" >&2; then
        echo "debian-chroot: mmdebstrap could not make a Debian $suite $variant chroot" >&2
        exit 1
    fi
    chmod 644 "$made"
    mv "$made" "$tarball"
fi
if [ -z "$root" ]; then
    echo "$tarball"
    exit 0
fi
tar --numeric-owner -C "$root" -xf "$tarball"
cp /etc/resolv.conf "$root/etc/resolv.conf"
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
    mkdir -p "$root/usr/local/share/ca-certificates"
    cat /usr/local/share/ca-certificates/*.crt \
        >"$root/usr/local/share/ca-certificates/this-machine.crt"
fi
chroot "$root" apt-get update -q >/dev/null
