#!/usr/bin/env bash
# The panel's time from main() to its window on the screen beside a bare Qt
# dialog's, each run a process of its own, the two alternating so that both
# see the same machine load, on a virtual X display (offscreen when xvfb-run
# is missing). Goal: the panel maps within 1.05 times the bare dialog's time.
# Prints the medians in real and in CPU time and their ratios; exits 1 when
# the real-time goal is missed.
#   bench/panel_map.sh [BUILD_DIR] [RUNS]     (default build/release, 40)
set -euo pipefail

build=${1:-build/release}
runs=${2:-40}
timer="$build/bench/quillane-bench-map"
[ -x "$timer" ] || { echo "panel_map.sh: no $timer; build first (see README)" >&2; exit 2; }
timer=$(realpath "$timer")

if [ "${QUILLANE_IN_XVFB:-}" != 1 ] && command -v xvfb-run >/dev/null; then
  export QUILLANE_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 640x400x24" "$0" "$build" "$runs"
fi
[ "${QUILLANE_IN_XVFB:-}" = 1 ] || export QT_QPA_PLATFORM=offscreen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work

# Each run appends "REAL CPU" to the file of its kind; the order within each
# pair alternates.
"$timer" bare >/dev/null && "$timer" panel >/dev/null  # warm the file caches for both
for ((i = 0; i < runs; i++)); do
  if ((i % 2)); then order="panel bare"; else order="bare panel"; fi
  for kind in $order; do "$timer" "$kind" >>"$work/$kind"; done
done

# median FILE COLUMN
median() { cut -d ' ' -f "$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

awk -v runs="$runs" -v platform="${QT_QPA_PLATFORM:-xcb}" \
    -v bare="$(median "$work/bare" 1)" -v panel="$(median "$work/panel" 1)" \
    -v bareCpu="$(median "$work/bare" 2)" -v panelCpu="$(median "$work/panel" 2)" 'BEGIN {
  printf "bare Qt dialog: %6.2f ms to map, %6.2f ms CPU (medians of %d runs, %s)\n", bare, bareCpu, runs, platform
  printf "quillane panel: %6.2f ms to map, %6.2f ms CPU\n", panel, panelCpu
  printf "ratio: %.3f to map (goal: at most 1.05), %.3f CPU\n", panel / bare, panelCpu / bareCpu
  exit panel <= 1.05 * bare ? 0 : 1 }'
