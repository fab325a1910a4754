#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QC_BUILD_DIR:-$root/build}"

"$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
# The same library under AddressSanitizer and UndefinedBehaviorSanitizer, then a short fuzzing run.
"$root/scripts/sanitize.sh"
"$root/scripts/fuzz.sh" "${QC_FUZZ_SECONDS:-10}"
