#!/usr/bin/env bash
# Installs what is missing, builds, and starts the calculator.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QC_BUILD_DIR:-$root/build}"

"$root/scripts/build.sh"
if [[ -x "$build_dir/src/app/quanticore" && -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
    exec "$build_dir/src/app/quanticore"
fi
if [[ -x "$build_dir/src/app/quanticore" ]]; then
    echo "No display found: starting the terminal calculator instead."
else
    echo "The desktop window is not built yet: starting the terminal calculator."
fi
exec "$build_dir/src/app/quanticore-cli"
