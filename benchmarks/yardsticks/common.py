# SPDX-License-Identifier: GPL-3.0-or-later
"""What the yardsticks share: the run they measure in, its input files, running the programs, and
how a figure is shown."""

import json
import os
import random
import statistics
import subprocess
import sys
import time

SEED = 20240607


class Run:
    """One run of scripts/bench: its options, where it reads and writes, and the size where the
    clicks run beside GNU sort alone and what a user does around them is timed once ("large")."""

    def __init__(self, args):
        self.root, self.build, self.quick = args.root, args.build, args.quick
        self.o3, self.burst = args.o3, args.burst
        self.programs = args.build / "benchmarks"
        self.work = args.build / "bench-work"
        self.large = 50_000 if self.quick else 10_000_000

    def pick(self, full, quick):
        """full, or quick under --quick (small sizes, to check that the whole chain works)."""
        return quick if self.quick else full

    def input(self, kind, lines):
        """The path of the seeded input of lines lines: "ints", random 32-bit integers, or
        "strings", lines of 10 to 40 printable ASCII characters; written when missing."""
        ints, strings = self.work / f"ints_{lines}.txt", self.work / f"strings_10-40_{lines}.txt"
        if not ints.exists() or not strings.exists():
            write_inputs(ints, strings, lines)
        return {"ints": ints, "strings": strings}[kind]


def write_inputs(ints, strings, lines):
    """Both inputs of one size from one seeded stream, written line by line: the joined text of
    ten million lines would hold a gigabyte here."""
    rng = random.Random(SEED + lines)
    with ints.open("w") as out:
        for _ in range(lines):
            out.write(f"{rng.getrandbits(32) - 2**31}\n")
    alphabet = [chr(c) for c in range(0x20, 0x7F)]
    with strings.open("w") as out:
        for _ in range(lines):
            out.write("".join(rng.choices(alphabet, k=rng.randint(10, 40))) + "\n")


def start_xvfb(processes, screen):
    """An Xvfb of its own on a free display, with the given screen ("WxHxD"), added to processes:
    its display's name, ":N"."""
    read_end, write_end = os.pipe()
    processes.append(subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp"],
        pass_fds=[write_end], stderr=subprocess.DEVNULL))
    os.close(write_end)
    with os.fdopen(read_end) as displayfd:
        number = displayfd.readline().strip()
    if not number:
        raise RuntimeError("Xvfb did not start")
    return f":{number}"


def end_processes(processes):
    """Ends the processes a session started, the last started first."""
    for process in reversed(processes):
        process.terminate()
        process.wait()


def log(message):
    print(f"bench: {message}", file=sys.stderr, flush=True)


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def larger(*values):
    values = [v for v in values if v is not None]
    return max(values) if values else None


def good_count(results):
    return f"{sum(r['ok'] for r in results)}/{len(results)}"


def fmt(value, name=""):
    """A figure as the tables show it; costs as a percentage."""
    if value is None or isinstance(value, str):
        return value or "–"
    if name.endswith("cost"):
        return f"{value * 100:+.0f} %"
    return f"{value:,.0f}" if abs(value) >= 100 else f"{value:.3g}"


def timed(args, **kwargs):
    """Runs args to its end; returns its wall time in ms and the finished process."""
    start = time.perf_counter()
    process = subprocess.run(args, capture_output=True, timeout=1800, **kwargs)
    return (time.perf_counter() - start) * 1e3, process


def run_peer(args, **kwargs):
    """Another program's wall time in ms; it must succeed."""
    ms, process = timed(args, **kwargs)
    if process.returncode != 0:
        raise RuntimeError(f"{args} failed ({process.returncode}): {process.stderr.decode()}")
    return ms


def driver_result(args, returncode, stdout, stderr, where=""):
    """window_driver's JSON result (its last line), "ok" false when it failed or lost lines;
    where tells the log where it ran, when it failed."""
    try:
        result = json.loads(stdout.decode().strip().splitlines()[-1])
    except (IndexError, ValueError):
        result = {}
    result["ok"] = returncode == 0
    if not result["ok"]:
        log(f"window_driver {' '.join(map(str, args))} failed ({returncode}){where}: "
            f"{stderr.decode()[-300:]}")
    return result


def run_driver(run, *args, env=None):
    """One window_driver process, offscreen: its JSON result."""
    _, process = timed([str(run.programs / "window_driver"), *map(str, args)], env=env)
    return driver_result(args, process.returncode, process.stdout, process.stderr)
