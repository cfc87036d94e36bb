#!/usr/bin/env python3
"""Whole-program timings of the desktop runner, headless, at the design size (768 x 1136):
  - start-up: from starting the process to the end of a run whose script only takes the first
    rendered frame of the home screen ("shot"), and the same run without the shot (start-up,
    the first frame's update, exit) -- medians of several runs;
  - peak memory (maximum resident set) of a full game: home, world and level selection, ten
    levels solved through the level-completed dialog, the settings dialog, another world.
Usage: bench/perf_program.py [BUILD_DIR] [RUNS]     (default build, 15)"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
program = os.path.join(build, "hosts", "desktop", "strandix")
env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")

def run(script, tmp):
    path = os.path.join(tmp, "script.txt")
    with open(path, "w") as f:
        f.write(script)
    data = tempfile.mkdtemp(dir=tmp)
    start = time.perf_counter()
    r = subprocess.run([program, "--headless", "--size", "768x1136", "--data", data, "--script", path],
                       env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    elapsed = time.perf_counter() - start
    if r.returncode != 0:
        sys.exit("the run failed:\n" + r.stdout)
    return elapsed

def median_ms(script, tmp):
    run(script, tmp)  # warm the file cache
    return statistics.median(run(script, tmp) for _ in range(runs)) * 1000

full_game = "wait 0.5\nexpect-screen home\npress btn_play\nwait 0.3\ntap-text Meadow\nwait 0.3\ntap-text 1\nwait 0.3\n"
for level in range(10):
    full_game += "solve\nwait 0.5\nexpect-visible dialog\npress dialog/btn_next\nwait 0.4\n"
full_game += ("press btn_back\nwait 0.3\npress btn_back\nwait 0.3\ntap-text Grand\nwait 0.3\ntap-text 1\nwait 0.3\n"
              "solve\nwait 0.5\npress dialog/btn_close\nwait 0.3\npress btn_back\nwait 0.3\npress btn_back\nwait 0.3\npress btn_back\nwait 0.3\n"
              "expect-screen home\npress btn_setting\nwait 0.5\nshot {tmp}/end.png\n")

with tempfile.TemporaryDirectory() as tmp:
    shot = median_ms("shot %s/first.png\n" % tmp, tmp)
    bare = median_ms("wait 0\n", tmp)
    print("start-up to the first rendered home frame (process start to exit, PNG written): %.0f ms median of %d" % (shot, runs))
    print("start-up, first frame's update and exit (no drawing): %.0f ms median of %d" % (bare, runs))
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    t = run(full_game.format(tmp=tmp), tmp)
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    print("full game (11 levels solved, dialogs, two worlds): %.1f s, peak resident memory %.1f MB%s" %
          (t, peak / 1024.0, "" if peak > before else " (no larger than the start-up runs)"))
