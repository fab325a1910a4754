#!/usr/bin/env bash
# Draws the example graphs of docs/ with the terminal calculator. The points
# come from a small generator of its own, so every run draws the same
# pictures. Run from anywhere after building (scripts/build.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cli="${QC_CLI:-$root/build/src/app/quanticore-cli}"
docs="$root/docs"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Normally distributed numbers from the Park-Miller generator (exact in awk's
# doubles) through the Box-Muller transform.
numbers() {
    awk -v seed="$1" -v count="$2" -v kind="$3" '
        function uniform() { seed = (seed * 16807) % 2147483647; return seed / 2147483647 }
        function normal() { return sqrt(-2 * log(uniform())) * cos(6.283185307179586 * uniform()) }
        BEGIN {
            for (i = 0; i < count; i++) {
                if (kind == "parabola") {
                    x = -2 + i * 8 / (count - 1)
                    printf "%.4f %.4f\n", x, x * x / 2 - 2 * x + 1 + 0.6 * normal()
                } else {
                    printf "%.4f\n", 50 + 8 * normal()
                }
            }
        }'
}
numbers 20261 60 parabola > "$work/parabola.xy"
numbers 4242 1000 normal > "$work/normal.x"

"$cli" -e ":plot $docs/plot-function.png -6 6 -5 5 tan t"
"$cli" -e ':plot-options white' \
       -e ":plot $docs/plot-multi.png 0 10 sin t; cos(2t)/2; exp(-t/4)*sin(3t)"
"$cli" -e ':plot-options white' \
       -e ":plot $docs/plot-multi.svg 0 10 sin t; cos(2t)/2; exp(-t/4)*sin(3t)"
"$cli" -e ':plot-options white' \
       -e ":plot --scale 2 $docs/plot-multi-x2.png 0 10 sin t; cos(2t)/2; exp(-t/4)*sin(3t)"
"$cli" -e ':data mode xy' -e ":data load $work/parabola.xy" \
    -e ":plot-points $docs/plot-scatter.png -3 7 -3 10 t²/2-2t+1"
"$cli" -e ':plot-options white' -e ":data load $work/normal.x" \
    -e ":plot-histogram $docs/plot-histogram.png 20 80 30 exp(-sq(t-50)/128)/sqr(128π)"
"$cli" -e 'v1:2' -e 'v2:0' \
    -e ":plot-ode $docs/plot-ode.png 0 20 1e-10 v2; 2*(1-v1*v1)*v2-v1" >/dev/null
