#!/usr/bin/env bash
# Prints this machine's Debian release as /etc/os-release names it: its code
# name (bookworm), its number (12; empty for testing and unstable, which have
# none) or its full name (Debian GNU/Linux 12 (bookworm)).
#
#   scripts/debian-release.sh [codename|number|name]
set -euo pipefail
# The machine's own file, not the project's to check.
# shellcheck source=/dev/null
. /etc/os-release
case ${1:-codename} in
codename)
    [ -n "${VERSION_CODENAME:-}" ] ||
        { echo "debian-release: /etc/os-release names no Debian release (VERSION_CODENAME)" >&2; exit 1; }
    echo "$VERSION_CODENAME"
    ;;
number) echo "${VERSION_ID:-}" ;;
name) echo "${PRETTY_NAME:-${NAME:-this system}}" ;;
*)
    echo "usage: scripts/debian-release.sh [codename|number|name]" >&2
    exit 2
    ;;
esac
