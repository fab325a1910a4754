#!/usr/bin/env bash
# Builds the core library, the terminal program and their tests with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ (or
# $QC_ASAN_BUILD_DIR) and runs every test there. The same build folder holds
# the fuzz targets (scripts/fuzz.sh), so the library is compiled once for both.
# Any sanitizer finding fails the test that met it.
#
#   scripts/sanitize.sh                          build everything, run the tests
#   scripts/sanitize.sh --build-only [TARGET...] build only (the targets named)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QC_ASAN_BUILD_DIR:-$root/build-asan}"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build_dir" -G Ninja \
    -DCMAKE_CXX_COMPILER=clang++ \
    -DQC_SANITIZE=ON -DQC_FUZZ=ON \
    -DQC_BUILD_TESTS=ON -DQC_BUILD_BENCH=OFF -DQC_BUILD_GUI=OFF >/dev/null
if [[ "${1:-}" == --build-only ]]; then
    shift
    targets=()
    (($# > 0)) && targets=(--target "$@")
    cmake --build "$build_dir" -j "$(nproc)" "${targets[@]}"
    exit 0
fi
cmake --build "$build_dir" -j "$(nproc)"

# Leaks count as failures. Use after return costs little here and catches
# views into strings that are gone.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
echo "Sanitizer build: running the tests in $build_dir"
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
