#!/usr/bin/env python3
"""What a process holds in memory, by kind: its resident set (Rss) from /proc/PID/smaps, summed by
what each mapping is. Run on the program and on the floor at the same moment of a ride, the
difference says what stands between the two.
    bench/rss_breakdown.py PID [PID ...]    (one column each, in MB)
"""
import re
import sys

KINDS = [
    ("LLVM (llvmpipe's shader compiler)", re.compile(r"libLLVM")),
    ("Mesa and GL/DRI", re.compile(r"(dri/|libGL|libEGL|libgallium|libglapi|libGLX|libgbm|libdrm|libvulkan|swrast|mesa)")),
    ("Qt Quick 3D and its runtime", re.compile(r"libQt6Quick3D")),
    ("Qt Quick, QML", re.compile(r"libQt6(Quick|Qml)")),
    ("Qt Widgets", re.compile(r"libQt6Widgets")),
    ("Qt Core, Gui, DBus, XCB and the rest of Qt", re.compile(r"libQt6|/qt6/plugins")),
    ("ICU", re.compile(r"libicu")),
    ("SDL", re.compile(r"libSDL")),
    ("PulseAudio's library", re.compile(r"libpulse")),
    ("fonts", re.compile(r"\.(ttf|otf|ttc|pfb|pcf)(\.gz)?$|fonts/")),
    ("the program itself", re.compile(r"/(torvelin|torvelin-floor)$")),
    ("other libraries", re.compile(r"\.so")),
    ("other files", re.compile(r"^/")),
    ("heap (malloc's main arena)", re.compile(r"^\[heap\]$")),
    ("stacks", re.compile(r"^\[stack")),
]


def breakdown(pid):
    sums = {}
    name = None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            head = line.split()
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                name = head[5] if len(head) > 5 else ""
                if name.startswith("/memfd:") or name.startswith("/dev/") or name.startswith("/SYSV"):
                    name = "[shared memory] " + name
            elif head[0] == "Rss:":
                kind = next((k for k, r in KINDS if r.search(name)), None)
                if kind is None:
                    kind = "shared memory (GPU buffers, X)" if name.startswith("[shared") else \
                        "anonymous (other arenas, the renderer's buffers, textures)"
                sums[kind] = sums.get(kind, 0) + int(head[1])
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(("VmRSS:", "VmHWM:")):
                sums[line.split(":")[0]] = int(line.split()[1])
    return sums


def main():
    columns = [breakdown(p) for p in sys.argv[1:]]
    order = [k for k, _ in KINDS] + ["shared memory (GPU buffers, X)",
                                     "anonymous (other arenas, the renderer's buffers, textures)",
                                     "VmRSS", "VmHWM"]
    for kind in order:
        values = [c.get(kind, 0) / 1024 for c in columns]
        if any(v >= 0.05 for v in values):
            print("| %-58s | %s |" % (kind, " | ".join("%.1f" % v for v in values)))


if __name__ == "__main__":
    main()
