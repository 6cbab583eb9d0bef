#!/usr/bin/env bash
# Installs the Debian packages that a command needs, where they are missing.
#
#   scripts/setup.sh [--list] GROUP...
#
#   viewer      building and showing the viewer
#   headless    showing it without a display: Xvfb and a screenshot
#   test        the tests, benchmarks and static checks, and what runs and
#               checks the packages, for every architecture they are built for
#   package-KIND  building scripts/package.sh's KIND; package: every KIND
#   signing     signing what is released
#   closure-java  running the web page's Closure compiler on Java, where npm
#               has no native build of it for the machine (scripts/closure.sh)
#   lighthouse  auditing the web page with Lighthouse
#   chroot      making a clean Debian root (mmdebstrap) and entering it (bubblewrap)
#   reprotest   building the Debian packages twice under reprotest's
#               variations and comparing them; what its variations run is
#               installed in the builds' own root
#
# Packages of another architecture (name:arch) need that architecture added to
# dpkg, which it says before it does so. With --list it prints the packages of
# the groups instead of installing them.
. "$(dirname "$0")/lib.sh"

list=false
if [ "${1:-}" = --list ]; then
    list=true
    shift
fi

groups=()
for group in "$@"; do
    if [ "$group" = package ]; then
        groups+=("${package_kinds[@]/#/package-}")
    else
        groups+=("$group")
    fi
done

packages=()
for group in "${groups[@]}"; do
    case $group in
    viewer) packages+=(cmake make g++ libglut-dev libgl-dev libx11-dev libxdamage-dev libgl1-mesa-dri) ;;
    headless) packages+=(xvfb maim) ;;
    test)
        packages+=(cmake make clang llvm clang-format clang-tidy shellcheck libclang-rt-dev libgtest-dev
            libbenchmark-dev xvfb libx11-dev libxtst-dev libpng-dev valgrind gcovr
            lintian autopkgtest piuparts wine wine64 chromium chromium-driver firefox-esr webkit2gtk-driver
            nlohmann-json3-dev libcurl4-openssl-dev
            librsvg2-bin binutils-mingw-w64-x86-64 desktop-file-utils appstream libglib2.0-bin
            qemu-user-static libgl1-mesa-dri:arm64 libgl1-mesa-dri:armhf libgl1-mesa-dri:i386
            libglut3.12:arm64 libglut3.12:armhf libglut3.12:i386
            libopengl0:arm64 libopengl0:armhf libopengl0:i386
            g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-i686-linux-gnu
            g++-powerpc64le-linux-gnu g++-riscv64-linux-gnu g++-s390x-linux-gnu
            libgtest-dev:arm64 libgtest-dev:armhf libgtest-dev:i386 libgtest-dev:ppc64el
            libgtest-dev:s390x)
        # Debian 12 has no riscv64: its tests build GoogleTest from source.
        [ "$(debian_release number)" = 12 ] || packages+=(libgtest-dev:riscv64)
        ;;
    # Every package kind dates its files by the last commit (git). sbuild
    # builds in chroots that mmdebstrap makes, whose users newuidmap maps
    # (uidmap) and whose network ip sets up. The Windows files' notices are
    # made with python3-debian, the icon with icoutils.
    package-deb | package-arm64 | package-armhf | package-i386)
        packages+=(git dpkg-dev sbuild mmdebstrap uidmap iproute2)
        ;;
    package-dsc) packages+=(git dpkg-dev) ;;
    package-apt) packages+=(apt-utils gnupg xz-utils) ;;
    signing) packages+=(gnupg) ;;
    package-windows)
        packages+=(git dpkg-dev strip-nondeterminism g++-mingw-w64-x86-64 librsvg2-bin icoutils nsis
            python3-debian)
        ;;
    package-web) packages+=(git emscripten librsvg2-bin python3-debian nodejs) ;;&
    package-source) packages+=(git) ;;
    closure-java) packages+=(default-jre-headless) ;;
    lighthouse) packages+=(nodejs chromium) ;;&
    # npm, unless the Node.js installed brings its own.
    package-web | lighthouse) command -v npm >/dev/null || packages+=(npm) ;;
    chroot) packages+=(mmdebstrap bubblewrap) ;;
    reprotest) packages+=(reprotest diffoscope-minimal binutils mmdebstrap) ;;
    *)
        echo "setup: no group $group" >&2
        exit 2
        ;;
    esac
done

if $list; then
    printf '%s\n' "${packages[@]}" | sort -u
    exit 0
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Libraries of other architectures, which cross builds link with and qemu runs.
for foreign in $(printf '%s\n' "${missing[@]}" | sed -n 's/.*:\([a-z0-9]*\)$/\1/p' | sort -u); do
    if ! dpkg --print-foreign-architectures | grep -qx "$foreign"; then
        echo "setup: adding the $foreign architecture to dpkg, so that apt installs" \
            "$foreign's libraries (undo: dpkg --remove-architecture $foreign, once" \
            "no $foreign package is left)"
        as_root dpkg --add-architecture "$foreign"
    fi
done
as_root apt-get update -q
as_root apt-get install -y -q --no-install-recommends "${missing[@]}"
