#!/usr/bin/env bash
# Takes docs/panel.png: `quillane --simulate` on a virtual X display under a
# plain window manager, with a few read-out buttons pressed from the keyboard
# (Tab order is the panel's template order, so no pixel positions are needed).
# Then docs/trend.png: the panel with its Trend window, started with a log of
# the minute before (the board warming up, one reading failed).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${QUILLANE_IN_XVFB:-}" != 1 ]; then
  export QUILLANE_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 2000x640x24" "$0" "$@"
fi

out=${1:-docs/panel.png}
trend_out=${2:-docs/trend.png}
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
kill %2
wait %2 2>/dev/null || true

# A minute of Read Temp and Read A/D Ch5 rows, one a second, as --log writes them.
python3 - "$work/log.csv" <<'PY'
import datetime, math, sys
now = datetime.datetime.now(datetime.timezone.utc)
with open(sys.argv[1], "w", newline="") as log:
    log.write("time,device,operation,ok,value,reply,messages,ms\r\n")
    for second in range(60, 0, -1):
        at = (now - datetime.timedelta(seconds=second)).strftime("%Y-%m-%dT%H:%M:%S.000Z")
        warmth = 1 - math.exp(-(60 - second) / 15)
        if second == 35:
            log.write(f"{at},SIM0001:B,read-temp,false,,,Timeout occurred | "
                      "Torvane module not responding to commands.(1284),220.400\r\n")
        else:
            log.write(f"{at},SIM0001:B,read-temp,true,{71.5 + 5.6 * warmth:.1f}\u00b0 F,,,20.100\r\n")
        log.write(f"{at},SIM0001:B,read-ad5,true,{2.38 + 0.12 * warmth + 0.01 * (second % 3):.2f},,,20.100\r\n")
PY
build/release/panel/quillane --simulate --trend --log="$work/log.csv" 2>/dev/null &
xdotool search --sync --onlyvisible --name '^Trend: ' >/dev/null
sleep 5
# Both windows and nothing else: the root window trimmed of its bare background.
import -window root "$work/root.png"
convert "$work/root.png" -trim +repage "$trend_out"
echo "wrote $trend_out"
