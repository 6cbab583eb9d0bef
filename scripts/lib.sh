# What the scripts share, each thing said once. Sourced by each script
# (. "$(dirname "$0")/lib.sh"), it stops on the first failure and moves to the
# project's root, where every path below starts.
# shellcheck shell=bash disable=SC2034 # its names are the scripts' to use
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# The Debian releases that wibble is built and tested on, oldest first.
debian_releases=(bookworm trixie)
# The one the Debian packages are built in: the oldest, as what is built there
# installs on every later one, and one apt repository then serves them all.
build_release=${debian_releases[0]}
# What scripts/package.sh makes: Debian's source package and the binary
# packages built from it for each architecture (deb for this machine's own),
# the signed apt repository of them all, the Windows zip and installer, the
# web page and the source tarball.
package_kinds=(deb arm64 armhf i386 dsc apt windows web source)
version=$(<VERSION)
dsc=dist/wibble_$version.dsc
web_page=dist/wibble-$version.html
architecture=$(dpkg --print-architecture)

# This machine's Debian release as /etc/os-release names it: its code name
# (bookworm) or its number (12; empty for testing and unstable, which have
# none).
debian_release() {
    # The machine's own file, not the project's to check.
    # shellcheck source=/dev/null
    (. /etc/os-release && case $1 in
        codename) echo "${VERSION_CODENAME:?/etc/os-release names no Debian release}" ;;
        number) echo "${VERSION_ID:-}" ;;
        esac)
}

# The kinds that this machine makes where none is named, a line each: every
# kind but the source package, which comes with the Debian packages; the
# tarball only from a git checkout; and the Windows files on Debian 12 alone,
# where they are made and tested: Debian 13's Wine 10 keeps a program's
# OpenGL window at its first size when its window is resized without a window
# manager, as the tests resize it.
release_kinds() {
    local kind
    for kind in "${package_kinds[@]}"; do
        case $kind in
        dsc) ;;
        source) [ ! -e .git ] || echo "$kind" ;;
        windows) [ "$(debian_release codename)" != bookworm ] || echo "$kind" ;;
        *) echo "$kind" ;;
        esac
    done
}

# Runs gpg to sign (SHA-512) by WIBBLE_SIGNING_KEY's key, or by package.sh's
# throwaway, whose agent is ended: it would outlive its home and fail the next.
signed_by_release_key() {
    if [ -z "${WIBBLE_SIGNING_KEY:-}" ]; then
        export GNUPGHOME=$PWD/build/signing-key WIBBLE_SIGNING_KEY
        WIBBLE_SIGNING_KEY=$(<"$GNUPGHOME/fingerprint")
    fi
    gpg --batch --quiet --local-user "$WIBBLE_SIGNING_KEY" --digest-algo SHA512 "$@"
    [ ! -f "${GNUPGHOME:-}/fingerprint" ] || gpgconf --kill gpg-agent
}

# Runs a command as root: directly where the caller is root, else by sudo.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        command -v sudo >/dev/null || { echo "${0##*/}: '$*' needs root, or sudo" >&2; exit 1; }
        sudo "$@"
    fi
}

# Runs a command, then says how long it took; its status is the command's.
timed() {
    local start=$SECONDS status=0
    "$@" || status=$?
    echo "${0##*/}: '$*' took $((SECONDS - start)) s"
    return "$status"
}

# Sets SOURCE_DATE_EPOCH, by which everything built is dated, where the caller
# has not: to the time of COMMIT in git, or, unpacked from the source tarball,
# of debian/changelog's newest entry. date_by_changelog sets it to that of the
# changelog named.
date_by_commit() {
    if [ -z "${SOURCE_DATE_EPOCH:-}" ] && [ -e .git ]; then
        SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$1")
    elif [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
        date_by_changelog debian/changelog
    fi
    export SOURCE_DATE_EPOCH
}
date_by_changelog() {
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$1" -S Timestamp)
    export SOURCE_DATE_EPOCH
}

# What a run may leave out, decided here alone. A thing that cannot be made
# here is left out with why, in build/left-out/THING, which the tests read to
# skip what needs it, saying why. Where every package is required
# (WIBBLE_REQUIRE_EVERY_PACKAGE, as CI sets it), nothing is left out: the run
# fails here, with the reason, and so does any test that would skip.
#
#   left_out THING WHY...
left_out() {
    local thing=$1
    shift
    if [ -n "${WIBBLE_REQUIRE_EVERY_PACKAGE:-}" ]; then
        echo "${0##*/}: $thing cannot be made, and WIBBLE_REQUIRE_EVERY_PACKAGE requires it: $*" >&2
        exit 1
    fi
    mkdir -p build/left-out
    echo "$*" >"build/left-out/$thing"
    echo "${0##*/}: leaving $thing out: $*" >&2
}
# Leaves THING out, then ends the script with status 3, which tells its
# caller so.
stop_left_out() {
    left_out "$@"
    exit 3
}
# Clears what an earlier run said of THING, before it is made again.
not_left_out() { rm -f "build/left-out/$1"; }

# Debian's own archives (those whose Release files say Origin: Debian) that
# apt lists on this machine for its architecture, with the release that each
# serves: "RELEASE URI COMPONENT...", an archive a line, as apt fills in the
# fields. A local mirror, or a proxy in apt's configuration, serves the tools
# that read them as it serves apt here; third-party archives are left out.
debian_archives() {
    local listed
    # shellcheck disable=SC2016
    listed=$(apt-get indextargets --format '$(RELEASE) $(REPO_URI) $(COMPONENT)' \
        'Origin: Debian' 'Created-By: Packages' "Architecture: $architecture")
    awk '{ key = $1 " " $2; if (!(key in parts)) order[n++] = key; parts[key] = parts[key] " " $3 }
        END { for (i = 0; i < n; i++) print order[i] parts[order[i]] }' <<<"$listed"
}

# The path of a tarball of a clean chroot of Debian SUITE for this machine's
# architecture, which mmdebstrap makes the first time and which is kept in
# WIBBLE_CHROOTS (build/chroots) for every later use:
#   buildd   what sbuild builds in and autopkgtest tests in
#   minbase  a minimal system, as a machine is newly installed: what piuparts
#            installs in, and the fresh roots below (compressed, as piuparts
#            takes it)
chroot_tarball() {
    local chroots tarball part
    chroots=$(realpath -m "${WIBBLE_CHROOTS:-build/chroots}")
    tarball=$chroots/$1-$architecture.tar
    [ "$2" = buildd ] || tarball=$chroots/$1-$architecture-$2.tar.gz
    if [ ! -f "$tarball" ]; then
        command -v mmdebstrap >/dev/null || scripts/setup.sh chroot >&2
        mkdir -p "$chroots"
        echo "${0##*/}: making a Debian $1 $2 chroot" >&2
        # Made aside and then moved, so that another user never takes half of
        # it; mmdebstrap tells a tarball's compression by its name's ending.
        part=$(mktemp -d "$tarball.XXXXXX")
        mmdebstrap --variant="$2" --quiet "$1" "$part/${tarball##*/}" >&2 ||
            { rm -rf "$part"; echo "${0##*/}: mmdebstrap could not make the chroot" >&2; exit 1; }
        chmod 644 "$part/${tarball##*/}"
        mv "$part/${tarball##*/}" "$tarball"
        rmdir "$part"
    fi
    echo "$tarball"
}

# Unpacks the SUITE VARIANT chroot into a new folder under build/, $root,
# removed when the script ends (new_root: kept), never into anything still
# mounted. It reaches
# the network as this machine does: through its resolver, trusting the
# certificate authorities its administrator added (in one file,
# /usr/local/share/ca-certificates/this-machine.crt, which Node.js is handed
# where a proxy inspects TLS), with apt's lists up to date. Needs root.
fresh_root() {
    trap 'rm -rf --one-file-system "${root:-}"' EXIT
    new_root "$@"
}
new_root() {
    local tarball
    tarball=$(chroot_tarball "$1" "$2")
    command -v bwrap >/dev/null || scripts/setup.sh chroot >&2
    mkdir -p build
    root=$(mktemp -d "$PWD/build/root-$1-XXXXXX")
    tar --numeric-owner -C "$root" -xf "$tarball"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
        mkdir -p "$root/usr/local/share/ca-certificates"
        cat /usr/local/share/ca-certificates/*.crt >"$root/usr/local/share/ca-certificates/this-machine.crt"
    fi
    in_root apt-get update -q >/dev/null
}

# Runs a command as root in $root, entered by bubblewrap as container tools
# enter theirs: not by chroot, in whose roots the kernel refuses the user
# namespaces that sbuild's unshare mode and autopkgtest's make. It has the
# machine's devices and /sys, and a PID namespace whose first process reaps
# what the command orphans and ends what it leaves running. Its /proc is
# mounted by hand: bubblewrap's own covers parts of itself, and the kernel
# lets autopkgtest mount a /proc in a user namespace only where one is wholly
# visible. bubblewrap's options in root_options come after its own.
root_options=()
in_root() {
    # shellcheck disable=SC2016 # the inner shell expands them
    bwrap --bind "$root" / --dev-bind /dev /dev --bind /sys /sys --cap-add ALL --unshare-pid \
        --die-with-parent "${root_options[@]}" /bin/sh -c 'mount -t proc proc /proc && exec "$@"' in_root "$@"
}

# The Chromium and npm options that every use of them shares: Chromium
# headless, with software WebGL as the page's tests have it; npm quiet, as its
# audit and funding notes are not the project's to act on.
chromium_options=(--headless=new --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader)
npm_ci() { npm ci --no-audit --no-fund --loglevel=error "$@"; }
