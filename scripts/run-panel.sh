#!/usr/bin/env bash
# Builds quillane and starts it on the simulated board. Arguments, if any, go
# to quillane instead of --simulate: scripts/run-panel.sh --simulate=ack=none
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/release >/dev/null
cmake --build build/release --target quillane -j "$(nproc)"
[ $# -gt 0 ] || set -- --simulate
exec build/release/panel/quillane "$@"
