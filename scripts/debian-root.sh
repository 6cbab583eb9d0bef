#!/usr/bin/env bash
# A fresh minimal Debian root (new_root, scripts/lib.sh) for the tests that
# install into one, kept until the caller removes it:
#   scripts/debian-root.sh new SUITE             prints the new root's path
#   scripts/debian-root.sh run ROOT COMMAND...   runs COMMAND in it, as root
. "$(dirname "$0")/lib.sh"
case ${1:-} in
new) new_root "$2" minbase && echo "$root" ;;
run) root=$2 && shift 2 && in_root "$@" ;;
*) echo "usage: scripts/debian-root.sh new SUITE | run ROOT COMMAND..." >&2 && exit 2 ;;
esac
