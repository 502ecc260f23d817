#!/usr/bin/env bash
# Makes the README's screenshots, docs/start-screen.png, docs/ride.png, docs/report.png,
# docs/history.png, docs/lessons.png, docs/lesson-hazard.png and docs/lesson-debrief.png: runs
# torvelin from the
# build folder on a virtual X server, drives it with xdotool and grabs its window.
#   scripts/screenshots.sh [BUILD_DIR]      (default: build/default)
# Needs xvfb, xdotool and imagemagick (installed by scripts/setup.sh).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/default}" && pwd)

# Run on a virtual X server of our own, whatever display there is.
if [[ -z "${TORVELIN_SCREENSHOT_XVFB:-}" ]]; then
  exec env TORVELIN_SCREENSHOT_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build"
fi
export QT_QPA_PLATFORM=xcb

program=
window=
cleanup() { [[ -n "$program" ]] && kill "$program" 2>/dev/null || true; }
trap cleanup EXIT

# Starts torvelin with the given options; sets $program and $window.
start() {
  (cd "$build" && exec ./torvelin "$@" >/dev/null 2>&1) &
  program=$!
  for _ in $(seq 100); do
    if window=$(xdotool search --onlyvisible --name '^Torvelin_V130' 2>/dev/null | head -n 1) &&
       [[ -n "$window" ]]; then
      xdotool windowfocus --sync "$window"
      # The pointer off the window: resting on an instrument it would bring up its tooltip.
      xdotool mousemove 1279 1023
      return
    fi
    sleep 0.1
  done
  echo "torvelin did not open its window" >&2
  exit 1
}

stop() {
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  program=
}

keys() { xdotool key --delay 60 "$@"; }

mkdir -p "$root/docs"

# The start screen, as shipped (Japanese). The scene paints its textures while it shows.
start
sleep 6
import -window "$window" "$root/docs/start-screen.png"
stop

# A ride in English: brake, engine on, brake off, three throttle steps, then into a right bend:
# the scooter leans right and the street swings to the left.
start --lang en
sleep 6
keys a i z Up Up Up
sleep 4
keys Right Right
sleep 0.8
import -window "$window" "$root/docs/ride.png"
stop

# The ride report and the history, in English, from drives recorded into a data folder of their
# own. A calm first drive; then one too fast, with a turn to the right without the signal and the
# left signal left on; then a short one. Each drive's end shows its report; Enter closes it.
data=$(mktemp -d)
start --lang en --data-dir "$data"
sleep 5
keys a i z Up Up
sleep 5
keys Down Down a a a
sleep 4
keys i
sleep 1
keys Return
keys a i z Up Up Up Up Up Up
sleep 9
keys Down Down Down
sleep 2
keys Right Right Right Right Right Right
sleep 2.5
keys Left Left Left Left Left Left s
sleep 6
keys Down Down Down a a a
sleep 7
keys i
sleep 1
keys Return
keys a i z Up Up Up
sleep 5
keys Down Down Down a a a
sleep 5
keys i
sleep 1
keys Return
# The second drive's report again, from the history, with its second finding chosen.
keys F4
sleep 1
import -window "$window" "$root/docs/history.png"
keys Down Return Down
sleep 1
import -window "$window" "$root/docs/report.png"
stop
rm -rf "$data"

# A lesson: the list (F6, the crossing car last in the course), then the crossing car ridden into
# at 30 km/h without slowing. The hazard is shown from the ride file, paused 0.3 s before the car
# is met; the debrief is the report's hazard row, chosen.
data=$(mktemp -d)
start --lang en --data-dir "$data"
sleep 5
keys F6 Down Down Down
sleep 1
import -window "$window" "$root/docs/lessons.png"
keys Return a i z Up Up Up
sleep 22
keys Down
sleep 1
import -window "$window" "$root/docs/lesson-debrief.png"
stop
ride=$(ls "$data"/rides/*.ride | head -n 1)
met=$(grep -o '"ticks":[0-9]*' "$data"/rides/*.report.json | head -n 1 | cut -d: -f2)
met=$(( met - 3 ))
start --replay "$ride" --replay-from "1:$(( met / 10 )).$(( met % 10 ))"
keys space
sleep 2
import -window "$window" "$root/docs/lesson-hazard.png"
stop
rm -rf "$data"

echo "Wrote docs/start-screen.png, docs/ride.png, docs/report.png, docs/history.png, docs/lessons.png,"
echo "docs/lesson-hazard.png and docs/lesson-debrief.png"
