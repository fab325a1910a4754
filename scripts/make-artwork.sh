#!/usr/bin/env bash
# Draws the program's pictures (src/ui/res/*.png) anew from the logo and the
# drawing code in src/ui/res/render_artwork.cpp. Run it after changing
# either, and commit the pictures.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QC_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build_dir" -G Ninja >/dev/null
cmake --build "$build_dir" --target render_artwork
QT_QPA_PLATFORM=offscreen "$build_dir/src/ui/render_artwork" "$root/src/ui/res"
ls "$root"/src/ui/res/*.png
