#!/usr/bin/env bash
# Makes the README's screenshots, docs/start-screen.png and docs/ride.png: runs torvelin from the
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

echo "Wrote docs/start-screen.png and docs/ride.png"
