#!/usr/bin/env bash
# Installs the Debian packages that a command needs, where they are missing.
#
#   scripts/setup.sh [--list] GROUP...
#
#   viewer    building and showing the viewer
#   headless  showing it without a display: Xvfb and a screenshot
#   test      the tests, benchmarks and static checks, and what runs and checks
#             the packages (Debian's lintian, autopkgtest and piuparts, Wine,
#             three browser engines, qemu and the Mesa, freeglut and OpenGL
#             libraries of arm64, armhf and i386, which their packages'
#             programs run with, the desktop entry's and AppStream's
#             validators, gio, and MinGW-w64's binutils to read the Windows
#             program's imports and resources), and the cross compilers and
#             GoogleTest of every architecture the unit tests are built for
#   package-deb      building the Debian packages for this machine, and for
#   package-arm64    arm64, armhf and i386: sbuild and mmdebstrap, which
#   package-armhf    install what the build needs in a chroot of their own
#   package-i386
#   package-windows  building the Windows zip and installer: MinGW-w64, NSIS,
#                    icoutils for the icon, python3-debian for the notices
#   package-web      building the web page: Emscripten, Node.js and npm for
#                    the Closure compiler, python3-debian
#   package-dsc      Debian's source package alone: dpkg-source
#   package-source   the source tarball: git
#   package   every package-* group
#   closure-java  running the web page's Closure compiler on Java, where npm
#                 has no native build of it for the machine (scripts/closure.sh)
#   lighthouse  auditing the web page with Lighthouse (Node.js, Chromium, a web server)
#   chroot    making a clean Debian chroot to build, test or install in (mmdebstrap)
#   reprotest  building the Debian packages twice under reprotest's variations
#             and comparing them (reprotest, diffoscope-minimal with binutils to
#             read programs); what its variations run is installed in the
#             builds' own root
#
# Packages of another architecture (name:arch) need that architecture added to
# dpkg, which it says before it does so. With --list it prints the packages of
# the groups instead of installing them.
set -euo pipefail

list=false
if [ "${1:-}" = --list ]; then
    list=true
    shift
fi

groups=()
for group in "$@"; do
    if [ "$group" = package ]; then
        groups+=(package-deb package-arm64 package-armhf package-i386 package-windows package-web
            package-source)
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
        [ "$("$(dirname "$0")"/debian-release.sh number)" = 12 ] || packages+=(libgtest-dev:riscv64)
        ;;
    # Every package kind dates its files by the last commit (git). The
    # Debian packages are built by sbuild, in chroots that mmdebstrap makes,
    # whose users newuidmap maps (uidmap) and whose network ip sets up.
    package-deb | package-arm64 | package-armhf | package-i386)
        packages+=(git dpkg-dev sbuild mmdebstrap uidmap iproute2)
        ;;
    # Debian's source package alone, which dpkg-source makes.
    package-dsc) packages+=(git dpkg-dev) ;;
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
    chroot) packages+=(mmdebstrap) ;;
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
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup: run as root or install sudo" >&2; exit 1; }
    as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# Libraries of other architectures, which cross builds link with and qemu runs.
for architecture in $(printf '%s\n' "${missing[@]}" | sed -n 's/.*:\([a-z0-9]*\)$/\1/p' | sort -u); do
    if ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
        echo "setup: adding the $architecture architecture to dpkg, so that apt installs" \
            "$architecture's libraries (undo: dpkg --remove-architecture $architecture, once" \
            "no $architecture package is left)"
        "${as_root[@]}" dpkg --add-architecture "$architecture"
    fi
done
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
