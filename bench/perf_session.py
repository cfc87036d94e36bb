#!/usr/bin/env python3
"""Every frame of a scripted session, cold, in fresh processes of the desktop runner (headless,
software renderer, 768 x 1136), each frame drawn and timed with the touches handled before it
(`strandix --frame-times`), one frame per 1/60 s of the clock as on a screen (`--real-time`: the
art the game decodes in the background meanwhile gets the time it would have on a phone):

  home -> packs -> a pack's levels -> a 14 x 14 level started -> a rope drawn -> another rope
  run over it and withdrawn -> run over it and lifted (cut) -> the board solved -> the
  level-completed dialog -> the next 14 x 14 level -> its board solved -> back to the packs.

The 14 x 14 pack ("Lattice", 20 levels of 14 ropes each) is added in front of the shipped
catalogue in a package folder made here; everything else is the built package.

Reports, as the median over the runs of each run's figure: every frame's median, p99 and
maximum (goal: every frame <= 8 ms), the first frame of each screen and of each level, the
level start cold in the process (the frame that sets the first 14 x 14 level up and draws it;
goal <= 8 ms), and the slowest frames with the script line they belong to.

With --memory N instead: one process starts N levels of the 14 x 14 pack from the level
selection (every fifth with a rope drawn, the 5th and every 25th after it solved through the level-completed dialog
and its next level), every frame drawn, and reports the peak resident memory over the first 10
level starts and over the last 10 (goal: within 10 MB).

Usage: bench/perf_session.py [BUILD_DIR] [RUNS] [--keep DIR] [--flat-out] [--memory N]
  (default build, 5 runs)
  --keep DIR   leave the package, the script and the frame files in DIR
  --flat-out   frames as fast as they go instead of one per 1/60 s (background work then lags)
  --memory N   the long session of N level starts (frames as fast as they go)"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

args = [a for i, a in enumerate(sys.argv[1:], 1)
        if not a.startswith("--") and sys.argv[i - 1] not in ("--keep", "--memory")]
build = args[0] if args else "build"
runs = int(args[1]) if len(args) > 1 else 5
keep = sys.argv[sys.argv.index("--keep") + 1] if "--keep" in sys.argv else None
program = os.path.join(build, "hosts", "desktop", "strandix")
package = os.path.join(build, "package")
env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")
SIDE, LEVELS = 14, 20


def level_line(l):
    """Rows 2k and 2k+1 form a U (right along 2k, back along 2k+1) cut in two ropes at a point
    that moves with l: 14 ropes covering the board."""
    ropes = []
    for k in range(SIDE // 2):
        u = [x + 2 * k * SIDE for x in range(SIDE)] + [x + (2 * k + 1) * SIDE for x in reversed(range(SIDE))]
        cut = 2 + (l * 7 + k * 5) % (len(u) - 3)
        ropes += [u[:cut], u[cut:]]
    return ";".join([f"{SIDE},0,0,0,0"] + [",".join(map(str, r)) for r in ropes])


def make_package(root):
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(os.path.join(root, "worlds"))
    for name in os.listdir(package):
        if name not in ("worlds", "worlds.xml"):
            os.symlink(os.path.abspath(os.path.join(package, name)), os.path.join(root, name))
    for name in os.listdir(os.path.join(package, "worlds")):
        os.symlink(os.path.abspath(os.path.join(package, "worlds", name)), os.path.join(root, "worlds", name))
    with open(os.path.join(root, "worlds", "lattice.wld"), "w") as f:
        f.writelines(level_line(l) + "\n" for l in range(LEVELS))
    with open(os.path.join(package, "worlds.xml")) as f:
        catalogue = f.read()
    world = f"""<worlds>
  <world>
    <slug>lattice</slug>
    <name>Lattice</name>
    <desc>14x14 boards of fourteen ropes</desc>
    <levels><total>{LEVELS}</total><mode>open</mode><rowxcol>4,5</rowxcol><meta>0,{SIDE},{SIDE}</meta></levels>
    <labels>
      <lbl_title><text>Lattice</text></lbl_title>
      <lbl_desc><text>14x14 boards of fourteen ropes</text></lbl_desc>
      <lbl_progress><text>0/{LEVELS}</text></lbl_progress>
    </labels>
  </world>"""
    with open(os.path.join(root, "worlds.xml"), "w") as f:
        f.write(catalogue.replace("<worlds>", world, 1))


# Level 1 (line 0): rope 1 runs (2,0) .. (13,0), (13,1) .. back to (0,1); rope 2 starts at (0,2).
SCRIPT = """wait 0.5
expect-screen home
press btn_play
wait 0.3
expect-screen menu_world
tap-text Lattice
wait 0.3
expect-screen menu_level
tap-text 1
wait 0.5
expect-screen play
solve 1
dragcells 0 2 1 2 1 1 2 1 2 2 3 2
wait 0.2
dragcells 0 2 1 2 1 1 1 2
wait 0.2
solve
wait 0.5
expect-visible dialog
press dialog/btn_next
wait 0.5
expect-screen play
solve
wait 0.5
press dialog/btn_close
wait 0.3
press btn_back
wait 0.3
press btn_back
wait 0.3
expect-screen menu_world
"""
PHASES = {1: "home", 3: "press play", 6: "tap pack", 9: "tap level 1", 12: "solve rope 1",
          13: "cross, lift (cut)", 15: "cross, withdraw", 17: "solve", 18: "victory, dialog",
          20: "press next", 21: "level 2", 23: "solve level 2", 24: "dialog", 25: "close",
          27: "back", 29: "back"}


def phase(line):
    best = 0
    for start in PHASES:
        if start <= line:
            best = max(best, start)
    return PHASES.get(best, "start")


def run_once(tmp, index, text=SCRIPT, paced=True):
    script = os.path.join(tmp, "session-%d.script" % index)
    with open(script, "w") as f:
        f.write(text)
    data = tempfile.mkdtemp(dir=tmp)
    times = os.path.join(tmp, f"frames-{index}.tsv")
    r = subprocess.run([program, "--headless", "--size", "768x1136", "--assets", os.path.join(tmp, "package"),
                        "--data", data, "--script", script, "--frame-times", times]
                       + (["--real-time"] if paced else []),
                       env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if r.returncode != 0:
        sys.exit("the session failed:\n" + r.stdout)
    frames = []
    with open(times) as f:
        next(f)
        for row in f:
            n, line, new_scene, inp, upd, draw, cpu, rss, clock = row.split()
            frames.append(dict(frame=int(n), line=int(line), new_scene=new_scene == "1",
                               total=(float(inp) + float(upd) + float(draw)) / 1000.0,
                               update=(float(inp) + float(upd)) / 1000.0, draw=float(draw) / 1000.0,
                               cpu=float(cpu) / 1000.0, rss=int(rss) / 1024.0))
    return frames


def p99(values):
    v = sorted(values)
    return v[min(len(v) - 1, int(round(0.99 * (len(v) - 1))))]


def memory_session(starts):
    """The script of `starts` level starts from the level selection of the 14 x 14 pack."""
    lines = ["wait 0.5", "press btn_play", "wait 0.3", "tap-text Lattice", "wait 0.3"]
    begins = []
    for k in range(starts):
        begins.append(len(lines) + 1)  # the script line of the start's tap
        # (Levels 1 to 19: the dialog of the last level has no next.)
        lines += ["tap-text %d" % (k % (LEVELS - 1) + 1), "wait 0.2", "expect-screen play"]
        if k % 25 == 4:
            # Solved through the level-completed dialog, which starts the next level.
            lines += ["solve", "wait 0.6", "expect-visible dialog", "press dialog/btn_next", "wait 0.3",
                      "expect-screen play"]
        elif k % 5 == 4:
            lines.append("solve 0")
        lines += ["press btn_back", "wait 0.2", "expect-screen menu_level"]
    return "\n".join(lines) + "\n", begins


def memory_report(frames, begins):
    def peak(first_line, last_line):
        return max(f["rss"] for f in frames if first_line <= f["line"] < last_line)
    n = len(begins)
    first = peak(begins[0], begins[min(10, n - 1)])
    last = peak(begins[max(0, n - 10)], 1 << 30)
    print("memory over %d level starts (one process, every frame drawn): resident set, MB" % n)
    print("  peak over the first 10 starts  %.1f" % first)
    print("  peak over the last 10 starts   %.1f  (%+.1f)" % (last, last - first))
    print("  peak of the whole session      %.1f" % max(f["rss"] for f in frames))
    for k in (10, 50, 100, 200, 300, 400, 500):
        if k <= n:
            print("  during start %3d               %.1f" % (k, peak(begins[k - 1], begins[k] if k < n else 1 << 30)))


with tempfile.TemporaryDirectory() as tmp:
    if keep:
        tmp = keep
        os.makedirs(tmp, exist_ok=True)
    make_package(os.path.join(tmp, "package"))
    if "--memory" in sys.argv:
        text, begins = memory_session(int(sys.argv[sys.argv.index("--memory") + 1]))
        memory_report(run_once(tmp, 0, text, paced=False), begins)
        sys.exit(0)
    all_runs = [run_once(tmp, i, paced="--flat-out" not in sys.argv) for i in range(runs)]

frames_per_run = len(all_runs[0])
med = lambda xs: statistics.median(xs)
print(f"session: {frames_per_run} frames a run, {runs} fresh processes; figures are medians over the runs (ms)")
for key, what in (("total", "wall time"), ("cpu", "processor time")):
    print("  every frame, %-15s median %.2f   p99 %.2f   max %.2f   over 8 ms: %d" % (
        what, med([med([f[key] for f in r]) for r in all_runs]), med([p99([f[key] for f in r]) for r in all_runs]),
        med([max(f[key] for f in r) for r in all_runs]), med([sum(1 for f in r if f[key] > 8.0) for r in all_runs])))
print("first frame of each screen (update + draw = wall time; processor time):")
for i, f in enumerate(all_runs[0]):
    if f["new_scene"]:
        same = [r[i] for r in all_runs]
        print("  frame %4d  %-20s %6.2f + %5.2f = %6.2f; %6.2f" % (
            f["frame"], phase(f["line"]), med([g["update"] for g in same]), med([g["draw"] for g in same]),
            med([g["total"] for g in same]), med([g["cpu"] for g in same])))
# The slowest frames of the median run order: per frame index, the median over the runs.
by_frame = [(med([r[i]["total"] for r in all_runs]), i) for i in range(frames_per_run)]
print("slowest frames (median over the runs):")
for t, i in sorted(by_frame, reverse=True)[:10]:
    f = all_runs[0][i]
    print("  frame %4d  line %2d  %-20s %6.2f ms (update %.2f, draw %.2f; processor %.2f)" % (
        f["frame"], f["line"], phase(f["line"]), t, med([r[i]["update"] for r in all_runs]),
        med([r[i]["draw"] for r in all_runs]), med([r[i]["cpu"] for r in all_runs])))
