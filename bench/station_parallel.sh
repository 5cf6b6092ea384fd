#!/usr/bin/env bash
# quillane-cli test on three emulated boards beside the same plan on one of
# them, side by side in one hyperfine run: libftdi's own code on three
# links at once, each board on its own thread. Goal: three boards take at
# most 1.2 times one board's time. Prints both means and their ratio;
# exits 1 when the goal is missed.
#   bench/station_parallel.sh [BUILD_DIR]     (default build/release)
set -euo pipefail

build=${1:-build/release}
cli="$build/cli/quillane-cli"
emulator="$build/chip_emulator/libquillane_chip_emulator.so"
for file in "$cli" "$emulator"; do
  [ -e "$file" ] || { echo "station_parallel.sh: no $file; build first (see README)" >&2; exit 2; }
done
for tool in hyperfine jq; do
  command -v "$tool" >/dev/null || { echo "station_parallel.sh: $tool missing; run scripts/install-deps.sh" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/bench.toml" <<'BENCH'
[[chip]]
type = "ft2232d"
serial = "BOARD01"

[[chip]]
type = "ft2232d"
serial = "BOARD02"

[[chip]]
type = "ft2232h"
serial = "BOARD03"
BENCH
# Readings only, so the boards' EEPROMs stay as they are; back to back, so
# the run is all exchanges and waits on the chips, no pacing.
cat >"$work/plan.toml" <<'PLAN'
name = "station bench"

[[step]]
operation = "board-id"
matches = "^T2C-"

[[step]]
operation = "read-temp"
repeat = 20
min = 60.0
max = 90.0

[[step]]
operation = "read-ad5"
repeat = 20
PLAN

export LD_PRELOAD=$emulator QUILLANE_EMULATED_BENCH=$work/bench.toml XDG_STATE_HOME=$work/state
test=("$cli" test "$work/plan.toml" --format=json)
hyperfine --shell=none --warmup 2 --runs 15 --export-json "$work/results.json" \
  --command-name "one board" "${test[*]} --device=BOARD01:B" \
  --command-name "three boards" "${test[*]} --device=BOARD01:B --device=BOARD02:B --device=BOARD03:B"

jq -r '
  (.results[0].mean * 1000) as $one | (.results[1].mean * 1000) as $three |
  "one board:    \($one | . * 10 | round / 10) ms mean",
  "three boards: \($three | . * 10 | round / 10) ms mean",
  "ratio: \($three / $one | . * 1000 | round / 1000) (goal: at most 1.2)"' "$work/results.json"
jq -e '.results[1].mean <= 1.2 * .results[0].mean' "$work/results.json" >/dev/null
