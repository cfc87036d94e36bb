#!/usr/bin/env python3
"""15x15 boards drawn by a simulated finger, through the real screens of the desktop runner
(headless): the share of levels solved.

For each of the first N levels of Summit (every one 15x15), one fresh process on a fresh save
folder solves the levels before it along their stored solutions (Summit unlocks a level when the
one before is solved), opens the level, and draws every rope along its stored solution the way a
player with a real finger would:

  - one pinch at the start to cells of a comfortable size (7 mm; `zoom-to`), unless --no-zoom;
  - a rope is drawn in strokes of at most 6 cells: before each stroke two fingers pan the
    stroke's middle to the middle of the band (`pan-to`), then the finger lands on the rope's
    endpoint (or, later, on its tip), moves 4 events per cell and lifts;
  - every touch event misses its cell's centre by a slowly drifting error of about 1 mm (a
    random walk pulled back to 0: each event keeps 95 % of the last error, so it changes over
    some 20 events) plus about 0.3 mm of independent scatter (`downat/moveat/upat C R DX DY`, in
    millimetres on the display).

A level counts as solved when its level-completed dialog opens. Two phones: 1080 x 2340 at
400 dpi and 320 x 480 at 160 dpi.

Usage: bench/finger_sim.py [BUILD_DIR] [LEVELS] [--seed S] [--no-zoom] [--scatter MM] [--drift MM]
                           [--keep DIR]
  (default build, 10 levels, seed 1; --scatter 1 --drift 0 --no-zoom is the finger of the
  issue's first measurement: 1 mm of scatter on every event, no zoom; --keep DIR leaves the
  scripts, named FRAME-LEVEL.script, in DIR)"""
import os
import random
import re
import subprocess
import sys
import tempfile

args = [a for i, a in enumerate(sys.argv[1:], 1)
        if not a.startswith("--") and sys.argv[i - 1] not in ("--seed", "--scatter", "--drift", "--keep")]
build = args[0] if args else "build"
levels = int(args[1]) if len(args) > 1 else 10


def option(name, default):
    return float(sys.argv[sys.argv.index(name) + 1]) if name in sys.argv else default


seed = int(option("--seed", 1))
zoom = "--no-zoom" not in sys.argv
scatter_mm = option("--scatter", 0.3)
drift_mm = option("--drift", 1.0)
program = os.path.join(build, "hosts", "desktop", "strandix")
package = os.path.join(build, "package")
env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")

# frame, dpi, the pack list's scroll (world points of that frame)
PHONES = [("1080x2340", 400, "drag 262 300 262 1100 20"), ("320x480", 160, "drag 160 100 160 420 20")]
COMFORTABLE_MM = 7.0
STROKE_CELLS = 5
MOVES_PER_CELL = 4
KEEP = 0.95  # of the drifting error, from one event to the next


def summit_levels():
    with open(os.path.join(package, "worlds", "summit.wld")) as f:
        lines = [l.strip() for l in f if l.strip()]
    out = []
    for line in lines:
        rows = [[int(x) for x in part.split(",") if x != ""] for part in line.split(";")]
        columns = rows[0][0]
        out.append([[(k % columns, k // columns) for k in rope] for rope in rows[1:]])
    return out


class Finger:
    """The error of one finger: a drift that wanders slowly plus fresh scatter on every event."""

    def __init__(self, rng):
        self.rng = rng
        self.dx = self.dy = 0.0

    def miss(self):
        # Per axis sd / sqrt(2), so that the drift's and the scatter's lengths are about as named.
        kick = drift_mm / 2 ** 0.5 * (1 - KEEP * KEEP) ** 0.5
        self.dx = self.dx * KEEP + self.rng.gauss(0, kick)
        self.dy = self.dy * KEEP + self.rng.gauss(0, kick)
        s = scatter_mm / 2 ** 0.5
        return self.dx + self.rng.gauss(0, s), self.dy + self.rng.gauss(0, s)


def touch(verb, c, r, finger):
    dx, dy = finger.miss()
    return f"{verb} {c:.3f} {r:.3f} {dx:.3f} {dy:.3f}\n"


def draw(ropes, finger):
    lines = []
    for rope in ropes:
        strokes, start = [], 0
        while start < len(rope) - 1:
            end = min(len(rope), start + STROKE_CELLS)
            strokes.append(rope[start:end])
            start = end - 1  # the next stroke lands on this one's tip
        for stroke in strokes:
            if zoom:
                mid = stroke[len(stroke) // 2]
                lines.append(f"pan-to {mid[0]} {mid[1]}\n")
            lines.append(touch("downat", *stroke[0], finger))
            for (c0, r0), (c1, r1) in zip(stroke, stroke[1:]):
                for i in range(1, MOVES_PER_CELL + 1):
                    t = i / MOVES_PER_CELL
                    lines.append(touch("moveat", c0 + (c1 - c0) * t, r0 + (r1 - r0) * t, finger))
            lines.append(touch("upat", *stroke[-1], finger))
    return "".join(lines)


def play(phone, index, ropes, rng, folder):
    frame, dpi, scroll = phone
    script = ("wait 0.5\npress btn_play\nwait 0.5\n" + f"{scroll}\nwait 0.5\n{scroll}\nwait 1.0\n"
              "tap-text Summit\nwait 0.5\ntap-text 1\nwait 0.5\n")
    script += "solve\nwait 1.5\npress dialog/btn_next\nwait 0.5\n" * index
    script += "expect-screen play\n"
    if zoom:
        script += f"zoom-to {COMFORTABLE_MM}\n"
    script += draw(ropes, Finger(rng)) + "wait 0.5\ndump\n"
    path = os.path.join(folder, f"{frame}-{index + 1}.script")
    with open(path, "w") as f:
        f.write(script)
    data = tempfile.mkdtemp(dir=folder)
    run = subprocess.run([program, "--size", frame, "--dpi", str(dpi), "--headless", "--script", path,
                          "--data", data], env=env, capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"{path}: {run.stderr.strip()}")
    flows = re.search(r'lbl_flow label "Flows: (\d+)/(\d+)"', run.stdout)
    solved = re.search(r"^\s*dialog\b", run.stdout, re.M) is not None
    return solved, flows.group(0).split('"')[1] if flows else "?"


def main():
    boards = summit_levels()[:levels]
    rng = random.Random(seed)
    print(f"{len(boards)} levels of Summit (15x15), zoom {'on' if zoom else 'off'}, drift {drift_mm} mm, "
          f"scatter {scatter_mm} mm, seed {seed}")
    keep = sys.argv[sys.argv.index("--keep") + 1] if "--keep" in sys.argv else None
    if keep:
        os.makedirs(keep, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        folder = keep or scratch
        for phone in PHONES:
            solved = 0
            outcomes = []
            for i, ropes in enumerate(boards):
                ok, flows = play(phone, i, ropes, rng, folder)
                solved += ok
                outcomes.append("solved" if ok else flows)
            print(f"{phone[0]} at {phone[1]} dpi: {solved} of {len(boards)} solved "
                  f"({100 * solved // len(boards)} %): " + ", ".join(outcomes))


main()
