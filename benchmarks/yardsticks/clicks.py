# SPDX-License-Identifier: GPL-3.0-or-later
"""The window's three commands: each click a fresh window_driver process, offscreen, taking turns
with GNU sort and vim on the same lines (at the large size with GNU sort alone)."""

import os
import shutil

from yardsticks.common import fmt, log, median, run_driver, run_peer

INT, STR, STRETCH = '"Integer排序"', '"Strings排序"', "longest stretch without event processing"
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
    ("integer/10000000/vs_sort", "≤", 0.5, f"{INT} click, 10M lines ÷ `LC_ALL=C sort -n`"),
    ("strings/10000000/vs_sort", "≤", 1.0, f"{STR} click, 10M lines ÷ `LC_ALL=C sort`"),
    ("integer/10000000/sort_ms", "≤", 1500, f"sort phase alone, {INT} 10M lines, ms"),
    ("strings/10000000/sort_ms", "≤", 2500, f"sort phase alone, {STR} 10M lines, ms"),
    ("integer/10000000/longest_gap_ms", "≤", 200, f"{STRETCH}, {INT} 10M lines, ms"),
    ("strings/10000000/longest_gap_ms", "≤", 200, f"{STRETCH}, {STR} 10M lines, ms"),
    ("integer/10000000/peak_mib", "≤", 600, f"peak memory (VmHWM), {INT} 10M lines, MiB"),
    ("strings/10000000/peak_mib", "≤", 1126, f"peak memory (VmHWM), {STR} 10M lines, MiB"),
]

COMMANDS = {  # command: (button caption, input, GNU sort's arguments, vim's sort command)
    "integer": ("Integer排序", "ints", ["sort", "-n"], "sort n"),
    "short": ("Short排序", "ints", ["sort", "-n"], "sort n"),
    "strings": ("Strings排序", "strings", ["sort"], "sort"),
}
LARGE_COMMANDS = ["integer", "strings"]
LARGE_REPETITIONS = 2
REPETITIONS_AT_1M = 3  # fewer pairs where one click takes seconds
FULL = {"sizes": [10_000, 100_000, 1_000_000], "repetitions": 5}
QUICK = {"sizes": [10_000, 100_000], "repetitions": 2}


def measure(run):
    """{"command/lines": [{"click", "sort_ms", "vim_ms"}]} at each size, then at the large one."""
    sizes = run.pick(FULL, QUICK)
    runs = {}
    for lines in sizes["sizes"]:
        repetitions = REPETITIONS_AT_1M if lines >= 1_000_000 else sizes["repetitions"]
        runs |= run_commands(run, lines, repetitions, COMMANDS)
    return runs | run_commands(run, run.large, LARGE_REPETITIONS, LARGE_COMMANDS, vim=False)


def run_commands(run, lines, repetitions, commands, vim=True):
    """Each command's clicks and its peers', taking turns at going first; without vim, "vim_ms"
    is left out."""
    runs = {}
    for command in commands:
        _, kind, sort_args, vim_sort = COMMANDS[command]
        path, copy = run.input(kind, lines), run.work / f"vim_{kind}_{lines}.txt"
        runs[f"{command}/{lines}"] = []
        for rep in range(repetitions):
            result = {}
            steps = [("click", lambda: run_driver(run, "click", command, path)),
                     ("sort_ms", lambda: run_peer(sort_args + [str(path), "-o", os.devnull],
                                                  env=dict(os.environ, LC_ALL="C"))),
                     ("vim_ms", lambda: run_peer(["vim", "-u", "NONE", "-N", "-es",
                                                  f"+{vim_sort}", "+wq", str(copy)]))]
            steps = steps if vim else steps[:2]  # vim last, so it drops out whole
            turn = rep % len(steps)
            for name, step in steps[turn:] + steps[:turn]:
                if name == "vim_ms":
                    shutil.copyfile(path, copy)
                result[name] = step()
            runs[f"{command}/{lines}"].append(result)
            log(f"{command} {lines}: click {result['click'].get('click_ms', 0):.0f} ms, "
                f"sort {result['sort_ms']:.0f} ms" +
                (f", vim {result['vim_ms']:.0f} ms" if vim else ""))
    return runs


def figures(runs, figs, run):
    """"command/lines/what": the click's phases, its longest stretch and peak memory, its peers'
    times and the click over each."""
    out = {}
    for key, reps in runs.items():
        good = [r for r in reps if r["click"]["ok"]]
        key += "/"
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
    return out


def sections(results, figs, run):
    return [("Window commands", window_table(figs, run.pick(FULL, QUICK)["sizes"])),
            (f"At {run.large:,} lines",
             "The two commands beside GNU sort alone; then, one process each, what a user does "
             "around a click\nin the rich edit, a paste of numbers into the memo, and one long "
             "line in the memo.\n\n" + window_table(figs, [run.large], LARGE_COMMANDS, vim=False))]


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
