#!/usr/bin/env bash
# A long ride with random keys and the sound on, for the program's memory over time: prints its
# resident memory (RSS) and its peak (VmHWM) at the start and every few minutes. A benchmark, not
# a test: it asserts nothing.
#   scripts/soak.sh [BUILD_DIR]    (default: build/default)
#   SOAK_MINUTES=40 SOAK_EVERY=5   how long to ride, and how often to print (minutes)
#   SOAK_SEED=1                    the random keys' seed
# Runs torvelin on a virtual X server of its own and, when no sound server answers, on a
# PulseAudio server of its own whose only sink is a null sink.
set -euo pipefail

build=$(cd "${1:-build/default}" && pwd)
[[ -x "$build/torvelin" ]] || { echo "no torvelin in $build" >&2; exit 1; }
minutes=${SOAK_MINUTES:-40}
every=${SOAK_EVERY:-5}
RANDOM=${SOAK_SEED:-1}

if [[ -z "${TORVELIN_SOAK_XVFB:-}" ]]; then
  exec env TORVELIN_SOAK_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$build"
fi
export QT_QPA_PLATFORM=xcb
scratch=$(mktemp -d)
# The program as it ships, recording into a folder of its own.
export XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data

pulse=
program=
cleanup() {
  [[ -n "$program" ]] && kill "$program" 2>/dev/null || true
  [[ -n "$pulse" ]] && kill "$pulse" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

if ! pactl info >/dev/null 2>&1; then
  export PULSE_RUNTIME_PATH=$scratch/pulse PULSE_SERVER=unix:$scratch/pulse/native
  mkdir -p "$PULSE_RUNTIME_PATH"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
    -L "module-native-protocol-unix socket=$scratch/pulse/native" \
    -L "module-null-sink sink_name=torvelin_soak" >"$scratch/pulse.log" 2>&1 &
  pulse=$!
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
fi

cd "$build"
./torvelin --lang en --audio-stats >/dev/null 2>"$scratch/err.log" &
program=$!
window=
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --pid "$program" --name '^Torvelin_V130' 2>/dev/null |
           head -n 1) && [[ -n "$window" ]] && break
  sleep 0.05
done
[[ -n "$window" ]] || { echo "torvelin did not open its window" >&2; exit 1; }
xdotool windowfocus --sync "$window"

rss() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$program/status"; }
peak() { awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$program/status"; }
say() { printf '%5s min  RSS %7s MB  peak %7s MB  keys %6d\n' "$1" "$(rss)" "$(peak)" "$sent"; }

# Riding keys most of the time; now and then a camera, the lamps, the horn, the report and its
# keys, an engine stop or a ride again. Never q (its box waits for an answer).
keys=(Up Up Up Up Down Left Left Right Right z a c 1 2 s x h l t F3 Return Escape i r)
sent=0
xdotool key --delay 50 v a i z Up Up Up Up Up Up
start=$(date +%s)
next=0
while :; do
  elapsed=$(($(date +%s) - start))
  if ((elapsed >= next * 60)); then
    say "$next"
    ((next >= minutes)) && break
    next=$((next + every))
    ((next > minutes)) && next=$minutes
  fi
  kill -0 "$program" 2>/dev/null || { echo "torvelin ended by itself:" >&2; cat "$scratch/err.log" >&2; exit 1; }
  key=${keys[RANDOM % ${#keys[@]}]}
  # After an engine stop or a ride again, the engine is started and the throttle opened again.
  case $key in
    i | r) xdotool key --delay 50 "$key" a i z Up Up Up ;;
    *) xdotool key "$key" ;;
  esac
  sent=$((sent + 1))
  sleep 0.$((RANDOM % 4 + 1))
done
kill -TERM "$program"
wait "$program" || true
program=
tail -n 3 "$scratch/err.log"
