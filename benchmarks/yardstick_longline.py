#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The long-line yardstick: one line of a million and of ten million characters in the memo, on
Xvfb with openbox, each step watched from outside by window_probe (see bench.py): its paste, a
key at its end, at its start and in its middle, and "Strings排序" of the rich edit holding it among
short lines. A step's "longest wait" is the larger of the probe's figure and the driver's own
longest stretch without event processing.

bench.py calls run(); alone, it prints the figures as JSON:
  taskset -c 0,1 benchmarks/yardstick_longline.py --build BUILD [--characters N ...]
"""

import argparse
import json
import os
import sys
import tempfile
from pathlib import Path

import bench

STEPS = ["paste_line", "key_at_end", "key_at_start", "key_in_middle", "strings_click"]
CHARACTERS = [1_000_000, 10_000_000]
QUICK_CHARACTERS = [100_000]

WAIT = "longest wait seen from outside on X"
TARGETS = [
    *[(f"longline/1000000/{step}_longest_wait_ms", "≤", 50,
       f"a key {where} of a 1M-character line: {WAIT}, ms")
      for step, where in (("key_at_end", "at the end"), ("key_in_middle", "in the middle"),
                          ("key_at_start", "at the start"))],
    *[(f"longline/10000000/{step}_longest_wait_ms", "≤", 200,
       f"a key {where} of a 10M-character line: {WAIT}, ms")
      for step, where in (("key_at_end", "at the end"), ("key_in_middle", "in the middle"),
                          ("key_at_start", "at the start"))],
    ("longline/1000000/paste_line_longest_wait_ms", "≤", 100,
     f"paste of a 1M-character line: {WAIT}, ms"),
    ("longline/10000000/paste_line_longest_wait_ms", "≤", 200,
     f"paste of a 10M-character line: {WAIT}, ms"),
    ("longline/1000000/strings_click_longest_wait_ms", "≤", 100,
     f'"Strings排序" of a text holding a 1M-character line: {WAIT}, ms'),
]


def measure(benchmarks, characters, work):
    """{"longline/N/step_probe_wait_ms", "longline/N/step_longest_wait_ms", "longline/N/done"}
    for each line length N, one watched run each."""
    figures = {}
    with bench.XSession(work) as session:
        for n in characters:
            bench.log(f"long line of {n:,} characters on X")
            result = bench.run_watched(benchmarks / "window_driver", benchmarks / "window_probe",
                                       session, "longline", n)
            bench.watched_figures(figures, f"longline/{n}", result, STEPS)
            figures[f"longline/{n}/done"] = "1/1" if result["ok"] else "0/1"
    return figures


def run(benchmarks, quick, work, targets):
    """bench.py's hook: measures, adds this yardstick's targets to targets, returns the figures."""
    targets.extend(TARGETS)
    return measure(benchmarks, QUICK_CHARACTERS if quick else CHARACTERS, work)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, type=Path)
    parser.add_argument("--characters", type=int, nargs="+", default=CHARACTERS)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        runtime = Path(work) / "runtime"
        runtime.mkdir(mode=0o700)
        os.environ["XDG_RUNTIME_DIR"] = str(runtime)  # Qt wants a private runtime directory
        figures = measure(args.build / "benchmarks", args.characters, Path(work))
    json.dump(figures, sys.stdout, indent=1, ensure_ascii=False)
    print()


if __name__ == "__main__":
    main()
