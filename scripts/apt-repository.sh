#!/usr/bin/env bash
# Makes in the new FOLDER the signed apt repository of the Debian packages
# named (.deb files, and source packages by their .dsc), which apt reads from
# any web server or a file: URI: the packages in pool/main/; one suite,
# stable, for every Debian release served, as the packages are built in the
# oldest; apt-ftparchive's indexes, also by hash (Acquire-By-Hash), dated by
# SOURCE_DATE_EPOCH; InRelease and Release.gpg signed_by_release_key
# (scripts/lib.sh); at its root, that key, binary (wibble-archive-keyring.pgp)
# and armoured (.asc), and platform/apt/'s source entry and apt preferences.
#
#   scripts/apt-repository.sh FOLDER PACKAGE...
#   scripts/apt-repository.sh --sign FOLDER   signs its Release file again
#   scripts/apt-repository.sh --throwaway-key HOME
#       makes a key in the new GnuPG home HOME for one run, never to be
#       published, and prints its fingerprint, which HOME/fingerprint keeps
. "$(dirname "$0")/lib.sh"
suite=stable

if [ "${1:-}" = --throwaway-key ]; then
    mkdir -p "${2%/*}" && mkdir -m 700 "$2"
    # Ed25519, which Debian 12's gpgv and Debian 13's sqv take without a word.
    GNUPGHOME=$2 gpg --batch --quiet --passphrase '' --quick-generate-key \
        "wibble throwaway archive key, made for one run: never publish it" ed25519 sign 7d
    GNUPGHOME=$2 gpg --batch --trust-model always --with-colons --list-secret-keys |
        awk -F: '$1 == "fpr" { print $10; exit }' | tee "$2/fingerprint"
    GNUPGHOME=$2 gpgconf --kill gpg-agent
    exit 0
fi
# Signs dists/stable/Release in FOLDER, inline (InRelease) and apart (Release.gpg).
sign() {
    local release=$1/dists/$suite/Release
    rm -f "${release%/*}/InRelease" "$release.gpg"
    signed_by_release_key --clearsign --output "${release%/*}/InRelease" "$release"
    signed_by_release_key --detach-sign --output "$release.gpg" "$release"
}
if [ "${1:-}" = --sign ]; then
    sign "$2"
    exit 0
fi

folder=$1
shift
mkdir "$folder" && mkdir -p "$folder/pool/main" "$folder/dists/$suite/main/source"
architectures=()
for package in "$@"; do
    cp -- "$package" "$folder/pool/main/"
    if [[ $package == *.deb ]]; then
        architecture=$(dpkg-deb --field "$package" Architecture)
        [[ " ${architectures[*]} " == *" $architecture "* ]] || architectures+=("$architecture")
        mkdir -p "$folder/dists/$suite/main/binary-$architecture"
    elif [[ $package == *.dsc ]]; then
        awk '/^Files:/ { listed = 1; next } /^[^ ]/ { listed = 0 } listed { print $3 }' "$package" |
            while read -r file; do cp -- "${package%/*}/$file" "$folder/pool/main/"; done
    fi
done

# Its caches of what each package holds (CacheDir) are the run's own, and go:
# one kept would give a package built again under the same name the sums of
# the first.
cat >"$folder/ftparchive.conf" <<CONF
Dir { ArchiveDir "."; CacheDir "."; };
Default { Packages::Compress ". xz"; Sources::Compress ". xz"; };
TreeDefault { Directory "pool/main"; SrcDirectory "pool/main"; Contents " "; };
Tree "dists/$suite" { Sections "main"; Architectures "${architectures[*]} source"; };
CONF
options=(--quiet=2 -o APT::FTPArchive::MD5=false -o APT::FTPArchive::SHA1=false)
# It says E: where it cannot write an index, but ends with status 0.
said=$(cd "$folder" && apt-ftparchive "${options[@]}" generate ftparchive.conf 2>&1)
[[ $said != *E:* ]] || { echo "$said" >&2; echo "apt-repository: apt-ftparchive failed" >&2; exit 1; }
rm "$folder/ftparchive.conf" "$folder"/*.db
# Written aside, as the Release file must not list itself.
(cd "$folder" && apt-ftparchive "${options[@]}" -o APT::FTPArchive::DoByHash=true \
    -o APT::FTPArchive::Release::Acquire-By-Hash=yes \
    -o APT::FTPArchive::Release::Origin=wibble -o APT::FTPArchive::Release::Label=wibble \
    -o APT::FTPArchive::Release::Suite="$suite" -o APT::FTPArchive::Release::Codename="$suite" \
    -o APT::FTPArchive::Release::Architectures="${architectures[*]}" \
    -o APT::FTPArchive::Release::Components=main \
    -o APT::FTPArchive::Release::Description="wibble, a soft body in an OpenGL window" \
    -o APT::FTPArchive::Release::Date="$(date -R -u -d "@$SOURCE_DATE_EPOCH")" \
    release "dists/$suite") >"$folder/Release"
mv "$folder/Release" "$folder/dists/$suite/Release"
sign "$folder"

gpg --batch --export "$WIBBLE_SIGNING_KEY" >"$folder/wibble-archive-keyring.pgp"
gpg --batch --armor --export "$WIBBLE_SIGNING_KEY" >"$folder/wibble-archive-keyring.asc"
cp platform/apt/wibble.sources platform/apt/wibble.pref "$folder/"
