#!/usr/bin/env bash
# The pictures of the web page that the README shows, taken in Debian's
# Chromium with software WebGL: as a desktop shows it (1280 x 900) and as a
# phone 360 pixels wide shows it (at three device pixels to the CSS pixel),
# into docs/web-page-desktop.png and docs/web-page-phone.png. Builds the page
# first where dist/ has none.
. "$(dirname "$0")/lib.sh"
scripts/setup.sh lighthouse
[ -f "$web_page" ] || scripts/package.sh web >/dev/null

# shoot NAME WIDTH HEIGHT SCALE
shoot() {
    local profile shot=docs/web-page-$1.png
    profile=$(mktemp -d)
    # Chromium's many words on its standard error are shown where it fails,
    # which it may do with status 0, writing no picture; the one in docs/ is
    # replaced only by a new one.
    if ! chromium "${chromium_options[@]}" --no-first-run --disable-background-networking --disable-component-update \
        --user-data-dir="$profile" --hide-scrollbars --virtual-time-budget=10000 \
        --window-size="$2,$3" --force-device-scale-factor="$4" \
        --screenshot="$profile.png" "file://${PWD// /%20}/$web_page" 2>"$profile.log" ||
        [ ! -s "$profile.png" ]; then
        tail -n 30 "$profile.log" >&2
        rm -rf "$profile" "$profile.log"
        echo "web-screenshots: Chromium could not take $shot" >&2
        exit 1
    fi
    mv "$profile.png" "$shot"
    rm -rf "$profile" "$profile.log"
    echo "web-screenshots: $shot"
}
shoot desktop 1280 900 1
shoot phone 360 740 3
