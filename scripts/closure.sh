#!/usr/bin/env bash
# The Closure compiler that the Emscripten in use was released for: each
# Emscripten release is made for one (its package.json pins it, which
# Debian's package does not ship), and another may reject what it is given.
# scripts/closure/emscripten-versions names the Closure of each Emscripten
# that the project knows, and the folder named for that Closure beside it
# pins it in a lock file.
#
#   scripts/closure.sh [--emcc COMMAND] version|install|path
#
#   version  prints the Closure's version
#   install  installs it in its folder (npm ci), and runs it once
#   path     prints the path of its command, which Emscripten runs as
#            EM_CLOSURE_COMPILER
#
# COMMAND is the Emscripten whose version decides (emcc where none is named).
# For an Emscripten that the project does not know, it says which Closure that
# Emscripten's changelog asks for (Debian's, in the package's doc folder), and
# fails with exit status 3: nothing is built with a Closure that does not match.
set -euo pipefail
usage() {
    echo "usage: scripts/closure.sh [--emcc COMMAND] version|install|path" >&2
    exit 2
}
emcc=emcc
if [ "${1:-}" = --emcc ]; then
    [ $# -ge 2 ] || usage
    emcc=$2
    shift 2
fi
[ $# -eq 1 ] || usage
action=$1
case $action in
version | install | path) ;;
*) usage ;;
esac
# A path is taken from where the script was started.
case $emcc in */*) emcc=$(realpath -s -m "$emcc") ;; esac
. "$(dirname "$0")/lib.sh"

# "emcc (Emscripten gcc/clang-like replacement + linker emulating GNU ld) 3.1.6 ()"
banner=$("$emcc" --version) || { echo "closure: $emcc --version failed" >&2; exit 1; }
emscripten=$(head -n 1 <<<"$banner" | grep -oE '\) [0-9]+\.[0-9]+\.[0-9]+' | head -n 1 | cut -c 3-) || true
[ -n "$emscripten" ] ||
    { echo "closure: no Emscripten version in what $emcc --version says: $(head -n 1 <<<"$banner")" >&2; exit 1; }
table=scripts/closure/emscripten-versions
closure=$(awk -v emscripten="$emscripten" '!/^#/ && $1 == emscripten { print $2 }' "$table")

if [ -z "$closure" ]; then
    # Debian keeps Emscripten in /usr/share/emscripten and its changelog in
    # /usr/share/doc/emscripten; the newest entry that names a Closure comes first.
    root=$(dirname "$(realpath "$(command -v "$emcc")")")
    changelog=$(realpath -m "$root/../doc/emscripten/changelog.gz")
    echo "closure: the project does not know Emscripten $emscripten ($table):" >&2
    if [ ! -f "$changelog" ]; then
        echo "no changelog at $changelog says which Closure it was released for" >&2
    else
        named=$(zcat "$changelog" | tr -s ' \n' '  ' |
            grep -oE 'google-closure-compiler (was |has been )?(updated|upgraded) (from [^ ]+ )?to v?[0-9]+\.[0-9]+\.[0-9]+' |
            head -n 1) || true
        if [ -z "$named" ]; then
            echo "its changelog ($changelog) names no Closure; its package.json pins one" >&2
        else
            asked=${named##* }
            asked=${asked#v}
            pin="pin it in scripts/closure/$asked/ and name"
            [ ! -d "scripts/closure/$asked" ] || pin="scripts/closure/$asked/ pins it: name"
            echo "its changelog asks for Closure $asked (\"$named\"): $pin it for Emscripten" \
                "$emscripten in $table (CONTRIBUTING.md, \"The web page\")" >&2
        fi
    fi
    echo "closure: nothing is built with a Closure that this Emscripten was not released for" >&2
    exit 3
fi

folder=scripts/closure/$closure
compiler=$PWD/$folder/node_modules/.bin/google-closure-compiler
case $action in
version) echo "$closure" ;;
install)
    [ -f "$folder/package-lock.json" ] ||
        { echo "closure: $table names Closure $closure, but $folder/package-lock.json is missing" >&2; exit 1; }
    npm_ci --prefix "$folder" ||
        { echo "closure: npm could not install Closure $closure in $folder" >&2; exit 1; }
    # Where npm has no native build of this Closure for the machine (arm64,
    # before 20260429.0.0), it runs on Java.
    if ! compgen -G "$folder/node_modules/google-closure-compiler-linux*" >/dev/null; then
        scripts/setup.sh closure-java
    fi
    said=$("$compiler" --version 2>&1) ||
        { echo "closure: Closure $closure does not run here: $said" >&2; exit 1; }
    ;;
path)
    # A folder's packages are its Closure's, once npm ci has installed them.
    grep -qs "\"version\": \"$closure\"" "$folder/node_modules/google-closure-compiler/package.json" ||
        { echo "closure: Closure $closure, which Emscripten $emscripten was released for, is not" \
            "installed in $folder: run scripts/closure.sh install, or bash scripts/package.sh web" >&2; exit 1; }
    echo "$compiler"
    ;;
esac
