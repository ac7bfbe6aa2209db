#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the benchmarks and writes their figures into docs/BENCHMARKS.md and docs/benchmarks.png.

scripts/bench builds the programs and calls this. Each yardstick, a module of yardsticks/,
measures one kind of thing: the window's clicks beside GNU sort and vim, what a user does besides
a click, the same seen from outside on X by window_probe, memory after a burst of clicks, and the
engine suite with the progress panel's cost. Only the part of BENCHMARKS.md between the two figure
markers is rewritten; the method text around it is written by hand.
"""

# A yardstick is one file, yardsticks/NAME.py, and one line, its NAME in YARDSTICKS below. It has:
#   TARGETS      [(figure, "≤" or "<", limit, label)]: its rows of the targets table and its bars
#                in the plot, which list the yardsticks' targets in the order of YARDSTICKS
#   measure(run) -> results: runs its programs and returns what they reported, JSON-able, kept in
#                the work folder's results.json under NAME; run (yardsticks.common.Run) holds the
#                options, the build's programs, the work folder, the "large" size, run.input(kind,
#                lines) for the seeded input files and run.pick(full, quick) for its own sizes
#   figures(results, figs, run) -> {name: value}: its figures, named "what/size/measure"; figs
#                holds those of the yardsticks before it, so that one may build on another's
#   sections(results, figs, run) -> [(heading, markdown)]: its blocks of BENCHMARKS.md, figs now
#                holding every yardstick's figures; the blocks under one heading are joined in
#                the order of YARDSTICKS, and the headings come in the order they first appear
# The yardsticks measure one after the other, in the order of YARDSTICKS.
YARDSTICKS = [
    "clicks",
    "steps",
    "x11",
    "longline",
    "wayland",
    "burst",
    "engine",
]

import argparse
import datetime
import importlib
import json
import os
import sys
import time
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ in the source tree, which the package copies
from yardsticks import report  # noqa: E402
from yardsticks.common import Run, log  # noqa: E402


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", required=True, type=Path)
    parser.add_argument("--build", required=True, type=Path)
    parser.add_argument("--o3", action="store_true",
                        help="compare the engine suite with the build beside BUILD named BUILD-O3")
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--burst", action="store_true", help="also measure memory after a burst")
    return parser.parse_args()


def facts_now():
    return {"load": " ".join(f"{x:.1f}" for x in os.getloadavg()),
            "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
            "cpu": next((line.split(":", 1)[1].strip() for line in
                         Path("/proc/cpuinfo").read_text().splitlines()
                         if line.startswith("model name")), "unknown")}


def main():
    run = Run(parse_args())
    out = run.build / "bench-quick" if run.quick else run.root / "docs"
    for folder in (out, run.work, run.work / "runtime"):
        folder.mkdir(parents=True, exist_ok=True)
    (run.work / "runtime").chmod(0o700)
    # Every program run inherits these; Qt wants a private runtime directory.
    os.environ.update(QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=str(run.work / "runtime"))
    started, facts = time.time(), facts_now()
    facts["load_start"] = facts.pop("load")

    yardsticks = {name: importlib.import_module(f"yardsticks.{name}") for name in YARDSTICKS}
    results = {name: yardstick.measure(run) for name, yardstick in yardsticks.items()}
    figs = {}
    for name, yardstick in yardsticks.items():
        figs |= yardstick.figures(results[name], figs, run)
    facts["load_end"] = facts_now()["load"]
    facts["minutes"] = (time.time() - started) / 60
    (run.work / "results.json").write_text(json.dumps({"figures": figs, **results}, indent=1))

    targets = [target for yardstick in yardsticks.values() for target in yardstick.TARGETS]
    blocks = [block for name, yardstick in yardsticks.items()
              for block in yardstick.sections(results[name], figs, run)]
    report.write_plot(out / "benchmarks.png", targets, figs,
                      f"Targets, {facts['date']}{' (quick run: small sizes)' if run.quick else ''}")
    (out / "BENCHMARKS.md").write_text(report.replace_figures(
        run.root / "docs/BENCHMARKS.md", report.figures_section(run, facts, targets, figs, blocks)))
    log(f"wrote {out / 'BENCHMARKS.md'} and {out / 'benchmarks.png'} in {facts['minutes']:.1f} min")


if __name__ == "__main__":
    main()
