#!/usr/bin/env bash
# The program's own figures, as rows of scripts/bench.sh's table: frame rate and frame times while
# riding, time to the first frame, peak memory, and CPU use and wake-ups while idling on the start
# screen, each beside the floor's: the least a Qt Quick 3D window of the same size draws
# (torvelin-floor, bench/floor), measured the same way in the same run, the two taking turns so
# that both meet the machine in the same state. Runs both on a virtual X server (software OpenGL)
# and drives them with xdotool.
#   scripts/bench_program.sh [BUILD_DIR]    (default: the current folder, where bench.sh runs it)
# Prints only the rows (measure | program | floor | program against the floor); the programs' own
# reports go to BUILD_DIR/bench-program-*.log and bench-floor-*.log. TORVELIN_BENCH_ROUNDS rides
# of each (default 2); their medians are the figures.
set -euo pipefail

build=$(cd "${1:-.}" && pwd)
[[ -x "$build/torvelin" ]] || { echo "no torvelin in $build" >&2; exit 1; }
[[ -x "$build/torvelin-floor" ]] ||
  { echo "no torvelin-floor in $build (configure with -DTORVELIN_BUILD_BENCHMARKS=ON)" >&2; exit 1; }
rounds=${TORVELIN_BENCH_ROUNDS:-2}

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
# A row of the program beside the floor: measure, program, floor, and how they compare: "ratio"
# (program / floor), "plus" (program - floor) or "none".
vs() {
  local cmp
  case $4 in
    ratio) cmp=$(awk -v a="$2" -v b="$3" 'BEGIN { if (b > 0) printf "%.2f x", a / b; else print "-" }') ;;
    plus) cmp=$(awk -v a="$2" -v b="$3" 'BEGIN { printf "%+.3g", a - b }') ;;
    *) cmp="" ;;
  esac
  printf '| %-58s | %s | %s | %s |\n' "$1" "$2" "$3" "$cmp"
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now() { date +%s.%N; }
hz=$(getconf CLK_TCK)

program=
cleanup() { [[ -n "$program" ]] && kill "$program" 2>/dev/null || true; }
trap 'cleanup; rm -rf "$XDG_CONFIG_HOME"' EXIT

# Starts torvelin (or, with $floor set, torvelin-floor) with the given options, its standard error
# to $log; sets $program, $window.
floor=
start() {
  local name='^Torvelin_V130'
  if [[ -n "$floor" ]]; then
    ./torvelin-floor "$@" >/dev/null 2>"$log" &
    name='^Torvelin floor$'
  else
    ./torvelin "$@" >/dev/null 2>"$log" &
  fi
  program=$!
  for _ in $(seq 200); do
    if window=$(xdotool search --onlyvisible --pid "$program" --name "$name" 2>/dev/null |
                head -n 1) && [[ -n "$window" ]]; then
      xdotool windowfocus --sync "$window"
      return
    fi
    sleep 0.05
  done
  echo "${floor:+the floor: }torvelin${floor:+-floor} did not open its window" >&2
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
# Wake-ups (context switches) a second of the process's busiest thread, and of all its threads,
# over the given seconds: "busiest total".
wakeups() {
  local secs=$1 a b
  a=$(for t in /proc/"$program"/task/*; do echo "$(basename "$t") $(awk '/ctxt_switches/ { n += $2 } END { print n }' "$t/status")"; done | sort)
  sleep "$secs"
  b=$(for t in /proc/"$program"/task/*; do echo "$(basename "$t") $(awk '/ctxt_switches/ { n += $2 } END { print n }' "$t/status")"; done | sort)
  join <(echo "$a") <(echo "$b") |
    awk -v s="$secs" '{ d = $3 - $2; t += d; if (d > m) m = d } END { printf "%.1f %.1f", m / s, t / s }'
}

# ---- start-up and idling on the start screen, the program and the floor in turn -----------------
# The first start reads everything from disk; the median of three is the figure.
firsts=() floor_firsts=()
for i in 1 2 3; do
  for floor in "" 1; do
    who=program; [[ -z "$floor" ]] || who=floor
    log="$build/bench-$who-start-$i.log"
    start --frame-stats
    if [[ $i == 3 ]]; then
      # Idle: the start screen (the floor standing still), once the models have painted their
      # textures (a few seconds): CPU over 10 s, then wake-ups over 10 s.
      sleep 5
      c0=$(cpu); t0=$(now)
      sleep 10
      c1=$(cpu); t1=$(now)
      cpu_share=$(echo "$c0 $c1 $t0 $t1" | awk '{ printf "%.1f", 100 * ($2 - $1) / ($4 - $3) }')
      woke=$(wakeups 10)
      if [[ -n "$floor" ]]; then floor_idle=$cpu_share floor_woke=$woke; else idle=$cpu_share woke_idle=$woke; fi
    else
      sleep 2
    fi
    stop
    if [[ -n "$floor" ]]; then floor_firsts+=("$(stat_of first-frame-seconds)")
    else firsts+=("$(stat_of first-frame-seconds)"); fi
  done
done
floor=
first=$(median "${firsts[@]}")
floor_first=$(median "${floor_firsts[@]}")

# ---- a ride at top speed through turns, sound on -----------------------------------------------
# Engine on ('a' brake, 'i'), full throttle; top speed comes after about 5.5 s. Then weave as the
# tick benchmark does: half a second each of 4 left, straight, 4 right, straight. The statistics
# cover 20 s, from 6 s to 26 s after the engine start.
# The floor rides the same way: the first key sets its model turning, the others reach nothing.
ride() {
start --frame-stats=6:26 "$@"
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
}
declare -A got
for r in $(seq "$rounds"); do
  for floor in "" 1; do
    who=program; [[ -z "$floor" ]] || who=floor
    log="$build/bench-$who-ride-$r.log"
    if [[ -n "$floor" ]]; then ride; else
      frames="$build/bench-program-frames.log"
      ride --frame-log="$frames"
      ride_log=$log
    fi
    for k in fps-median frame-ms-median frame-ms-p95 frame-ms-p99 frames riding-seconds; do
      got[$who,$k]+=" $(stat_of $k)"
    done
    got[$who,peak]+=" $peak"
  done
done
floor=
log=$ride_log
fig() { median ${got[$1,$2]}; }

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

# ---- the explanation replay of a lesson -------------------------------------------------------
# The child's lesson ridden into the child, watched again from 1 s before the child can be seen,
# at 1x: frame times from 1 s to 5 s after the window shows, in the rider's view and from above,
# each with the attentive rider (as it opens) and without it (g), the four taking turns.
replay_ride="$build/bench-lesson.ride"
printf '%s\n' "# torvelin-trace ride" "# version: 1.3.0" "# date: 2026-01-01T00:00:00Z" \
  "# language: en" "# mission: test " "lesson child-behind-parked-car" "key a" "key i" "key z" \
  "key up 3" "tick 200" >"$replay_ride"
declare -A replay_ms
for r in $(seq "$rounds"); do
  for view in rider above; do
    for ghost in with without; do
      log="$build/bench-program-replay-$view-$ghost-$r.log"
      start --replay "$replay_ride" --replay-from 1:5.5 --replay-view "$view" --frame-stats=1:5
      if [[ $ghost == without ]]; then keys g; fi
      sleep 6
      stop
      replay_ms[$view,$ghost]+=" $(stat_of frame-ms-median)"
    done
  done
done
rm -f "$replay_ride"
rms() { median ${replay_ms[$1,$2]}; }
log=$ride_log

vs "riding at top speed through turns, fps (median of $rounds)" \
   "$(fig program fps-median)" "$(fig floor fps-median)" ratio
vs "frame time while riding, median (ms)" "$(fig program frame-ms-median)" "$(fig floor frame-ms-median)" ratio
vs "frame time while riding, p95 (ms)" "$(fig program frame-ms-p95)" "$(fig floor frame-ms-p95)" ratio
vs "frame time while riding, p99 (ms)" "$(fig program frame-ms-p99)" "$(fig floor frame-ms-p99)" ratio
vs "frames in the 20 s of riding measured" "$(fig program frames)" "$(fig floor frames)" ratio
vs "time from process start to first frame (s, median of 3)" "$first" "$floor_first" plus
vs "peak resident memory, start-up and ride (MB)" "$(fig program peak)" "$(fig floor peak)" plus
vs "CPU idling on the start screen for 10 s (% of one core)" "$idle" "$floor_idle" none
vs "wake-ups a second idling, busiest thread / all threads" \
   "${woke_idle/ / \/ }" "${floor_woke/ / \/ }" none
vs "frame time riding the town at 30 km/h, median / p95 / p99 (ms)" "$town" "" none
vs "frame time riding a lesson at 30 km/h, median / p95 / p99 (ms)" "$lesson" "" none
vs "street speed frame to frame, 2 s of the ride (top: 1.80)" "$motion" "" none
vs "replay of a lesson, rider's view: frame time median with / without the attentive rider (ms)" \
   "$(rms rider with)" "$(rms rider without)" ratio
vs "replay of a lesson from above (marks): frame time median with / without the attentive rider (ms)" \
   "$(rms above with)" "$(rms above without)" ratio
vs "replay of a lesson from above with its marks and the attentive rider / the rider's view without them (ms)" \
   "$(rms above with)" "$(rms rider without)" ratio
