#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the benchmarks and writes their figures into docs/BENCHMARKS.md and docs/benchmarks.png.

scripts/bench builds the programs and calls this. The engine suite and the progress panel's cost
run under Google Benchmark's own repetitions; each window command runs as a fresh window_driver
process, alternating with GNU sort and vim on the same lines (at ten million lines with GNU sort
alone), and so do the edits, pastes and long lines timed there. Only the part of BENCHMARKS.md
between the two figure markers is rewritten; the method text around it is written by hand.

What a person waits for is measured twice: offscreen, between the program's own event passes, and
on a real X server (Xvfb with openbox) from outside, by window_probe: every 50 ms a _NET_WM_PING,
which only the GUI thread answers, and a width change whose repaint is awaited through X DAMAGE.
The clicks at 1M and 10M lines, the large paste (of text another program offers) and the large
edits run once more there; each step's "longest wait" is the larger of the two measures.
"""

import argparse
import datetime
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

import yardstick_longline

# The targets, in one place: (figure, comparison, limit, what it measures). A figure meets its
# target when it compares so with the limit; the figures' names are those of figures() below.
INT, STR, STRETCH = '"Integer排序"', '"Strings排序"', "longest stretch without event processing"
WAIT = "longest wait, in-process or seen from outside on X"
TARGETS = [
    ("integer/1000000/vs_sort", "≤", 0.3, f"{INT} click, 1M lines ÷ `LC_ALL=C sort -n`"),
    ("short/1000000/vs_sort", "≤", 0.3, f'"Short排序" click, 1M lines ÷ `LC_ALL=C sort -n`'),
    ("integer/100000/vs_sort", "≤", 0.75, f"{INT} click, 100k lines ÷ `LC_ALL=C sort -n`"),
    ("strings/1000000/vs_sort", "≤", 0.7, f"{STR} click, 1M lines ÷ `LC_ALL=C sort`"),
    ("strings/100000/vs_sort", "≤", 1.0, f"{STR} click, 100k lines ÷ `LC_ALL=C sort`"),
    ("integer/1000000/vs_vim", "<", 1.0, f"{INT} click, 1M lines ÷ vim `:sort n`"),
    ("strings/1000000/vs_vim", "<", 1.0, f"{STR} click, 1M lines ÷ vim `:sort`"),
    ("integer/1000000/longest_gap_ms", "≤", 300, f"{STRETCH}, {INT} 1M lines, ms"),
    ("strings/1000000/longest_gap_ms", "≤", 300, f"{STRETCH}, {STR} 1M lines, ms"),
    ("integer/1000000/peak_mib", "≤", 250, f"peak memory (VmHWM), {INT} 1M lines, MiB"),
    ("strings/1000000/peak_mib", "≤", 250, f"peak memory (VmHWM), {STR} 1M lines, MiB"),
    ("paste/1000000/paste_ms", "≤", 500, "paste 1M lines into the memo until it answers, ms"),
    ("integer/10000000/vs_sort", "≤", 0.5, f"{INT} click, 10M lines ÷ `LC_ALL=C sort -n`"),
    ("strings/10000000/vs_sort", "≤", 1.0, f"{STR} click, 10M lines ÷ `LC_ALL=C sort`"),
    ("integer/10000000/sort_ms", "≤", 1500, f"sort phase alone, {INT} 10M lines, ms"),
    ("strings/10000000/sort_ms", "≤", 2500, f"sort phase alone, {STR} 10M lines, ms"),
    ("integer/10000000/longest_gap_ms", "≤", 200, f"{STRETCH}, {INT} 10M lines, ms"),
    ("strings/10000000/longest_gap_ms", "≤", 200, f"{STRETCH}, {STR} 10M lines, ms"),
    ("integer/10000000/peak_mib", "≤", 600, f"peak memory (VmHWM), {INT} 10M lines, MiB"),
    ("strings/10000000/peak_mib", "≤", 1126, f"peak memory (VmHWM), {STR} 10M lines, MiB"),
    ("edits/10000000/select_all_longest_gap_ms", "≤", 300,
     "Ctrl+A in the rich edit, 10M lines: longest stretch, ms"),
    ("edits/10000000/copy_longest_gap_ms", "≤", 300,
     "Ctrl+C in the rich edit, 10M lines: longest stretch, ms"),
    ("edits/10000000/undo_longest_gap_ms", "≤", 1000,
     f"Ctrl+Z of a {STR} click, 10M lines: longest stretch, ms"),
    ("edits/10000000/redo_longest_gap_ms", "≤", 1000,
     f"Ctrl+Y of a {STR} click, 10M lines: longest stretch, ms"),
    ("paste/10000000/paste_longest_gap_ms", "≤", 300,
     "paste of 10M lines into the memo: longest stretch, ms"),
    ("line/1000000/type_at_end_longest_gap_ms", "≤", 300,
     "a key at the end of a 1M-character line: longest stretch, ms"),
    ("line/1000000/type_at_start_longest_gap_ms", "≤", 300,
     "a key at the start of a 1M-character line: longest stretch, ms"),
    ("line/10000000/type_at_end_longest_gap_ms", "≤", 1000,
     "a key at the end of a 10M-character line: longest stretch, ms"),
    ("line/10000000/type_at_start_longest_gap_ms", "≤", 1000,
     "a key at the start of a 10M-character line: longest stretch, ms"),
    ("integer/10000000/longest_wait_ms", "≤", 200, f"{WAIT}, {INT} 10M lines, ms"),
    ("short/10000000/longest_wait_ms", "≤", 200, f'{WAIT}, "Short排序" 10M lines, ms'),
    ("strings/10000000/longest_wait_ms", "≤", 200, f"{WAIT}, {STR} 10M lines, ms"),
    ("paste/10000000/paste_longest_wait_ms", "≤", 200,
     f"{WAIT}, paste of 10M lines offered by another program, ms"),
    ("edits/10000000/copy_longest_wait_ms", "≤", 100, f"{WAIT}, Ctrl+C of 10M lines, ms"),
    ("edits/10000000/read_clipboard_longest_wait_ms", "≤", 100,
     f"{WAIT}, another program reads the 10M-line clipboard, ms"),
    ("edits/10000000/read_clipboard_vs_xclip", "≤", 1.2,
     "that read ÷ the same bytes served by xclip"),
    ("burst/growth_mib", "≤", 100, "resident memory after a burst of clicks, minus before, MiB"),
    ("panel/1000000/cost", "≤", 0.03, "shown progress panel over none, HeapSortArray 1M numbers"),
    ("engine/int32/1000000/vs_heap", "≤", 2.2, "engine ÷ make_heap+sort_heap, 1M 32-bit ints"),
    ("engine/int32/1000000/own_vs_inlined_heap", "≤", 0.6,
     "engine with its own comparator ÷ make_heap+sort_heap inlined, 1M 32-bit ints"),
    ("engine/int32/4000000/own_vs_inlined_heap", "≤", 0.8,
     "engine with its own comparator ÷ make_heap+sort_heap inlined, 4M 32-bit ints"),
    ("engine/record64/250000/vs_heap", "≤", 0.7, "engine ÷ make_heap+sort_heap, 250k 64-B items"),
    ("engine/record256/100000/vs_heap", "≤", 0.5, "engine ÷ make_heap+sort_heap, 100k 256-B items"),
]

# The sizes whose clicks also run on the X server with the probe, every command once.
PROBED_SIZES = [1_000_000, 10_000_000]

# What a full run measures; --quick keeps small sizes, to check that the whole chain works.
# "large" is the size where the clicks run beside GNU sort alone (vim takes minutes there), and
# where select all, copy, undo, redo and a paste are timed once; "line" the lengths of one line.
FULL = {"sizes": [10_000, 100_000, 1_000_000], "repetitions": 5, "engine_sizes": "",
        "paste_lines": 1_000_000, "burst": (200_000, 180), "panel_lines": 1_000_000,
        "large": (10_000_000, 2), "line": [1_000_000, 10_000_000], "probed": PROBED_SIZES}
QUICK = {"sizes": [10_000, 100_000], "repetitions": 2, "engine_sizes": "/(10000|100000)(/|$)",
         "paste_lines": 100_000, "burst": (20_000, 20), "panel_lines": 100_000,
         "large": (50_000, 2), "line": [100_000], "probed": [100_000]}
REPETITIONS_AT_1M = 3  # fewer pairs where one click takes seconds
LARGE_COMMANDS = ["integer", "strings"]

COMMANDS = {  # command: (button caption, input, GNU sort's arguments, vim's sort command)
    "integer": ("Integer排序", "ints", ["sort", "-n"], "sort n"),
    "short": ("Short排序", "ints", ["sort", "-n"], "sort n"),
    "strings": ("Strings排序", "strings", ["sort"], "sort"),
}
# What a user does besides a click, as window_driver edits and line time it: step: caption.
EDIT_STEPS = {"select_all": "Ctrl+A", "read_primary": "Another program reads PRIMARY",
              "copy": "Ctrl+C", "read_clipboard": "Another program reads the clipboard",
              "click": f"{STR} click", "undo": "Ctrl+Z of the click",
              "redo": "Ctrl+Y of the click"}
LINE_STEPS = {"first_paint": "One line: first paint", "type_at_end": "One line: a key at its end",
              "type_at_start": "One line: a key at its start"}
PROBE_PERIOD_MS = 50
SEED = 20240607
BEGIN, END = "<!-- figures: begin -->", "<!-- figures: end -->"


def log(message):
    print(f"bench: {message}", file=sys.stderr, flush=True)


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def write_inputs(work, sizes):
    """Random 32-bit integers, and lines of 10 to 40 printable ASCII characters, seeded. Written
    line by line: the joined text of ten million lines would hold a gigabyte here."""
    files = {}
    for lines in sizes:
        rng = random.Random(SEED + lines)
        files["ints", lines] = work / f"ints_{lines}.txt"
        files["strings", lines] = work / f"strings_10-40_{lines}.txt"
        if not files["ints", lines].exists():
            with files["ints", lines].open("w") as out:
                for _ in range(lines):
                    out.write(f"{rng.getrandbits(32) - 2**31}\n")
        if not files["strings", lines].exists():
            alphabet = [chr(c) for c in range(0x20, 0x7F)]
            with files["strings", lines].open("w") as out:
                for _ in range(lines):
                    out.write("".join(rng.choices(alphabet, k=rng.randint(10, 40))) + "\n")
    return files


def run_gbench(binary, out_json, pattern, repetitions):
    """Medians of Google Benchmark's repetitions: {run name: aggregate row}."""
    subprocess.run([str(binary), f"--benchmark_filter={pattern}", f"--benchmark_out={out_json}",
                    "--benchmark_out_format=json", f"--benchmark_repetitions={repetitions}",
                    "--benchmark_report_aggregates_only=true",
                    "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.1"],
                   check=True, stdout=subprocess.DEVNULL)
    rows = json.loads(Path(out_json).read_text())["benchmarks"]
    medians = {}
    for row in rows:  # named without the suffixes that Iterations() and UseRealTime() add
        row["run_name"] = row["run_name"].removesuffix("/iterations:1").removesuffix("/real_time")
        if row.get("aggregate_name") == "median":
            medians[row["run_name"]] = row
        if row.get("error_occurred"):  # a failed or unsorted sort: no aggregates, no figures
            log(f"{row['run_name']}: {row.get('error_message')}")
    for row in rows:
        if row.get("aggregate_name") == "cv" and row["run_name"] in medians:
            medians[row["run_name"]]["cv"] = row["real_time"]
    return medians


def timed(args, **kwargs):
    """Runs args to its end; returns its wall time in ms and the finished process."""
    start = time.perf_counter()
    process = subprocess.run(args, capture_output=True, timeout=1800, **kwargs)
    return (time.perf_counter() - start) * 1e3, process


def run_driver(driver, *args, env=None):
    """One window_driver process: its JSON result, "ok" false when it failed or lost lines."""
    _, process = timed([str(driver), *map(str, args)], env=env)
    try:
        result = json.loads(process.stdout.decode().strip().splitlines()[-1])
    except (IndexError, ValueError):
        result = {}
    result["ok"] = process.returncode == 0
    if not result["ok"]:
        log(f"window_driver {' '.join(map(str, args))} failed ({process.returncode}): "
            f"{process.stderr.decode()[-300:]}")
    return result


def run_peer(args, **kwargs):
    ms, process = timed(args, **kwargs)
    if process.returncode != 0:
        raise RuntimeError(f"{args} failed ({process.returncode}): {process.stderr.decode()}")
    return ms


def run_window_commands(driver, files, work, lines, repetitions, commands, vim=True):
    """{(command, lines): [{"click", "sort_ms", "vim_ms"}]}: the click and its peers take turns
    at going first; without vim, "vim_ms" is left out."""
    runs = {}
    for command in commands:
        _, kind, sort_args, vim_sort = COMMANDS[command]
        path, copy = files[kind, lines], work / f"vim_{kind}_{lines}.txt"
        runs[command, lines] = []
        for rep in range(repetitions):
            run = {}
            steps = [("click", lambda: run_driver(driver, "click", command, path)),
                     ("sort_ms", lambda: run_peer(sort_args + [str(path), "-o", os.devnull],
                                                  env=dict(os.environ, LC_ALL="C"))),
                     ("vim_ms", lambda: run_peer(["vim", "-u", "NONE", "-N", "-es",
                                                  f"+{vim_sort}", "+wq", str(copy)]))]
            steps = steps if vim else steps[:2]  # vim last, so it drops out whole
            turn = rep % len(steps)
            for name, step in steps[turn:] + steps[:turn]:
                if name == "vim_ms":
                    shutil.copyfile(path, copy)
                run[name] = step()
            runs[command, lines].append(run)
            log(f"{command} {lines}: click {run['click'].get('click_ms', 0):.0f} ms, "
                f"sort {run['sort_ms']:.0f} ms" +
                (f", vim {run['vim_ms']:.0f} ms" if vim else ""))
    return runs


class XSession:
    """Xvfb with openbox, for the runs watched from outside; closed with the with block."""

    def __init__(self, work):
        self.processes = []
        self.work = work

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.processes.append(subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1200x24", "-nolisten",
             "tcp"], pass_fds=[write_end], stderr=subprocess.DEVNULL))
        os.close(write_end)
        with os.fdopen(read_end) as displayfd:
            number = displayfd.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=f":{number}", QT_QPA_PLATFORM="xcb")
        self.processes.append(subprocess.Popen(["openbox"], env=self.env,
                                               stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        time.sleep(1)  # openbox takes the screen
        return self

    def __exit__(self, *_):
        for process in reversed(self.processes):
            process.terminate()
            process.wait()

    def offer_clipboard(self, path):
        """Another program (xclip) offering path's bytes on the clipboard, until terminated."""
        offer = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i", str(path)],
                                 env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1)  # it owns the selection once it has read the file
        return offer


def parse_probe(line):
    """window_probe's summary: the longest ping latency and the longest repaint latency, in ms."""
    words = line.split()
    maxlat = [float(words[k + 1].removesuffix("ms")) for k, w in enumerate(words) if w == "maxlat"]
    repainted = int(words[words.index("repainted") + 1]) if "repainted" in words else 0
    return {"ping_ms": maxlat[0] if maxlat else None,
            "repaint_ms": maxlat[1] if len(maxlat) > 1 and repainted else None}


def watch_steps(probe, env, directory, results, driver_process):
    """Starts window_probe around each step window_driver announces in directory (see the top
    of WindowDriver.cpp) and keeps its summary in results[step], until the driver has ended."""
    started = set()
    while driver_process.poll() is None:
        for ready in sorted(directory.glob("*.ready")):
            step = ready.stem
            if step in started:
                continue
            started.add(step)
            window, width = ready.read_text().split()
            width = int(width)
            done = directory / f"{step}.done"
            watcher = subprocess.Popen(
                [str(probe), window, str(PROBE_PERIOD_MS), "3600", str(width), str(width + 40),
                 str(directory / f"{step}.log")],
                env=dict(env, PROBE_STOP=str(done)), stdout=subprocess.PIPE, text=True)
            time.sleep(0.3)  # the probe has its connection and sends its first ping
            (directory / f"{step}.go").touch()
            while watcher.poll() is None and driver_process.poll() is None:
                time.sleep(0.05)
            if watcher.poll() is None:
                done.touch()
            output = watcher.communicate()[0].strip().splitlines()
            results[step] = parse_probe(output[-1]) if output else {}
        time.sleep(0.05)


def run_watched(driver, probe, session, *args):
    """window_driver on the X server, each of its steps watched by window_probe: its JSON result
    with "probe": {step: {"ping_ms", "repaint_ms"}} added."""
    with tempfile.TemporaryDirectory(dir=session.work) as folder:
        env = dict(session.env, HEAPSORT_PROBE_DIR=folder)
        probes = {}
        start = time.perf_counter()
        process = subprocess.Popen([str(driver), *map(str, args)], env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        watcher = threading.Thread(target=watch_steps,
                                   args=(probe, env, Path(folder), probes, process))
        watcher.start()
        stdout, stderr = process.communicate(timeout=1800)
        watcher.join()
        kept = session.work / "probe-logs"  # each probe's every ping and repaint, to look into
        kept.mkdir(exist_ok=True)
        name = "-".join(Path(str(arg)).stem for arg in args)
        for step_log in Path(folder).glob("*.log"):
            shutil.copyfile(step_log, kept / f"{name}-{step_log.name}")
    try:
        result = json.loads(stdout.decode().strip().splitlines()[-1])
    except (IndexError, ValueError):
        result = {}
    result["ok"] = process.returncode == 0
    result["probe"] = probes
    if not result["ok"]:
        log(f"window_driver {' '.join(map(str, args))} on X failed ({process.returncode}) after "
            f"{time.perf_counter() - start:.0f} s: {stderr.decode()[-300:]}")
    return result


def probe_wait(result, step):
    """The longest time the window left a person waiting in step, as the probe saw it."""
    seen = result.get("probe", {}).get(step, {})
    waits = [seen.get("ping_ms"), seen.get("repaint_ms")]
    return max((w for w in waits if w is not None), default=None)


def larger(*values):
    values = [v for v in values if v is not None]
    return max(values) if values else None


def good_count(results):
    return f"{sum(r['ok'] for r in results)}/{len(results)}"


def step_figures(prefix, results, steps):
    """Each step's medians over the good results: "prefix/step_ms", "prefix/step_longest_gap_ms"."""
    good = [r for r in results if r["ok"]]
    return {f"{prefix}/{step}_{what}": median([r.get(f"{step}_{what}") for r in good])
            for step in steps for what in ("ms", "longest_gap_ms")}


def watched_figures(out, prefix, result, steps):
    """From one run watched on X: "prefix/step_probe_wait_ms" and "prefix/step_longest_wait_ms",
    the larger of the probe's figure, the run's own longest stretch and the offscreen one."""
    for step in steps:
        probed = probe_wait(result, step) if result.get("ok") else None
        out[f"{prefix}/{step}_probe_wait_ms"] = probed
        out[f"{prefix}/{step}_longest_wait_ms"] = larger(
            probed, result.get(f"{step}_longest_gap_ms") if result.get("ok") else None,
            out.get(f"{prefix}/{step}_longest_gap_ms"))


def figures(runs, pastes, edits, line, burst, engine, panel, watched):
    """Every reported figure by name: "command/lines/what", "paste/lines/what", "edits/lines/what",
    "line/characters/what", "burst/what", "panel/lines/cost", "engine/family/n/vs_heap"."""
    out = {}
    for (command, lines), reps in runs.items():
        good = [r for r in reps if r["click"]["ok"]]
        key = f"{command}/{lines}/"
        out[key + "sorted"] = f"{len(good)}/{len(reps)}"
        for field in ("click_ms", "readout_ms", "sort_ms", "writeback_ms", "repaint_after_ms",
                      "longest_gap_ms", "longest_gap_sort_ms"):
            out[key + field] = median([r["click"].get(field) for r in good])
        out[key + "peak_mib"] = median([r["click"]["peak_click_kib"] / 1024 for r in good])
        out[key + "gnu_sort_ms"] = median([r["sort_ms"] for r in reps])
        out[key + "vim_ms"] = median([r.get("vim_ms") for r in reps])
        out[key + "vs_sort"] = median([r["click"]["click_ms"] / r["sort_ms"] for r in good])
        out[key + "vs_vim"] = median([r["click"]["click_ms"] / r["vim_ms"] for r in good
                                      if "vim_ms" in r])
    for (command, lines), result in watched.get("clicks", {}).items():
        key = f"{command}/{lines}/"
        out[key + "probe_wait_ms"] = probe_wait(result, "click") if result["ok"] else None
        out[key + "longest_wait_ms"] = larger(
            out[key + "probe_wait_ms"], result.get("longest_gap_ms") if result["ok"] else None,
            out.get(key + "longest_gap_ms"))
    for lines, results in pastes.items():
        out |= step_figures(f"paste/{lines}", results, ["paste"])
        out[f"paste/{lines}/pasted"] = good_count(results)
    for lines, result in watched.get("pastes", {}).items():
        watched_figures(out, f"paste/{lines}", result, ["paste"])
    for lines, results in edits.items():
        out |= step_figures(f"edits/{lines}", results, EDIT_STEPS)
        out[f"edits/{lines}/done"] = good_count(results)
    for lines, result in watched.get("edits", {}).items():
        watched_figures(out, f"edits/{lines}", result, EDIT_STEPS)
        for step in ("read_primary", "read_clipboard"):  # only on X: there is no offscreen run
            out[f"edits/{lines}/{step}_ms"] = result.get(f"{step}_ms") if result["ok"] else None
        reference = watched.get("xclip_read_ms", {}).get(lines)
        if reference and out[f"edits/{lines}/read_clipboard_ms"]:
            out[f"edits/{lines}/read_clipboard_vs_xclip"] = (
                out[f"edits/{lines}/read_clipboard_ms"] / reference)
            out[f"edits/{lines}/xclip_read_ms"] = reference
    for characters, results in line.items():
        out |= step_figures(f"line/{characters}", results, LINE_STEPS)
        out[f"line/{characters}/done"] = good_count(results)
    if burst and burst["ok"]:
        out["burst/before_mib"] = burst["rss_before_kib"] / 1024
        out["burst/after_mib"] = burst["rss_after_kib"] / 1024
        out["burst/growth_mib"] = out["burst/after_mib"] - out["burst/before_mib"]
    for name, row in panel.items():
        _, shown, lines = name.split("/")[:3]
        other = panel.get(name.replace("/shown/", "/none/"))
        if shown == "shown" and other:
            out[f"panel/{lines}/cost"] = row["real_time"] / other["real_time"] - 1
    for name, row in engine.items():
        family, contender, n = name.split("/")[:3]
        heap = engine.get(f"{family}/make_heap+sort_heap/{n}")
        inlined = engine.get(f"{family}/make_heap+sort_heap+inlined/{n}")
        if contender == "HeapSortArray" and heap:
            out[f"engine/{family}/{n}/vs_heap"] = row["real_time"] / heap["real_time"]
        if contender == "HeapSortArray+own" and inlined:
            out[f"engine/{family}/{n}/own_vs_inlined_heap"] = row["real_time"] / inlined["real_time"]
    return out


def fmt(value, name=""):
    """A figure as the tables show it; costs as a percentage."""
    if value is None or isinstance(value, str):
        return value or "–"
    if name.endswith("cost"):
        return f"{value * 100:+.0f} %"
    return f"{value:,.0f}" if abs(value) >= 100 else f"{value:.3g}"


def met(value, comparison, limit):
    if value is None:
        return None
    return value <= limit if comparison == "≤" else value < limit


def targets_table(figs):
    rows = ["| Target | Limit | Measured | Result |", "| --- | --- | --- | --- |"]
    for name, comparison, limit, label in TARGETS:
        verdict = {None: "not measured", True: "met", False: "**not met**"}[
            met(figs.get(name), comparison, limit)]
        rows.append(f"| {label} | {comparison} {fmt(limit, name)} | {fmt(figs.get(name), name)} | "
                    f"{verdict} |")
    return "\n".join(rows)


def window_table(figs, sizes, commands=COMMANDS, vim=True):
    columns = [("click_ms", "Click ms"), ("readout_ms", "Read-out"), ("sort_ms", "Sort"),
               ("writeback_ms", "Write-back"), ("repaint_after_ms", "Repaint after"),
               ("longest_gap_ms", "Longest stretch ms"),
               ("longest_gap_sort_ms", "… in sort phase"),
               ("probe_wait_ms", "Probe on X ms"), ("longest_wait_ms", "Longest wait ms"),
               ("peak_mib", "Peak MiB"),
               ("gnu_sort_ms", "GNU sort ms"), ("vs_sort", "÷ GNU sort"), ("vim_ms", "vim ms"),
               ("vs_vim", "÷ vim"), ("sorted", "Sorted runs")]
    columns = [c for c in columns if vim or "vim" not in c[0]]
    rows = ["| Command | Lines | " + " | ".join(title for _, title in columns) + " |",
            "|" + " --- |" * (len(columns) + 2)]
    for command in commands:
        for lines in sizes:
            cells = [fmt(figs.get(f"{command}/{lines}/{field}")) for field, _ in columns]
            rows.append(f"| {COMMANDS[command][0]} | {lines:,} | " + " | ".join(cells) + " |")
    return "\n".join(rows)


def steps_table(figs, config):
    """The large edits, the large paste and the long lines: each step's time and longest stretch."""
    lines = config["large"][0]
    steps = [(f"edits/{lines}/{step}", caption, f"{lines:,} lines", f"edits/{lines}/done")
             for step, caption in EDIT_STEPS.items()]
    steps.append((f"paste/{lines}/paste", "Ctrl+V of numbers into the memo (on X: offered by "
                  "another program)", f"{lines:,} lines",
                  f"paste/{lines}/pasted"))
    steps += [(f"line/{n}/{step}", caption, f"{n:,} characters", f"line/{n}/done")
              for n in config["line"] for step, caption in LINE_STEPS.items()]
    rows = ["| Step | Size | ms | Longest stretch ms | Probe on X ms | Longest wait ms | Good runs |",
            "| --- | --- | --- | --- | --- | --- | --- |"]
    for prefix, caption, size, done in steps:
        rows.append(f"| {caption} | {size} | {fmt(figs.get(prefix + '_ms'))} | "
                    f"{fmt(figs.get(prefix + '_longest_gap_ms'))} | "
                    f"{fmt(figs.get(prefix + '_probe_wait_ms'))} | "
                    f"{fmt(figs.get(prefix + '_longest_wait_ms'))} | {fmt(figs.get(done))} |")
    return "\n".join(rows)


def engine_table(engine):
    rows = ["| Benchmark | n | Wall ms (median) | CV % | Comparator calls ÷ log2(n!) |",
            "| --- | --- | --- | --- | --- |"]
    timed_names = [name.rsplit("/", 1) for name in engine if not name.startswith("calls/")]
    for benchmark, n in sorted(timed_names, key=lambda name: (name[0], int(name[1]))):
        row = engine[f"{benchmark}/{n}"]
        calls = engine.get(f"calls/{benchmark}/{n}", {}).get("calls_per_log2_n_factorial")
        rows.append(f"| {benchmark} | {int(n):,} | {fmt(row['real_time'])} | "
                    f"{fmt(row['cv'] * 100 if 'cv' in row else None)} | {fmt(calls)} |")
    return "\n".join(rows)


def write_plot(path, figs, title):
    """One chart: every measured target as a fraction of its limit, 1 being the limit."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from matplotlib.ticker import FuncFormatter
    plt.rcParams["font.family"] = ["DejaVu Sans", "WenQuanYi Micro Hei"]  # for the captions
    shown = [(label.replace("`", ""), figs[name], limit, met(figs[name], comparison, limit), name)
             for name, comparison, limit, label in TARGETS if figs.get(name) is not None]
    fig, ax = plt.subplots(figsize=(11, 0.45 * len(shown) + 1.6))
    ratios = [max(value / limit, 0.01) for _, value, limit, _, _ in shown]
    ax.barh(range(len(shown)), ratios,
            color=["#3a8f4b" if ok else "#c0392b" for _, _, _, ok, _ in shown])
    for row, (ratio, (_, value, limit, _, name)) in enumerate(zip(ratios, shown)):
        ax.annotate(f" {fmt(value, name)} (limit {fmt(limit, name)})", (ratio, row),
                    va="center", fontsize=8)
    ax.set_yticks(range(len(shown)), [label for label, *_ in shown], fontsize=8)
    ax.axvline(1.0, color="black", linewidth=1)
    ax.set_xscale("log")
    ax.xaxis.set_major_formatter(FuncFormatter(lambda x, _: f"{x:g}"))
    ax.set_xlim(min(ratios + [0.5]) / 1.5, max(ratios + [2]) * 4)
    ax.invert_yaxis()
    ax.set_xlabel("measured ÷ limit (left of the line: target met)")
    ax.set_title(title, fontsize=10)
    ax.grid(True, axis="x", alpha=0.3)
    fig.tight_layout()
    fig.savefig(path, dpi=90)
    plt.close(fig)


def version(package):
    out = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], capture_output=True,
                         text=True, check=False).stdout
    return out or "unknown"


def build_flags(build):
    for line in (Path(build) / "CMakeCache.txt").read_text().splitlines():
        if line.startswith("CMAKE_CXX_FLAGS_RELWITHDEBINFO:"):
            return line.split("=", 1)[1]
    return "unknown"


def run_watched_steps(programs, files, config, work):
    """The clicks at the probed sizes, the large paste (offered by another program) and the large
    edits, each once on Xvfb with openbox and watched by window_probe; and, for comparison, the
    time xclip takes to read the large text when xclip itself serves it."""
    driver, probe = programs / "window_driver", programs / "window_probe"
    large = config["large"][0]
    watched = {"clicks": {}, "pastes": {}, "edits": {}, "xclip_read_ms": {}}
    with XSession(work) as session:
        for lines in config["probed"]:
            for command, (_, kind, _, _) in COMMANDS.items():
                result = run_watched(driver, probe, session, "click", command, files[kind, lines])
                watched["clicks"][command, lines] = result
                log(f"{command} {lines} on X: probe {probe_wait(result, 'click')} ms")
        offer = session.offer_clipboard(files["ints", large])
        try:
            watched["pastes"][large] = run_watched(driver, probe, session, "paste",
                                                   files["ints", large], "outside")
        finally:
            offer.terminate()
            offer.wait()
        log(f"paste {large} on X: probe {probe_wait(watched['pastes'][large], 'paste')} ms")
        watched["edits"][large] = run_watched(driver, probe, session, "edits", "strings",
                                              files["strings", large])
        offer = session.offer_clipboard(files["strings", large])
        try:
            watched["xclip_read_ms"][large] = run_peer(
                ["sh", "-c", "xclip -o -selection clipboard | wc -c"], env=session.env)
        finally:
            offer.terminate()
            offer.wait()
        log(f"edits {large} on X: done")
    return watched


def figures_section(facts, figs, config, compare_text):
    revision = subprocess.run(["git", "-C", str(facts["root"]), "describe", "--always", "--dirty"],
                              capture_output=True, text=True, check=False).stdout.strip()
    quick = ("\n> **Quick run** (`--quick`): small sizes and few runs, to check the command; "
             "not figures to quote.\n" if facts["quick"] else "")
    burst = ("not measured (`scripts/bench --burst` measures it)" if "burst/growth_mib" not in figs
             else f"{config['burst'][1]} queued clicks at {config['burst'][0]:,} lines: "
             f"{fmt(figs['burst/before_mib'])} MiB before, {fmt(figs['burst/after_mib'])} MiB "
             "after the last command ended")
    paste_lines = config["paste_lines"]
    o3 = (f"\n### -O3 against -O2 (compare.py: medians' relative change)\n\n"
          f"```\n{compare_text}\n```\n" if compare_text else "")
    cpus = len(os.sched_getaffinity(0))  # those the run may use, as under taskset
    return f"""{BEGIN}
Run by `scripts/bench{' --quick' if facts['quick'] else ''}` on {facts['date']} from commit
{revision}, in {facts['minutes']:.1f} minutes, on {cpus} × {facts['cpu']}, load average
{facts['load_start']} at the start and {facts['load_end']} at the end. Build flags
`{build_flags(facts['build'])}`; Qt {version('libqt6core6')}, Google Benchmark
{version('libbenchmark-dev')}, GNU coreutils {version('coreutils')}, vim {version('vim')};
Qt platform `offscreen`.
{quick}
{targets_table(figs)}

![Each target's figure as a fraction of its limit](benchmarks.png)

### Window commands

{window_table(figs, config['sizes'])}

Paste of {paste_lines:,} lines: {fmt(figs.get(f'paste/{paste_lines}/paste_ms'))} ms
({figs.get(f'paste/{paste_lines}/pasted', '0/0')} runs pasted every line). Memory after a burst:
{burst}. Shown progress panel over none, HeapSortArray on {config['panel_lines']:,} numbers:
{fmt(figs.get(f"panel/{config['panel_lines']}/cost"), "cost")}.

### At {config['large'][0]:,} lines

The two commands beside GNU sort alone; then, one process each, what a user does around a click
in the rich edit, a paste of numbers into the memo, and one long line in the memo.

{window_table(figs, [config['large'][0]], LARGE_COMMANDS, vim=False)}

{steps_table(figs, config)}

### Engine

{engine_table(facts['engine'])}
{o3}{END}"""


def replace_figures(template, section):
    text = template.read_text()
    if BEGIN not in text or END not in text:
        raise SystemExit(f"bench: {template} has lost its figure markers")
    head, rest = text.split(BEGIN, 1)
    return head + section + rest.split(END, 1)[1]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", required=True, type=Path)
    parser.add_argument("--build", required=True, type=Path)
    parser.add_argument("--o3", action="store_true",
                        help="compare the engine suite with the build beside BUILD named BUILD-O3")
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--burst", action="store_true", help="also measure memory after a burst")
    args = parser.parse_args()

    config = QUICK if args.quick else FULL
    out = args.build / "bench-quick" if args.quick else args.root / "docs"
    work = args.build / "bench-work"
    for folder in (out, work, work / "runtime"):
        folder.mkdir(parents=True, exist_ok=True)
    (work / "runtime").chmod(0o700)
    # Every program run inherits these; Qt wants a private runtime directory.
    os.environ.update(QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=str(work / "runtime"))
    started = time.time()
    facts = {"root": args.root, "build": args.build, "quick": args.quick,
             "load_start": " ".join(f"{x:.1f}" for x in os.getloadavg()),
             "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
             "cpu": next((line.split(":", 1)[1].strip() for line in
                          Path("/proc/cpuinfo").read_text().splitlines()
                          if line.startswith("model name")), "unknown")}
    large, large_repetitions = config["large"]
    sizes = sorted(set(config["sizes"]) | set(config["probed"]) |
                   {config["paste_lines"], config["burst"][0], large})
    files = write_inputs(work, sizes)

    log("engine suite")
    suite = f"^(calls/)?(int32|int16|record64|record256|strings)/.*{config['engine_sizes']}"
    facts["engine"] = run_gbench(args.build / "benchmarks/heapsort_benchmark",
                                 work / "engine-O2.json", suite, 3)
    compare_text = ""
    if args.o3:
        run_gbench(Path(f"{args.build}-O3") / "benchmarks/heapsort_benchmark",
                   work / "engine-O3.json", suite, 3)
        compared = subprocess.run(
            [sys.executable, "/usr/share/benchmark/compare.py", "--no-color", "-a", "benchmarks",
             str(work / "engine-O2.json"), str(work / "engine-O3.json")],
            capture_output=True, text=True, check=True).stdout.splitlines()
        # The header and the medians' relative changes (-0.10: -O3 is 10 % faster).
        compare_text = "\n".join(compared[1:3] + [line for line in compared if "_median" in line
                                                  and not line.startswith("calls/")])
    log("progress panel")
    panel = run_gbench(args.build / "benchmarks/window_benchmark", work / "panel.json",
                       f"^BM_ProgressPanel/.*/{config['panel_lines']}/", 5)

    driver = args.build / "benchmarks/window_driver"
    runs = {}
    for lines in config["sizes"]:
        repetitions = REPETITIONS_AT_1M if lines >= 1_000_000 else config["repetitions"]
        runs |= run_window_commands(driver, files, work, lines, repetitions, COMMANDS)
    runs |= run_window_commands(driver, files, work, large, large_repetitions, LARGE_COMMANDS,
                                vim=False)
    log("paste")
    paste_file = files["ints", config["paste_lines"]]
    pastes = {config["paste_lines"]: [run_driver(driver, "paste", paste_file)
                                      for _ in range(REPETITIONS_AT_1M)],
              large: [run_driver(driver, "paste", files["ints", large])]}
    log("edits and long lines")
    edits = {large: [run_driver(driver, "edits", "strings", files["strings", large])]}
    line = {n: [run_driver(driver, "line", n)] for n in config["line"]}
    watched = run_watched_steps(args.build / "benchmarks", files, config, work)
    burst = None
    if args.burst:
        log("burst")
        lines, clicks = config["burst"]
        burst = run_driver(driver, "burst", files["ints", lines], clicks)

    figs = figures(runs, pastes, edits, line, burst, facts["engine"], panel, watched)
    figs |= yardstick_longline.run(args.build / "benchmarks", args.quick, work, TARGETS)
    facts["load_end"] = " ".join(f"{x:.1f}" for x in os.getloadavg())
    facts["minutes"] = (time.time() - started) / 60
    (work / "results.json").write_text(json.dumps(
        {"figures": figs, "runs": {f"{c}/{n}": r for (c, n), r in runs.items()},
         "pastes": pastes, "edits": edits, "line": line, "burst": burst,
         "watched": {"clicks": {f"{c}/{n}": r for (c, n), r in watched["clicks"].items()},
                     **{k: v for k, v in watched.items() if k != "clicks"}}}, indent=1))
    write_plot(out / "benchmarks.png", figs,
               f"Targets, {facts['date']}{' (quick run: small sizes)' if args.quick else ''}")
    (out / "BENCHMARKS.md").write_text(replace_figures(
        args.root / "docs/BENCHMARKS.md", figures_section(facts, figs, config, compare_text)))
    log(f"wrote {out / 'BENCHMARKS.md'} and {out / 'benchmarks.png'} in {facts['minutes']:.1f} min")


if __name__ == "__main__":
    main()
