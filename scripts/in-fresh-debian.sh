#!/usr/bin/env bash
# Runs a command in a clone of this repository's last commit, in a folder
# whose path holds a space, as a user's may, as root on a fresh minimal Debian
# of the release SUITE (fresh_root, scripts/lib.sh), with this machine's
# chroots (build/chroots) as the clone's, so that a chroot is made once for
# both. Whatever happens, the root is removed. Needs root and the Debian
# archive.
#
#   scripts/in-fresh-debian.sh SUITE COMMAND...
. "$(dirname "$0")/lib.sh"
[ $# -ge 2 ] || { echo "usage: scripts/in-fresh-debian.sh SUITE COMMAND..." >&2; exit 2; }
suite=$1
shift
scripts/setup.sh chroot
fresh_root "$suite" minbase
clone="/root/wibble clone"
git clone -q "$PWD" "$root$clone"
mkdir -p build/chroots "$root$clone/build/chroots"
echo "in-fresh-debian: $* in Debian $suite ($(cat "$root/etc/debian_version"))"
# The command sees a fresh machine's environment, not this one's, but for:
# - HOME, LANG and PATH, as root's login gives them on Debian;
# - TERM, for the tools that shape what they print to it;
# - NODE_EXTRA_CA_CERTS, the certificate authorities that npm needs where a
#   proxy inspects TLS (fresh_root gives them to the root);
# - WIBBLE_REQUIRE_EVERY_PACKAGE, so that what is required of this machine's
#   run is required of the fresh one's too.
environment=(HOME=/root LANG=C.UTF-8 PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    TERM="${TERM:-dumb}")
authorities=/usr/local/share/ca-certificates/this-machine.crt
[ ! -f "$root$authorities" ] || environment+=(NODE_EXTRA_CA_CERTS="$authorities")
[ -z "${WIBBLE_REQUIRE_EVERY_PACKAGE:-}" ] ||
    environment+=(WIBBLE_REQUIRE_EVERY_PACKAGE="$WIBBLE_REQUIRE_EVERY_PACKAGE")
root_options=(--bind build/chroots "$clone/build/chroots" --chdir "$clone")
in_root env -i "${environment[@]}" "$@"
