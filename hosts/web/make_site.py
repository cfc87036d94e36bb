"""Gathers the browser build's site: the built game (strandix.js, .wasm, .data), the page and
its script, the web app manifest and its icons (drawn by icon.py), and the service worker.

The service worker's cache is named after a hash of every file it serves, so each build that
changes any of them is a new version: the browser installs it beside the old one, which it
drops once the new one has every file.

    python3 make_site.py --build DIR --page DIR --icon icon.py --rsvg rsvg-convert --out SITE
"""
import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

GAME = ["strandix.js", "strandix.wasm", "strandix.data"]
PAGE = ["index.html", "page.js", "page.css", "manifest.webmanifest"]
ICONS = [("icon-192.png", 192, False), ("icon-512.png", 512, False), ("icon-maskable-512.png", 512, True)]


def main():
    ap = argparse.ArgumentParser()
    for name in ("build", "page", "icon", "rsvg", "out"):
        ap.add_argument("--" + name, required=True)
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    for f in GAME:
        shutil.copyfile(os.path.join(a.build, f), os.path.join(a.out, f))
    for f in PAGE:
        shutil.copyfile(os.path.join(a.page, f), os.path.join(a.out, f))
    with tempfile.TemporaryDirectory() as tmp:
        for name, size, maskable in ICONS:
            svg = os.path.join(tmp, name + ".svg")
            subprocess.run([sys.executable, a.icon, svg] + (["--maskable"] if maskable else []), check=True)
            subprocess.run([a.rsvg, "-w", str(size), "-h", str(size), svg, "-o", os.path.join(a.out, name)],
                           check=True)
    served = PAGE + GAME + [name for name, _, _ in ICONS]
    digest = hashlib.sha256()
    for f in sorted(served):
        digest.update(f.encode() + b"\0")
        with open(os.path.join(a.out, f), "rb") as data:
            digest.update(data.read())
    version = digest.hexdigest()[:16]
    with open(os.path.join(a.page, "sw.js")) as src:
        worker = src.read()
    worker = worker.replace("__VERSION__", version).replace("__FILES__", json.dumps(["./"] + served))
    with open(os.path.join(a.out, "sw.js"), "w") as out:
        out.write(worker)
    with open(os.path.join(a.out, "version.txt"), "w") as out:
        out.write(version + "\n")


if __name__ == "__main__":
    main()
