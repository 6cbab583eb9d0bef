#!/usr/bin/env bash
# Runs a command in a clone of this repository's last commit, in a folder
# whose path holds a space, as a user's may, as root on a fresh minimal Debian
# of the release SUITE (scripts/debian-chroot.sh SUITE minbase), with /proc,
# /dev and /sys mounted for it, and this machine's chroots (build/chroots) as
# the clone's, so that a chroot is made once for both. Whatever happens, the
# mounts are undone and the root is removed. Needs root and the Debian archive.
#
#   scripts/in-fresh-debian.sh SUITE COMMAND...
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { echo "usage: scripts/in-fresh-debian.sh SUITE COMMAND..." >&2; exit 2; }
suite=$1
shift
mkdir -p build
root=$(mktemp -d "$PWD/build/fresh-$suite-XXXXXX")

clone="/root/wibble clone"
remove_root() {
    for mount in "$root/dev" "$root$clone/build/chroots"; do
        if mountpoint -q "$mount"; then
            # What holds it is said; it is then taken away lazily, once let go.
            umount -R "$mount" || umount -R -l "$mount"
        fi
    done
    # Never into anything still mounted.
    rm -rf --one-file-system "$root"
}
trap remove_root EXIT

scripts/debian-chroot.sh "$suite" minbase "$root"
git clone -q "$PWD" "$root$clone"
mkdir -p build/chroots "$root$clone/build/chroots"
mount --bind build/chroots "$root$clone/build/chroots"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
echo "in-fresh-debian: $* in Debian $suite ($(cat "$root/etc/debian_version"))"
environment=(HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
# npm needs this machine's certificate authorities where a proxy inspects TLS.
authorities=/usr/local/share/ca-certificates/this-machine.crt
[ ! -f "$root$authorities" ] || environment+=(NODE_EXTRA_CA_CERTS="$authorities")
# The root is entered as container tools enter theirs: by pivot_root in a
# mount namespace of its own, not by chroot, in whose roots the kernel refuses
# the user namespaces that sbuild's unshare mode makes; and in a PID namespace
# of its own with its own /proc, whose first process, a shell, reaps what the
# command orphans and ends whatever it leaves running; with a /sys of its own,
# too, as sbuild mounts parts of it anew. The shells expand their arguments,
# not this one.
# shellcheck disable=SC2016
enter='mount --bind "$0" "$0" && cd "$0" && mkdir -p .host && pivot_root . .host &&
    mount -t proc proc /proc && mount -t sysfs sysfs /sys && umount --lazy /.host &&
    rmdir /.host || exit 1
"$@"
exit $?'
# shellcheck disable=SC2016
env -i "${environment[@]}" unshare --mount --propagation private --pid --fork --kill-child \
    /bin/bash -c "$enter" "$root" /bin/bash -c 'cd "$0" && exec "$@"' "$clone" "$@"
