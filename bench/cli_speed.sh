#!/usr/bin/env bash
# quillane-cli as a whole process, side by side with a process that only
# sleeps 20 ms (the floor of one exchange), in one hyperfine run. Goal: the
# board operation takes at most 1.25 times the sleep. Prints both means and
# their ratio; exits 1 when the goal is missed.
#   bench/cli_speed.sh [BUILD_DIR]     (default build/release)
set -euo pipefail

build=${1:-build/release}
cli="$build/cli/quillane-cli"
[ -x "$cli" ] || { echo "cli_speed.sh: no $cli; build first (see README)" >&2; exit 2; }
for tool in hyperfine jq; do
  command -v "$tool" >/dev/null || { echo "cli_speed.sh: $tool missing; run scripts/install-deps.sh" >&2; exit 2; }
done

results=$(mktemp)
trap 'rm -f "$results"' EXIT
hyperfine --shell=none --warmup 5 --runs 40 --export-json "$results" \
  --command-name "quillane-cli --simulate read-temp" "$cli --simulate read-temp" \
  --command-name "sleep 0.02" "sleep 0.02"

jq -r '
  (.results[0].mean * 1000) as $cli | (.results[1].mean * 1000) as $sleep |
  "quillane-cli --simulate read-temp: \($cli | . * 100 | round / 100) ms mean",
  "sleep 0.02:                        \($sleep | . * 100 | round / 100) ms mean",
  "ratio: \($cli / $sleep | . * 1000 | round / 1000) (goal: at most 1.25)"' "$results"
jq -e '.results[0].mean <= 1.25 * .results[1].mean' "$results" >/dev/null
