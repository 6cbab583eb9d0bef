#!/usr/bin/env bash
# Builds Debian's source package (a .dsc and its tarball) of the clean source
# tree in SOURCE, or takes the one that SOURCE names (a .dsc), then from it,
# with sbuild in a clean chroot of this machine's Debian release, the binary
# package of each ARCH with its -dbgsym package and .buildinfo: natively for
# this machine's architecture, cross-built (--host) for the others. Writes
# them all into OUT; given no ARCH, the source package alone.
#
#   scripts/debian-packages.sh SOURCE|DSC OUT [ARCH...]
#
# sbuild runs in its unshare mode: the chroot's root is a subordinate id of
# the caller's, who needs some (/etc/subuid, /etc/subgid; as root, this
# script adds them, saying so first). The chroot is made once
# (scripts/debian-chroot.sh), and every build unpacks a fresh one from it.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: scripts/debian-packages.sh SOURCE|DSC OUT [ARCH...]" >&2; exit 2; }
source=$(realpath "$1")
out=$(realpath "$2")
shift 2
cd "$(dirname "$0")/.."
host=$(dpkg --print-architecture)
suite=$(scripts/debian-release.sh)

# The caller's subordinate ids, which sbuild maps the chroot's users to.
user=$(id -un)
has_ids() { [ -f "$1" ] && grep -q "^$user:" "$1"; }
if [ $# -gt 0 ] && { ! has_ids /etc/subuid || ! has_ids /etc/subgid; }; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "debian-packages: $user has no subordinate ids, which sbuild's unshare mode needs:" \
            "ask the administrator to run usermod --add-subuids 100000-165535" \
            "--add-subgids 100000-165535 $user" >&2
        exit 1
    fi
    echo "debian-packages: adding the subordinate ids 100000-165535 for root to /etc/subuid" \
        "and /etc/subgid, which sbuild's unshare mode maps its chroot's users to (undo:" \
        "usermod --del-subuids 100000-165535 --del-subgids 100000-165535 root)"
    usermod --add-subuids 100000-165535 --add-subgids 100000-165535 root
fi
# sbuild's unshare mode needs a new user namespace; unshare's own words say
# which refusal this is, and so what to do.
if [ $# -gt 0 ] && ! refused=$(unshare --user --map-root-user true 2>&1); then
    echo "debian-packages: this system refuses a new user namespace, which sbuild's unshare mode" \
        "needs: $refused" >&2
    case $refused in
    *"No space left on device"*)
        echo "debian-packages: no more user namespaces are allowed (user.max_user_namespaces," \
            "which is $(cat /proc/sys/user/max_user_namespaces)): raise it," \
            "with sysctl user.max_user_namespaces=15000, say" >&2
        ;;
    *"Operation not permitted"*)
        echo "debian-packages: inside a chroot the kernel refuses it: enter the root through a new" \
            "mount namespace and pivot_root instead, as scripts/in-fresh-debian.sh does. Elsewhere" \
            "the kernel or a security module refuses it to users: allow it with sysctl" \
            "kernel.unprivileged_userns_clone=1 or kernel.apparmor_restrict_unprivileged_userns=0;" \
            "in a container, its runtime's seccomp profile must allow unshare and clone" >&2
        ;;
    *"Invalid argument"*)
        echo "debian-packages: this kernel is built without user namespaces (CONFIG_USER_NS)" >&2
        ;;
    esac
    exit 1
fi

[ $# -eq 0 ] || chroot_tar=$(scripts/debian-chroot.sh "$suite" buildd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ $source == *.dsc ]]; then
    # A source package already built: the .dsc and the files it lists.
    dsc=$(basename "$source")
    cp -- "$source" "$work/"
    while read -r _ _ file; do
        cp -- "$(dirname "$source")/$file" "$work/" ||
            { echo "debian-packages: $source lists $file, which is not beside it" >&2; exit 1; }
    done < <(sed -n '/^Files:/,/^[^ ]/s/^ \([0-9a-f]* [0-9]* [^ ]*\)$/\1/p' "$source")
else
    name=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Source)
    version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
    # The source package is dated by its changelog, as what is built from it is.
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Timestamp)
    export SOURCE_DATE_EPOCH
    # Files are dated no later than it, but a later date would keep their times.
    if [ "$SOURCE_DATE_EPOCH" -gt "$(date +%s)" ]; then
        echo "debian-packages: debian/changelog's newest entry is dated in the future, so the" \
            "packages would keep their build times: date it now (dch -r)" >&2
        exit 1
    fi
    cp -a "$source" "$work/$name-$version"
    # dpkg-source keeps the files' times and modes: the changelog's time and no
    # write permission but the owner's, whatever they were given.
    chmod -R go-w "$work/$name-$version"
    find "$work/$name-$version" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +
    (cd "$work" && dpkg-source --build "$name-$version" >/dev/null) ||
        { echo "debian-packages: dpkg-source could not build the source package" >&2; exit 1; }
    dsc=${name}_$version.dsc
fi
for architecture in "$@"; do
    options=()
    [ "$architecture" = "$host" ] || options=(--host="$architecture")
    echo "debian-packages: sbuild $dsc for $architecture"
    start=$SECONDS
    # Built in the same folder every time, so that no random path ends up
    # in the debug information or the build id.
    if ! (cd "$work" && sbuild --chroot-mode=unshare --chroot="$chroot_tar" --dist="$suite" \
        --build-path=/build/reproducible-path \
        --no-run-lintian --no-apt-upgrade --no-apt-distupgrade "${options[@]}" "$dsc" \
        >"$work/sbuild-$architecture.log" 2>&1); then
        tail -n 30 "$work"/*"_$architecture.build" >&2 || tail -n 30 "$work/sbuild-$architecture.log" >&2
        echo "debian-packages: sbuild could not build $dsc for $architecture" >&2
        exit 1
    fi
    echo "debian-packages: $architecture took $((SECONDS - start)) s"
done
(cd "$work" && cp -- "$dsc" *.tar.xz "$out/" && if [ $# -gt 0 ]; then cp -- *.deb *.buildinfo "$out/"; fi)
