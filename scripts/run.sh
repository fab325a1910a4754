#!/usr/bin/env bash
# Installs what is missing, builds the two programs, and starts the
# calculator: the desktop window when there is a display, else the terminal
# calculator (which reads lines from standard input). Arguments go to the
# program started. Build output and notices go to standard error, so that
# standard output holds only what the calculator prints.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QC_BUILD_DIR:-$root/build}"

{
    "$root/scripts/install-deps.sh"
    cmake -S "$root" -B "$build_dir" -G Ninja
    targets=(quanticore-cli)
    # The desktop program exists only where Qt was found.
    if cmake --build "$build_dir" --target help | grep -q '^quanticore:'; then
        targets+=(quanticore)
    fi
    cmake --build "$build_dir" --target "${targets[@]}"
} 1>&2

if [[ -x "$build_dir/src/app/quanticore" && -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
    exec "$build_dir/src/app/quanticore" "$@"
fi
if [[ -x "$build_dir/src/app/quanticore" ]]; then
    echo "No display found: starting the terminal calculator instead." >&2
else
    echo "The desktop window is not built: starting the terminal calculator." >&2
fi
exec "$build_dir/src/app/quanticore-cli" "$@"
