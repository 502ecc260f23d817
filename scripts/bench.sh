#!/usr/bin/env bash
# Benchmarks: prints one table with the machine it ran on. Not part of the test command.
#   scripts/bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# Runs one step with its output kept aside in $step_log; a step that fails stops the run with its
# own output.
steps=0
step() {
  local name=$1
  shift
  steps=$((steps + 1))
  step_log="$logs/step-$steps.log"
  local log=$step_log rc=0
  "$@" >"$log" 2>&1 || rc=$?
  if ((rc != 0)); then
    echo "bench.sh: $name failed (exit $rc); its output:" >&2
    tail -n 60 "$log" >&2
    exit "$rc"
  fi
}

step "setup (scripts/setup.sh)" bash scripts/setup.sh
step "configure (cmake --preset default)" cmake --preset default -DTORVELIN_BUILD_BENCHMARKS=ON
step "build (cmake --build --preset default)" cmake --build --preset default
B=build/default
cd "$B"

rows=()
row() { rows+=("$(printf '| %-58s | %s | | |' "$1" "$2")"); }

# 1. The tick on the headless form.
step "tick benchmark (./tick_benchmark)" \
  ./tick_benchmark --benchmark_min_time=2 --benchmark_out="$logs/tick.json" --benchmark_out_format=json
figure() {
  python3 -c 'import json,sys
b = {x["name"]: x for x in json.load(open(sys.argv[3]))["benchmarks"]}[sys.argv[1]]
print("%.0f" % (b[sys.argv[2]] * (1e9 if sys.argv[2] == "ns_per_tick" else 1)))' "$1" "$2" "$logs/tick.json"
}
row "tick at top speed through turns (ns per Timer1Timer)" \
    "$(figure BM_TickAtTopSpeedThroughTurns cpu_time)"
row "first 15 s from the engine start, no lesson (ns per tick)" \
    "$(figure BM_RideFromTheStart/0 ns_per_tick)"
row "first 15 s of the crossing-car lesson (ns per tick, engine too)" \
    "$(figure BM_RideFromTheStart/1 ns_per_tick)"

# 2. A simulated hour of riding (36,000 ticks) through the trace tool.
script=$(mktemp)
{ echo "key v"; echo "key a"; echo "key i"; for i in 1 2 3 4 5 6; do echo "key up"; done
  for i in $(seq 1 900); do echo "tick 10"; echo "set giHandle 31"; echo "tick 10"; echo "set giHandle 39"; echo "tick 10"; echo "set giHandle 35"; echo "tick 10"; done
  echo "dump"; } > "$script"
step "simulated hour (torvelin-trace)" \
  /usr/bin/time -f '%e %M' -o "$logs/hour.time" ./torvelin-trace < "$script"
read -r secs kb < "$logs/hour.time"
row "simulated hour, 36,000 ticks via torvelin-trace (wall s)" "$secs"
row "simulated hour via torvelin-trace (peak RSS MB)" "$((kb / 1024))"
rm -f "$script"

# 3.-5. The program itself, where the program's frame statistics exist.
# (Read from a file: a process substitution's failure would not stop the script.)
if [ -x ./torvelin ] && [ -f ../../scripts/bench_program.sh ]; then
  step "the program's benchmark (scripts/bench_program.sh)" bash ../../scripts/bench_program.sh
  while IFS= read -r line; do rows+=("$line"); done < <(grep '^|' "$step_log")
fi

echo
echo "Machine: $(uname -srm), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs),"
echo "         $(free -g | awk '/Mem:/ {print $2}') GiB memory, $(date -u +%Y-%m-%d)"
echo
printf '| %-58s | %s | %s | %s |\n' "measure" "program" "floor" "against the floor"
printf '|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..60})" "-------" "-----" "------"
printf '%s\n' "${rows[@]}"
