#!/usr/bin/env bash
# Installs the build into a prefix of its own, as a packager would, and runs
# both programs from there: neither may miss a file it ships with (units,
# constants, sounds, help). The desktop program runs on a virtual display;
# a missing file would show the error window beside the calculator window.
#
#   tests/install/installed_programs.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix/usr" >/dev/null
export HOME="$prefix/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME
mkdir -p "$HOME"
# A runtime folder of its own: a calculator running elsewhere (another test
# run, the user's own) would make this start a second instance that ends.
export XDG_RUNTIME_DIR="$prefix/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The terminal calculator: the units and the constants.
out="$("$prefix/usr/bin/quanticore-cli" -e ':units' -e ':const' 2>&1)"
if grep -qi 'not found' <<<"$out"; then fail "quanticore-cli: $out"; fi
grep -q '^Length' <<<"$out" || fail "quanticore-cli lists no units: $out"

# The desktop calculator: started on a virtual display, its windows are
# listed once the start-up is over (the constants are read at the first
# showing). Only the calculator window may be there, titled "Quanticore ".
[[ -x "$prefix/usr/bin/quanticore" ]] || exit 0
if ! command -v xvfb-run >/dev/null || ! command -v xwininfo >/dev/null; then
    echo "SKIP: the desktop program needs xvfb-run and xwininfo (scripts/install-deps.sh)"
    exit 77
fi
windows="$(xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    QT_QPA_PLATFORM=xcb "$1" &
    program=$!
    sleep 4
    for id in $(xwininfo -root -children | grep -o "^ *0x[0-9a-f]*"); do
        info="$(xwininfo -id "$id")"
        if grep -q "Map State: IsViewable" <<<"$info"; then
            grep -o "\"[^\"]*\"" <<<"$info" | head -1
        fi
    done
    kill "$program"
    wait "$program" 2>/dev/null || true
' windows "$prefix/usr/bin/quanticore")"
grep -qx '"Quanticore "' <<<"$windows" || fail "no calculator window: $windows"
others="$(grep -vx '"Quanticore "' <<<"$windows" || true)"
[[ -z "$others" ]] || fail "windows beside the calculator: $others"
echo "installed programs found all their files"
