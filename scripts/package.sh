#!/usr/bin/env bash
# Builds the release files of the kinds named (package_kinds, scripts/lib.sh)
# into dist/, or of those that this machine makes where none is named, which
# --kinds prints; it installs only what those need. dist/ then holds these
# files alone, with SHA256SUMS and its signature, and BUILT-FROM, which names
# the source they were built from (scripts/source-id.sh).
. "$(dirname "$0")/lib.sh"
case ${1:-} in
--kinds) release_kinds && exit 0 ;;
# The Debian releases that its packages and apt repository serve.
--releases) echo "${debian_releases[@]}" && exit 0 ;;
esac
if [ $# -eq 0 ]; then
    made_here=$(release_kinds)
    mapfile -t made_here <<<"$made_here"
    set -- "${made_here[@]}"
fi
kinds=()
add_kind() { [[ " ${kinds[*]} " == *" $1 "* ]] || kinds+=("$1"); }
for kind in "$@"; do
    # This machine's own architecture is built natively, as deb.
    [ "$kind" != "$architecture" ] || kind=deb
    [[ " ${package_kinds[*]} " == *" $kind "* ]] ||
        { echo "package: no package kind $kind (${package_kinds[*]})" >&2; exit 2; }
    # The apt repository holds every Debian package.
    [ "$kind" != apt ] || for implied in deb arm64 armhf i386 dsc; do add_kind "$implied"; done
    add_kind "$kind"
done
set -- "${kinds[@]}"
scripts/setup.sh viewer signing "${@/#/package-}"
source_id=$(scripts/source-id.sh) || { echo "package: cannot name the source" >&2; exit 1; }
# Nothing of an earlier build or version is left to be taken for this one's.
rm -rf dist
mkdir dist
# Reproducible packages: every time they hold is the last commit's, and every
# mode is as in Debian's own packages, whatever the caller's umask.
umask 022
date_by_commit HEAD

# What is released is signed by the key that WIBBLE_SIGNING_KEY names, or by
# one made for this run alone, for the tests.
if [ -z "${WIBBLE_SIGNING_KEY:-}" ]; then
    [ ! -d build/signing-key ] || gpgconf --homedir build/signing-key --kill gpg-agent
    rm -rf build/signing-key
    key=$(scripts/apt-repository.sh --throwaway-key build/signing-key)
    echo "package: signing with $key, a throwaway key for this run (WIBBLE_SIGNING_KEY names another)"
fi

# Runs CPack on a configured build and copies what it writes into dist/.
pack() {
    rm -rf "$1/cpack"
    cpack --config "$1/CPackConfig.cmake" -B "$1/cpack" >/dev/null
    find "$1/cpack" -maxdepth 1 -type f -exec cp {} dist/ \; -exec basename {} \;
}

# sbuild's unshare mode maps the chroot's users to the caller's subordinate
# ids, and needs a new user namespace: unshare's own words say why it is
# refused, and the hints what to do.
can_unshare() {
    local user refused
    user=$(id -un)
    if ! grep -qs "^$user:" /etc/subuid || ! grep -qs "^$user:" /etc/subgid; then
        [ "$(id -u)" -eq 0 ] || { echo "package: $user has no subordinate ids, which sbuild needs: ask the" \
            "administrator to run usermod --add-subuids 100000-165535 --add-subgids 100000-165535 $user" >&2; exit 1; }
        echo "package: adding the subordinate ids 100000-165535 for root to /etc/subuid and" \
            "/etc/subgid, for sbuild's chroots (undo: usermod --del-subuids 100000-165535" \
            "--del-subgids 100000-165535 root)"
        usermod --add-subuids 100000-165535 --add-subgids 100000-165535 root
    fi
    refused=$(unshare --user --map-root-user true 2>&1) && return
    echo "package: this system refuses the user namespace that sbuild needs: $refused. Where" \
        "no more are allowed, raise sysctl user.max_user_namespaces; in a chroot, enter the root" \
        "as a container instead, as scripts/in-fresh-debian.sh does; where the kernel or a" \
        "security module refuses it, allow it with sysctl kernel.unprivileged_userns_clone=1 or" \
        "kernel.apparmor_restrict_unprivileged_userns=0, or in a container's seccomp profile" >&2
    exit 1
}

work=build/debian-source
# Debian's source package of the tree that BUILT-FROM names, and the binary
# packages of the architectures asked for, built from it by sbuild: natively
# for this machine's, cross-built (--host) for the others.
debian_packages() (
    tree=$work/wibble-$version
    rm -rf "$work"
    mkdir -p "$tree"
    if [ -e .git ]; then
        git archive "$source_id" | tar -x -C "$tree"
    else
        # Unpacked from the source tarball: its files, and none that builds wrote.
        scripts/source-id.sh --files | tar --null --files-from=- -cf - | tar -x -C "$tree"
    fi
    # The source package is dated by its changelog, as what is built from it
    # is; a later date than now would keep the files' build times.
    date_by_changelog "$tree/debian/changelog"
    [ "$SOURCE_DATE_EPOCH" -le "$(date +%s)" ] ||
        { echo "package: debian/changelog's newest entry is dated in the future: date it now (dch -r)" >&2; exit 1; }
    # dpkg-source keeps the files' times and modes: the changelog's time and no
    # write permission but the owner's, whatever they were given.
    chmod -R go-w "$tree"
    find "$tree" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +
    (cd "$work" && dpkg-source --build "${tree##*/}" >/dev/null) ||
        { echo "package: dpkg-source could not build the source package" >&2; exit 1; }
    cp "$work/wibble_$version.dsc" "$work/wibble_$version.tar.xz" dist/
    echo "wibble_$version.dsc"
    [ $# -gt 0 ] || return 0
    can_unshare
    chroot=$(chroot_tarball "$build_release" buildd)
    for target in "$@"; do
        timed sbuild_for "$target" "$build_release" "$chroot"
        cp -- "$work"/*"_$target.deb" "$work"/*"_$target.buildinfo" dist/
    done
)
# Builds for ARCHITECTURE in Debian SUITE's CHROOT, in the same folder every
# time, so that no random path ends up in the debug information or the build id.
sbuild_for() {
    local options=()
    [ "$1" = "$architecture" ] || options=(--host="$1")
    if ! (cd "$work" && sbuild --chroot-mode=unshare --chroot="$3" --dist="$2" \
        --build-path=/build/reproducible-path --no-run-lintian --no-apt-upgrade \
        --no-apt-distupgrade "${options[@]}" "wibble_$version.dsc" >"sbuild-$1.log" 2>&1); then
        tail -n 30 "$work"/*"_$1.build" >&2 || tail -n 30 "$work/sbuild-$1.log" >&2
        echo "package: sbuild could not build the package for $1" >&2
        exit 1
    fi
}

debian=()
for kind in "$@"; do
    case $kind in
    deb) debian+=("$architecture") ;;
    arm64 | armhf | i386) debian+=("$kind") ;;
    esac
done
if [[ " $* " == *" dsc "* ]] || [ ${#debian[@]} -gt 0 ]; then
    debian_packages "${debian[@]}"
fi

for kind in "$@"; do
    case $kind in
    apt)
        scripts/apt-repository.sh dist/apt dist/wibble*.deb "$dsc"
        echo apt/
        ;;
    windows)
        status=0
        scripts/freeglut-windows.sh || status=$?
        [ "$status" -ne 3 ] || continue
        [ "$status" -eq 0 ] || { echo "package: freeglut for Windows failed to build" >&2; exit "$status"; }
        scripts/build.sh windows
        pack build/windows
        # CPack's zip takes the order of the folder's entries and the builder's
        # uid and gid; Debian's own normaliser sorts and clears them.
        strip-nondeterminism --timestamp "$SOURCE_DATE_EPOCH" dist/*-win64.zip
        # makensis dates what it writes by SOURCE_DATE_EPOCH.
        rm -f build/windows/wibble-*-win64-setup.exe
        cmake --build build/windows --target installer >/dev/null
        cp build/windows/wibble-*-win64-setup.exe dist/
        basename build/windows/wibble-*-win64-setup.exe
        ;;
    source)
        [ -e .git ] || { echo "package: the source tarball is made from a git checkout" >&2; exit 1; }
        # The files of the tree that BUILT-FROM names, in one folder named for
        # the release; owners, modes, order and times fixed, as in the packages.
        git ls-tree -r -z --name-only "$source_id" |
            tar --create --null --files-from=- --format=gnu --sort=name \
                --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner --mode=go-w \
                --transform="s|^|wibble-$version/|" |
            gzip -9 -n >"dist/wibble-$version.tar.gz"
        echo "wibble-$version.tar.gz"
        ;;
    web)
        # The Closure compiler that this Emscripten was released for, at the
        # version its lock file pins; none for an Emscripten the project does
        # not know.
        scripts/closure.sh install || { echo "package: no Closure compiler for the web page" >&2; exit 1; }
        scripts/build.sh web
        cmake --install build/web --prefix dist | sed -n 's|^-- [A-Za-z-]*: .*/||p'
        ;;
    esac
done

# What the packages are, to check them by (sha256sum --check SHA256SUMS), and
# the sums signed.
sums=$(cd dist && find . -type f -printf '%P\0' | sort -z | xargs -0 sha256sum --)
echo "$sums" >dist/SHA256SUMS
signed_by_release_key --armor --detach-sign --output dist/SHA256SUMS.asc dist/SHA256SUMS
echo "$source_id" >dist/BUILT-FROM
