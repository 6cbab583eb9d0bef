#!/usr/bin/env bash
# Builds freeglut for 64-bit Windows from Debian's own freeglut source package
# with the MinGW-w64 cross compiler, into build/freeglut-windows/install
# (GL/glut.h, the import library and libglut.dll), with the source package's
# copyright file beside them (share/freeglut/copyright, where vcpkg puts it
# too), for the release's notices. A build already there is kept.
#
# The source is fetched by apt from Debian's archives that this machine's apt
# lists, through a configuration of its own in build/, so the machine's is
# left as it is: this release's source, or where its archive does not serve
# it, that of another release that wibble is built on. Where none is served,
# the Windows files are left out (left_out, scripts/lib.sh), with status 3.
. "$(dirname "$0")/lib.sh"
work=$PWD/build/freeglut-windows
[ -f "$work/install/bin/libglut.dll" ] && [ -f "$work/install/share/freeglut/copyright" ] && exit 0
not_left_out windows
rm -rf "$work"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/sources.list.d"

this=$(debian_release codename)
suites=("$this")
for suite in "${debian_releases[@]}"; do [ "$suite" = "$this" ] || suites+=("$suite"); done
# Every suite from each of Debian's main archives (not its security archive)
# that apt lists here; the archive's own key is the one they are signed with.
archives=$(debian_archives | awk -v this="$this" '$1 == this { print $2 }')
[ -n "$archives" ] || stop_left_out windows "apt lists no Debian archive of $this here to fetch freeglut's source from"
for uri in $archives; do
    for suite in "${suites[@]}"; do
        echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $suite main"
    done
done >"$work/apt/sources.list"
cat >"$work/apt/apt.conf" <<CONF
Dir::Etc::SourceList "$work/apt/sources.list";
Dir::Etc::SourceParts "$work/apt/sources.list.d";
Dir::State::Lists "$work/apt/lists";
Dir::Cache "$work/apt/cache";
CONF
export APT_CONFIG=$work/apt/apt.conf
if ! apt-get update -q >"$work/apt-get-update.log" 2>&1; then
    stop_left_out windows "apt-get update could not read freeglut's source from Debian's archives" \
        "($(grep -m 1 '^E: ' "$work/apt-get-update.log" || echo "see $work/apt-get-update.log"))"
fi
for suite in "${suites[@]}"; do
    mkdir "$work/$suite"
    if (cd "$work/$suite" && apt-get source -q "freeglut/$suite") >"$work/$suite.log" 2>&1; then
        source_dir=$(find "$work/$suite" -mindepth 1 -maxdepth 1 -type d -name 'freeglut-*')
        break
    fi
    echo "freeglut-windows: Debian $suite's archive does not serve freeglut's source:" \
        "$(grep -m 1 -e '^E: ' -e '^Err' "$work/$suite.log" || echo "see $work/$suite.log")" >&2
done
[ -n "${source_dir:-}" ] || stop_left_out windows "no archive of ${suites[*]} serves freeglut's source"
echo "freeglut-windows: building ${source_dir##*/} for Windows, from Debian $suite's source"
# The DLL's time stamp is its source package's, as Debian builds it: the same
# wherever and whenever it is built.
date_by_changelog "$source_dir/debian/changelog"
# As glut rather than freeglut, so that it installs GL/glut.h.
cmake -S "$source_dir" -B "$work/build" \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$work/install" \
    -DFREEGLUT_REPLACE_GLUT=ON \
    -DFREEGLUT_BUILD_STATIC_LIBS=OFF \
    -DFREEGLUT_BUILD_DEMOS=OFF >/dev/null
cmake --build "$work/build" -j "$(nproc)"
cmake --install "$work/build" --strip >/dev/null
install -D -m 644 "$source_dir/debian/copyright" "$work/install/share/freeglut/copyright"
