#!/usr/bin/env bash
# The sound's figures, as rows of scripts/bench.sh's table: time from a key press to its sound,
# the mixer's CPU, and dropouts while riding with the view drawing at full rate. Runs torvelin on
# a virtual X server with a PulseAudio server of its own (one null sink, recorded from its monitor
# with parec), as the sound tests do, and drives it with xdotool.
#   scripts/bench_sound.sh [BUILD_DIR]    (default: the current folder)
# Prints only the rows; the program's standard error goes to BUILD_DIR/bench-sound.log, the
# recording to BUILD_DIR/bench-sound.raw (16-bit mono, 44100 Hz) and the key presses, in seconds
# of the recording, to BUILD_DIR/bench-sound.keys.
set -euo pipefail

build=$(cd "${1:-.}" && pwd)
[[ -x "$build/torvelin" ]] || { echo "no torvelin in $build" >&2; exit 1; }

# Run on a virtual X server of our own, whatever display there is.
if [[ -z "${TORVELIN_BENCH_XVFB:-}" ]]; then
  exec env TORVELIN_BENCH_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$build"
fi
export QT_QPA_PLATFORM=xcb

exec python3 - "$build" <<'PY'
import array, math, os, re, signal, statistics, subprocess, sys, tempfile, threading, time

build = sys.argv[1]
RATE = 44100
runtime = tempfile.mkdtemp(prefix="torvelin-bench-sound.")  # 0700, as libpulse wants it
os.makedirs(runtime + "/state")
with open(runtime + "/client.conf", "w") as f:
    f.write("autospawn = no\n")

# The private server: nothing but a null sink; its clients find it and nothing else.
env = dict(os.environ, XDG_RUNTIME_DIR=runtime, PULSE_COOKIE=runtime + "/cookie",
           PULSE_CLIENTCONFIG=runtime + "/client.conf", PULSE_STATE_PATH=runtime + "/state")
for k in ("PULSE_SERVER", "PULSE_SINK", "PULSE_SOURCE"):
    env.pop(k, None)
tools = {k: v for k, v in env.items() if k not in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}

children = []
def cleanup():
    for p in reversed(children):
        if p.poll() is None:
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
    subprocess.run(["rm", "-rf", runtime])

def run_bench():
    # High priority and a real-time sink thread, as a desktop's server gets them from rtkit: a
    # gap in the recording is then the program's, not the server's.
    server = subprocess.Popen(
        ["pulseaudio", "-n", "--daemonize=no", "--system=no", "--exit-idle-time=-1",
         "--disallow-exit", "--use-pid-file=no", "--realtime=yes", "--high-priority=yes",
         "--no-cpu-limit", "--disable-shm=yes", "--log-target=stderr",
         "-L", "module-null-sink sink_name=cap rate=%d channels=1" % RATE,
         "-L", "module-native-protocol-unix auth-anonymous=1 auth-cookie-enabled=0"],
        env=tools, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    children.append(server)
    for _ in range(100):
        if subprocess.run(["pactl", "info"], env=tools, capture_output=True).returncode == 0:
            break
        time.sleep(0.1)
    else:
        sys.exit("the private pulseaudio did not answer")
    subprocess.run(["pactl", "set-default-sink", "cap"], env=tools, check=True)

    # The recorder, and the recording's clock: the file never holds more than the time since
    # its first sample, so (now - what it holds) bounds that moment from above; the earliest
    # bound is the zero, a few ms late at most.
    raw = build + "/bench-sound.raw"
    out = open(raw, "wb")
    parec = subprocess.Popen(["parec", "--device=cap.monitor", "--format=s16le",
                              "--rate=%d" % RATE, "--channels=1", "--raw", "--latency-msec=10"],
                             env=tools, stdout=out)
    children.append(parec)
    clock = {"zero": None, "run": True}
    def watch():
        while clock["run"]:
            size = os.stat(raw).st_size
            if size > 0:
                z = time.monotonic() - size / 2 / RATE
                clock["zero"] = z if clock["zero"] is None else min(clock["zero"], z)
            time.sleep(0.003)
    watcher = threading.Thread(target=watch)
    watcher.start()
    while clock["zero"] is None:
        time.sleep(0.01)

    log = open(build + "/bench-sound.log", "w")
    started = time.monotonic()
    program = subprocess.Popen(["./torvelin", "--lang", "en", "--audio-stats"], cwd=build,
                               env=env, stdout=subprocess.DEVNULL, stderr=log)
    children.append(program)
    window = ""
    for _ in range(300):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(program.pid),
                                "--name", "^Torvelin_V130"], capture_output=True, text=True)
        window = found.stdout.split("\n")[0].strip()
        if window:
            break
        time.sleep(0.05)
    if not window:
        sys.exit("torvelin did not open its window")
    subprocess.run(["xdotool", "windowfocus", "--sync", window])
    time.sleep(2)  # the output device may open only after the window shows

    presses = []
    def key(*names):
        t = time.monotonic()
        subprocess.run(["xdotool", "key", "--delay", "25"] + list(names))
        presses.append((names[0], t))
        return t

    # Engine start, five times: 'i' starts it (brake applied), 'i' at a standstill stops it.
    key("v"); key("a")
    starts = []
    for _ in range(5):
        time.sleep(1.0)
        starts.append(key("i"))
        time.sleep(2.0)
        key("i")
    # The horn, five times, over the idling engine.
    time.sleep(1.0)
    key("i")
    time.sleep(2.0)
    horns = []
    for _ in range(5):
        horns.append(key("h"))
        time.sleep(2.0)
    # A ride at top speed through turns, as scripts/bench_program.sh rides: brake off, full
    # throttle, then half a second each of 4 left, 4 right, 4 right, 4 left. Measured from 6 s
    # after full throttle (top speed after about 5.5 s) for 20 s.
    key("z")
    ride = key("Up", "Up", "Up", "Up", "Up", "Up")
    phase = 0
    while time.monotonic() - ride < 27:
        key(*(["Left"] * 4 if phase % 4 in (0, 3) else ["Right"] * 4))
        phase += 1
        time.sleep(0.4)
    # The CPU of the program's sound thread over the whole run: mixing and handing the steps to
    # the server.
    hz = os.sysconf("SC_CLK_TCK")
    thread_cpu, lifetime = None, time.monotonic() - started
    for tid in os.listdir("/proc/%d/task" % program.pid):
        with open("/proc/%d/task/%s/comm" % (program.pid, tid)) as f:
            if not f.read().startswith("torvelin-sound"):
                continue
        with open("/proc/%d/task/%s/stat" % (program.pid, tid)) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        thread_cpu = (int(fields[11]) + int(fields[12])) / hz
    program.send_signal(signal.SIGTERM)
    program.wait(15)
    log.close()
    clock["run"] = False
    watcher.join()
    stopped = time.monotonic()
    parec.terminate()
    parec.wait(5)
    out.close()
    zero = clock["zero"]
    with open(build + "/bench-sound.keys", "w") as f:
        for name, t in presses:
            f.write("%s %.4f\n" % (name, t - zero))

    data = open(raw, "rb").read()
    x = array.array("h")
    x.frombytes(data[: len(data) // 2 * 2])
    # Running sums of the squares of the samples and of their differences from one sample to
    # the next (the highs, where the horn stands out from the engine).
    sums, dsums, prev = [0.0], [0.0], 0
    for v in x:
        sums.append(sums[-1] + (v / 32768.0) ** 2)
        dsums.append(dsums[-1] + ((v - prev) / 32768.0) ** 2)
        prev = v
    def at(t):  # sample index of a monotonic time
        return max(0, min(len(x), int(round((t - zero) * RATE))))
    def rms(i, n, s=sums):
        return math.sqrt(max(0.0, s[i + n] - s[i]) / n)
    def windows(a, b, n, hop, s=sums):
        return [rms(i, n, s) for i in range(a, b - n, hop)]
    W5, W20, MS = 220, 882, 44

    def onset(a, b, level, s=sums):  # first 1 ms step of the first 5 ms piece reaching `level`
        for i in range(a, b - W5, MS):
            if rms(i, W5, s) >= level:
                return i
        return None

    # Engine start: from silence to the first 5 ms at a tenth of the idling's median level.
    idle = statistics.median(windows(at(starts[0]) + RATE, at(starts[0]) + 2 * RATE, W20, MS))
    engine = []
    for t in starts:
        k = onset(at(t) - RATE // 20, at(t) + RATE, 0.1 * idle)
        if k is not None:
            engine.append((k - at(t)) / RATE * 1000)
    # Horn: in the highs, the first 5 ms past halfway from the loudest 5 ms of the second before
    # the press (the idling engine alone, whose firings reach the horn's level in 5 ms pieces of
    # the plain signal) to the level while the horn sounds.
    horn = []
    for t in horns:
        before = max(windows(at(t) - RATE, at(t) - RATE // 20, W5, MS, dsums))
        during = statistics.median(windows(at(t) + RATE * 3 // 10, at(t) + RATE * 8 // 10, W5, MS,
                                           dsums))
        if during < 1.2 * before:
            continue  # not heard above the engine
        k = onset(at(t) - RATE // 20, at(t) + RATE, (before + during) / 2, dsums)
        if k is not None:
            horn.append((k - at(t)) / RATE * 1000)
    # Dropouts in 20 s of the ride: 20 ms below a tenth of the ride's median level, and moments
    # of digital silence of 2 ms or more (a stream that ran dry plays exact zeros).
    a, b = at(ride + 6), at(ride + 26)
    levels = windows(a, b, W20, MS)
    floor = 0.1 * statistics.median(levels)
    quiet, run_start = [], None
    for j, r in enumerate(levels + [floor]):
        if r < floor and run_start is None:
            run_start = j
        elif r >= floor and run_start is not None:
            quiet.append((j - run_start) + 20)  # ms: pieces 1 ms apart, 20 ms long
            run_start = None
    silent, n = [], 0
    for v in x[a:b]:
        if abs(v) <= 1:
            n += 1
        else:
            if n >= 88:
                silent.append(n / RATE * 1000)
            n = 0

    stats = ""
    for line in open(build + "/bench-sound.log"):
        if line.startswith("audio-stats:"):
            stats = line.strip()
    def field(pattern):
        m = re.search(pattern, stats)
        return m.group(1) if m else "?"

    def spread(ms):
        if not ms:
            return "not heard"
        return "%.0f (%.0f-%.0f; %d of %d heard)" % (statistics.median(ms), min(ms), max(ms),
                                                   len(ms), 5)
    def row(name, value):
        print("| %-58s | %s |" % (name, value))
    row("key 'i' to engine sound, ms (median, range of 5)", spread(engine))
    row("key 'h' to horn sound over idling, ms (median, range of 5)", spread(horn))
    row("output buffer (--audio-stats)", "%s frames (%s ms)" % (field(r"buffer (\d+) frames"),
                                                               field(r"frames \(([\d.]+) ms\)")))
    row("mixing CPU over the run, % of one core (--audio-stats)",
        "%s (%s ms in %s writes, longest %s us)" % (
            field(r"([\d.]+)% of one core"), field(r"mixing ([\d.]+) ms"),
            field(r"writes (\d+)"), field(r"(\d+) us at most")))
    row("the sound thread over the run, % of one core (/proc)",
        "?" if thread_cpu is None else "%.2f (%.2f s of CPU in %.0f s)" % (
            100 * thread_cpu / lifetime, thread_cpu, lifetime))
    row("dropouts in 20 s riding through turns (recording)",
        "%d below -20 dB (%.0f ms), %d cut to silence (%.0f ms)" % (
            len(quiet), sum(quiet), len(silent), sum(silent)))
    row("late buffers over the run (--audio-stats)", field(r"late buffers (\d+)"))
    # Samples lost between the server and the file would shift every time above.
    if abs(len(x) / RATE - (stopped - zero)) > 0.25:
        print("bench_sound: the recording holds %.2f s of a %.2f s run; times are off"
              % (len(x) / RATE, stopped - zero), file=sys.stderr)

try:
    run_bench()
finally:
    cleanup()
PY
