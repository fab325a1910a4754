#!/usr/bin/env bash
# Runs the fuzz targets of fuzz/ for a while each and reports what they did.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# SECONDS is the time per target (default 60); TARGETs are names such as
# number_parse (default: all). Targets run $QC_FUZZ_JOBS at a time (default:
# the number of cores). Builds in build-asan/ (or $QC_ASAN_BUILD_DIR) with
# scripts/sanitize.sh's settings when needed.
#
# The committed seeds in fuzz/corpus/<target>/ are only read; inputs the
# fuzzer finds go to <build>/fuzz-corpus/<target>/ and grow from run to run.
# An input that fails is saved as <build>/fuzz-artifacts/<target>-crash-...
# (or -leak-, -timeout-, -oom-): fix the fault, then add that file to the
# target's seeds so the seed test keeps it fixed.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QC_ASAN_BUILD_DIR:-$root/build-asan}"
seconds="${1:-60}"
shift || true
jobs="${QC_FUZZ_JOBS:-$(nproc)}"

if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ((seconds < 1)); then
    echo "usage: $0 [SECONDS] [TARGET...]" >&2
    exit 2
fi

targets=("$@")
if ((${#targets[@]} == 0)); then
    for source in "$root"/fuzz/*.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi

QC_ASAN_BUILD_DIR="$build_dir" "$root/scripts/sanitize.sh" --build-only \
    "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# One input may take this long before it counts as a hang.
per_input_timeout=10
logs="$build_dir/fuzz-logs"
artifacts="$build_dir/fuzz-artifacts"
mkdir -p "$logs" "$artifacts"

run_target() {
    local name="$1"
    local binary="$build_dir/fuzz/fuzz_$name"
    local work="$build_dir/fuzz-corpus/$name"
    local seeds="$root/fuzz/corpus/$name"
    local options=(
        -max_total_time="$seconds" -timeout="$per_input_timeout" -rss_limit_mb=2048
        -max_len=4096 -print_final_stats=1 -artifact_prefix="$artifacts/$name-"
    )
    [[ -f "$root/fuzz/$name.dict" ]] && options+=(-dict="$root/fuzz/$name.dict")
    mkdir -p "$work"
    local status=0
    "$binary" "${options[@]}" "$work" "$seeds" >"$logs/$name.log" 2>&1 || status=$?
    echo "$status" >"$logs/$name.status"
}

# A line per target: executions, time, coverage, corpus.
summarize() {
    local name="$1" status="$2" log="$logs/$1.log"
    local runs rate cov ft corpus
    # A run that failed early may lack any of these.
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)" || true
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)" || true
    cov="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)" || true
    ft="$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)" || true
    corpus="$(grep -o 'corp: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)" || true
    printf '%-16s %-6s %10s runs %7s/s  cov %5s  ft %6s  corpus %5s  (%ss)\n' "$name" \
        "$status" "${runs:--}" "${rate:--}" "${cov:--}" "${ft:--}" "${corpus:--}" "$seconds"
}

echo "Fuzzing ${#targets[@]} targets for ${seconds}s each, $jobs at a time"
for name in "${targets[@]}"; do
    if [[ ! -x "$build_dir/fuzz/fuzz_$name" ]]; then
        echo "no fuzz target $name" >&2
        exit 2
    fi
    while (($(jobs -rp | wc -l) >= jobs)); do
        wait -n || true
    done
    rm -f "$logs/$name.status"
    run_target "$name" &
done
wait

passed=0
failed=0
for name in "${targets[@]}"; do
    if [[ "$(cat "$logs/$name.status" 2>/dev/null)" == 0 ]]; then
        summarize "$name" ok
        passed=$((passed + 1))
    else
        summarize "$name" FAILED
        failed=$((failed + 1))
        echo "---- $name: end of $logs/$name.log"
        tail -n 60 "$logs/$name.log"
        echo "----"
    fi
done
echo "Fuzzing: $passed passed, $failed failed"
((failed == 0))
