#!/usr/bin/env bash
# The program's own figures, as rows of scripts/bench.sh's table: frame rate and frame times while
# riding, time to the first frame, peak memory, and CPU use while idling on the start screen.
# Runs torvelin on a virtual X server (software OpenGL) and drives it with xdotool.
#   scripts/bench_program.sh [BUILD_DIR]    (default: the current folder, where bench.sh runs it)
# Prints only the rows; the program's own report goes to BUILD_DIR/bench-program-*.log.
set -euo pipefail

build=$(cd "${1:-.}" && pwd)
[[ -x "$build/torvelin" ]] || { echo "no torvelin in $build" >&2; exit 1; }

# Run on a virtual X server of our own, whatever display there is.
if [[ -z "${TORVELIN_BENCH_XVFB:-}" ]]; then
  screen=1280x1024x24
  # A window twice its size (1600 x 1200) needs a larger screen.
  if [[ -n "${TORVELIN_BENCH_SCALE:-}" ]]; then screen=1920x1280x24; fi
  exec env TORVELIN_BENCH_XVFB=1 xvfb-run -a -s "-screen 0 $screen" bash "$0" "$build"
fi
export QT_QPA_PLATFORM=xcb
# The program as it ships, whatever the settings of the user running this: none kept.
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
# TORVELIN_BENCH_SCALE=2 measures the window at twice its size (Qt's scale factor).
if [[ -n "${TORVELIN_BENCH_SCALE:-}" ]]; then export QT_SCALE_FACTOR="$TORVELIN_BENCH_SCALE"; fi
cd "$build"

row() { printf '| %-58s | %s |\n' "$1" "$2"; }
now() { date +%s.%N; }
hz=$(getconf CLK_TCK)

program=
cleanup() { [[ -n "$program" ]] && kill "$program" 2>/dev/null || true; }
trap 'cleanup; rm -rf "$XDG_CONFIG_HOME"' EXIT

# Starts torvelin with the given options, its standard error to $log; sets $program, $window.
start() {
  ./torvelin "$@" >/dev/null 2>"$log" &
  program=$!
  for _ in $(seq 200); do
    if window=$(xdotool search --onlyvisible --pid "$program" --name '^Torvelin_V130' 2>/dev/null |
                head -n 1) && [[ -n "$window" ]]; then
      xdotool windowfocus --sync "$window"
      return
    fi
    sleep 0.05
  done
  echo "torvelin did not open its window" >&2
  exit 1
}

# Ends it as a user's kill does: it quits and prints its frame statistics on the way out.
stop() {
  kill -TERM "$program"
  wait "$program" || true
  program=
}

# CPU seconds (user + system) the program has used so far.
cpu() { awk -v hz="$hz" '{ sub(/^.*\) /, ""); print ($12 + $13) / hz }' "/proc/$program/stat"; }
peak_mb() { awk '/^VmHWM:/ { printf "%.0f", $2 / 1024 }' "/proc/$program/status"; }
stat_of() { awk -v k="$1" '$1 == "frame-stats:" && $2 == k { print $3 }' "$log"; }
keys() { xdotool key --delay 25 "$@"; }

# ---- start-up and idling on the start screen ---------------------------------------------------
# The first start reads everything from disk; the median of three is the figure.
firsts=()
for i in 1 2 3; do
  log="$build/bench-program-start-$i.log"
  start --frame-stats
  if [[ $i == 3 ]]; then
    # Idle: the start screen, once the models have painted their textures (a few seconds).
    sleep 5
    c0=$(cpu); t0=$(now)
    sleep 10
    c1=$(cpu); t1=$(now)
    idle=$(echo "$c0 $c1 $t0 $t1" | awk '{ printf "%.1f", 100 * ($2 - $1) / ($4 - $3) }')
  else
    sleep 2
  fi
  stop
  firsts+=("$(stat_of first-frame-seconds)")
done
first=$(printf '%s\n' "${firsts[@]}" | sort -n | sed -n 2p)

# ---- a ride at top speed through turns, sound on -----------------------------------------------
# Engine on ('a' brake, 'i'), full throttle; top speed comes after about 5.5 s. Then weave as the
# tick benchmark does: half a second each of 4 left, straight, 4 right, straight. The statistics
# cover 20 s, from 6 s to 26 s after the engine start.
log="$build/bench-program-ride.log"
frames="$build/bench-program-frames.log"
start --frame-stats=6:26 --frame-log="$frames"
sleep 3
keys v a i Up Up Up Up Up Up
ride_start=$(now)
phase=0
while awk -v s="$ride_start" -v n="$(now)" 'BEGIN { exit !(n - s < 27) }'; do
  case $((phase % 4)) in
    0) keys Left Left Left Left ;;
    1) keys Right Right Right Right ;;
    2) keys Right Right Right Right ;;
    3) keys Left Left Left Left ;;
  esac
  phase=$((phase + 1))
  sleep 0.4
done
peak=$(peak_mb)
stop

# How even the motion is: the building the frame log follows moves at the ride's speed whichever
# way the scooter heads, so its speed from frame to frame over 2 s of the ride (from 10 s on)
# should hardly vary; drawn only at the ticks, most frames would show it standing and a few
# jumping 1.8. A wrap is one step of tens of units, never a run of steps in between.
motion=$(python3 - "$frames" <<'PY'
import math, sys
ticks, frames = [], []
for line in open(sys.argv[1]):
    f = line.split()
    if f[0] == "tick": ticks.append(float(f[1]))
    elif f[0] == "frame": frames.append((float(f[1]), float(f[2]), float(f[3])))
start = ticks[0] + 10
part = [f for f in frames if start <= f[0] < start + 2]
speeds, still, wraps, sweeps = [], 0, 0, 0
for (t0, x0, z0), (t1, x1, z1) in zip(part, part[1:]):
    step = math.hypot(x1 - x0, z1 - z0)
    if step > 10: wraps += 1; continue
    if step > 4: sweeps += 1; continue
    if step == 0: still += 1
    speeds.append(step / (t1 - t0) / 10)  # units per tick
speeds.sort()
q = lambda p: speeds[min(len(speeds) - 1, int(p * len(speeds)))]
print("%d frames: %.2f / %.2f / %.2f units a tick (p5 / median / p95), %d standing, %d wraps, %d sweeps"
      % (len(part), q(0.05), q(0.5), q(0.95), still, wraps, sweeps))
PY
)

# ---- a lesson against the town at the same speed ------------------------------------------------
# The crossing car's lesson and a plain ride, each straight at 30 km/h: frame times from 1 s to
# 15 s after the engine start (the lesson's car is met at about 17 s).
lesson_data=$(mktemp -d)
ride_log=$log
log="$build/bench-program-town.log"
start --frame-stats=1:15 --data-dir "$lesson_data"
sleep 3
keys a i z Up Up Up
sleep 16
stop
town="$(stat_of frame-ms-median) / $(stat_of frame-ms-p95) / $(stat_of frame-ms-p99)"
log="$build/bench-program-lesson.log"
start --frame-stats=1:15 --data-dir "$lesson_data"
sleep 3
# F6 lists the lessons by id: child-behind-parked-car, crossing-car, ...
keys F6 Down Return a i z Up Up Up
sleep 16
stop
lesson="$(stat_of frame-ms-median) / $(stat_of frame-ms-p95) / $(stat_of frame-ms-p99)"
rm -rf "$lesson_data"
log=$ride_log

row "program riding at top speed through turns, fps (median)" "$(stat_of fps-median)"
row "frame time while riding, median / p95 / p99 (ms)" \
    "$(stat_of frame-ms-median) / $(stat_of frame-ms-p95) / $(stat_of frame-ms-p99)"
row "frames in the 20 s of riding measured" "$(stat_of frames) in $(stat_of riding-seconds) s"
row "frame time riding the town at 30 km/h, median / p95 / p99 (ms)" "$town"
row "frame time riding a lesson at 30 km/h, median / p95 / p99 (ms)" "$lesson"
row "time from process start to first frame (s, median of 3)" "$first"
row "peak resident memory, start-up and ride (MB)" "$peak"
row "CPU idling on the start screen for 10 s (% of one core)" "$idle"
row "street speed frame to frame, 2 s of the ride (top: 1.80)" "$motion"
