#!/usr/bin/env bash
# Start-up benchmark of the desktop calculator: the time from exec to its
# main window being mapped on the X display, and its resident memory at that
# moment, against a bare Qt 6 program that only shows an empty main window
# (the floor). Four programs run in interleaved rounds: the floor, a window
# with one line of text linked to the Qt modules the calculator links (what
# any program like it pays before its own work), the calculator starting
# fresh (no settings, no status file) and the calculator starting with a
# status file that holds lines, variables, user functions and data points.
# Prints the medians, the ratios to the floor and the calculator's ratios to
# the window with text.
#
#   bench/startup.sh [ROUNDS]     (default 21; runs under xvfb-run when no
#                                  display is set)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QC_BUILD_DIR:-$root/build}"
rounds="${1:-21}"

if [[ -z "${DISPLAY:-}" ]]; then
    "$root/scripts/install-deps.sh"
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build_dir" -G Ninja >/dev/null
cmake --build "$build_dir" --target quanticore quanticore-cli map_timer startup_floor \
    startup_floor_text >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
timer="$build_dir/bench/startup/map_timer"
floor="$build_dir/bench/startup/startup_floor"
floor_text="$build_dir/bench/startup/startup_floor_text"

# Each calculator runs from a folder of its own, which it takes as its
# program folder (settings and data beside it), with the sounds and help.
program_folder() {
    local folder="$work/$1"
    mkdir -p "$folder"
    cp "$build_dir/src/app/quanticore" "$folder/"
    cp -r "$build_dir/src/app/wav" "$build_dir/src/app/help" "$folder/" 2>/dev/null || true
    cp "$build_dir/src/app/"quanticore-*.ini "$folder/" 2>/dev/null || true
    echo "$folder"
}
fresh="$(program_folder fresh)"
session="$(program_folder session)"
mkdir -p "$session/data"
points=()
for i in $(seq 1 2000); do points+=(-e ":data add $i $((i * i % 97))"); done
"$build_dir/src/app/quanticore-cli" --status "$session/data/quorix.qnc" \
    -e ':data mode xy' "${points[@]}" \
    -e 'A:2' -e 'B:sqr 2' -e 'C:A*B+1' -e ':def fa t²+1' -e ':def fb fa(t)*sin t' \
    -e 'Q:fb(A)' -e ':format fixed 6' >/dev/null

# A home of their own, warmed by one untimed start of each program.
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# The main window's title ends in a blank; the splash before it has none.
run() {  # NAME TITLE PROGRAM: appends "ms kib" to NAME's file
    local name="$1" title="$2" program="$3"
    if [[ "$name" == fresh ]]; then
        rm -rf "$fresh/data" "$fresh/quanticore.ini"
    fi
    "$timer" "$title" "$program" >>"$work/$name.times" || echo "no window: $name" >&2
}
names=(floor text fresh session)
round() {
    run floor "Startup floor" "$floor"
    run text "Startup floor with text" "$floor_text"
    run fresh "Quanticore " "$fresh/quanticore"
    run session "Quanticore " "$session/quanticore"
}
for name in "${names[@]}"; do : >"$work/$name.times"; done
round
for name in "${names[@]}"; do : >"$work/$name.times"; done
for ((r = 0; r < rounds; r++)); do round; done

median() {  # COLUMN FILE
    cut -d' ' -f"$1" "$2" | sort -n | awk '{v[NR] = $1} END {
        if (NR == 0) { print "nan"; exit }
        if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
declare -A label=([floor]="bare Qt window" [text]="text, linked alike"
    [fresh]="calculator, fresh" [session]="calculator, status")
declare -A ms kib
for name in "${names[@]}"; do
    ms[$name]="$(median 1 "$work/$name.times")"
    kib[$name]="$(median 2 "$work/$name.times")"
done
ratios() {  # NAME BASE
    awk -v ms="${ms[$1]}" -v kib="${kib[$1]}" -v bms="${ms[$2]}" -v bkib="${kib[$2]}" \
        'BEGIN { printf "%13.2f %15.2f", ms / bms, kib / bkib }'
}
# Each × is two bytes to printf.
printf '%-22s %7s %8s %14s %16s %14s %16s\n' program "map ms" "RSS MiB" "× floor time" \
    "× floor memory" "× text time" "× text memory"
for name in "${names[@]}"; do
    printf '%-22s %7.1f %8.1f %s' "${label[$name]}" "${ms[$name]}" \
        "$(awk -v k="${kib[$name]}" 'BEGIN { print k / 1024 }')" "$(ratios "$name" floor)"
    [[ "$name" == fresh || "$name" == session ]] && printf ' %s' "$(ratios "$name" text)"
    echo
done
echo "(medians of $rounds interleaved rounds)"
