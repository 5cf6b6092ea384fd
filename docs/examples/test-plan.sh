#!/usr/bin/env bash
# A firmware's test plan, as a CI job runs it: the firmware under test (here
# tiny_firmware.py) behind the simulated chip through quillane-cli, every
# operation checked; then the plan's one fault script on the built-in board,
# so the station's own handling of a board that misses its 2nd
# acknowledgement is checked too. Exit 0 when all holds.
#   [PYTHON=python3] docs/examples/test-plan.sh [QUILLANE_CLI]
set -euo pipefail
cli=${1:-quillane-cli}
here=$(cd "$(dirname "$0")" && pwd)
python=${PYTHON:-python3}
firmware="board=exec:$python $here/tiny_firmware.py"

expect() {  # expect WHAT EXPECTED ACTUAL
    if [[ $3 != "$2" ]]; then
        echo "FAIL $1: expected '$2', got '$3'" >&2
        exit 1
    fi
    echo "ok   $1"
}

# Each record's operation, ok and value, one line each.
values() { "$python" -c 'import json, sys
for line in sys.stdin: r = json.loads(line); print(r["operation"], r["ok"], r["value"])'; }

got=$("$cli" --simulate="$firmware" --format=json board-id read-a0 read-ad5 convert-a0 read-temp e0-high setup-ad | values)
expect "firmware answers every operation" "board-id True TINY01
read-a0 True 90
read-ad5 True 2.50
convert-a0 True 7
read-temp True 77.1° F
e0-high True 
setup-ad True " "$got"

# The fault script: no acknowledgement at the 2nd exchange only.
status=0
got=$("$cli" --simulate=ack=none@2 --format=json --repeat=3 read-a0 2>/dev/null | values) || status=$?
expect "fault script fails exactly the 2nd exchange" "read-a0 True 90
read-a0 False 
read-a0 True 90" "$got"
expect "a failed operation exits 1" 1 "$status"
