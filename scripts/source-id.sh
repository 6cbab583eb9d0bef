#!/usr/bin/env bash
# Prints what names the source in this folder as it stands: the id of the tree
# of every file that git would commit now, tracked or new, changed or not. Two
# folders print the same id exactly when they hold the same source. Outside
# git, as unpacked from the source tarball, the SHA-256 of every file's path
# and bytes but what builds write (build/, dist/, out/, CTest's Testing/ and
# npm's modules).
#
#   scripts/source-id.sh [--files]
#
# With --files, outside git, it prints those files' paths instead, each ended
# by a NUL, for tar --null --files-from.
. "$(dirname "$0")/lib.sh"
source_files() {
    find . \( -path ./build -o -path ./dist -o -path ./out -o -path ./Testing \
        -o -name node_modules \) -prune -o -type f -print0 | LC_ALL=C sort -z
}
if [ ! -e .git ]; then
    if [ "${1:-}" = --files ]; then
        source_files
    else
        source_files | xargs -0 sha256sum | sha256sum | cut -d ' ' -f 1
    fi
    exit 0
fi
[ "${1:-}" != --files ] ||
    { echo "source-id: in git, the source's files are those of the tree it prints" >&2; exit 2; }
index=$(mktemp)
trap 'rm -f "$index"' EXIT
# A scratch index, so that the repository's own is left as it is.
rm -f "$index"
GIT_INDEX_FILE=$index git add --all
GIT_INDEX_FILE=$index git write-tree
