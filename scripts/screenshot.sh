#!/usr/bin/env bash
# Takes docs/panel.png: `quillane --simulate` on a virtual X display under a
# plain window manager, with a few read-out buttons pressed from the keyboard
# (Tab order is the panel's template order, so no pixel positions are needed).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${QUILLANE_IN_XVFB:-}" != 1 ]; then
  export QUILLANE_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 640x400x24" "$0" "$@"
fi

out=${1:-docs/panel.png}
cmake -S . -B build/release >/dev/null
cmake --build build/release --target quillane -j "$(nproc)" >/dev/null

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
# Windows go where the program puts them (centred), with no placing by hand.
printf 'UsePPosition "on"\nRandomPlacement\nNoGrabServer\nTitleFont "-*-helvetica-bold-r-*-*-12-*-*-*-*-*-*-*"\n' \
  >"$work/twmrc"
twm -f "$work/twmrc" >"$work/twm.log" 2>&1 &
twm_pid=$!
sleep 0.5
# Without its fonts twm exits at once and the picture would lack its frame.
if ! kill -0 "$twm_pid" 2>/dev/null; then
  echo "screenshot: twm did not start: $(head -n 1 "$work/twm.log")" >&2
  exit 1
fi

build/release/panel/quillane --simulate 2>/dev/null &
window=$(xdotool search --sync --onlyvisible --name '^Velmora$' | head -n 1)
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
sleep 0.5

# From OK: Tab x3 Read A0, x2 Get Board ID, x3 Read A/D Ch5, x3 Convert A0,
# x1 Read Temp; Space presses the focused button.
for tabs in 3 2 3 3 1; do
  for _ in $(seq "$tabs"); do xdotool key --clearmodifiers Tab; done
  xdotool key --clearmodifiers space
  sleep 0.2
done
sleep 0.5

mkdir -p "$(dirname "$out")"
import -window "$window" -frame "$out"
echo "wrote $out"
