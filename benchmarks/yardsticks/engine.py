# SPDX-License-Identifier: GPL-3.0-or-later
"""The engine against the standard library's sorts (heapsort_benchmark, with --o3 also its -O3
build beside the shipped one), and the cost of the shown progress panel (window_benchmark), each
under Google Benchmark's own repetitions."""

import json
import subprocess
import sys
from pathlib import Path

from yardsticks.common import fmt, log

TARGETS = [
    ("panel/1000000/cost", "≤", 0.03, "shown progress panel over none, HeapSortArray 1M numbers"),
    ("engine/int32/1000000/vs_heap", "≤", 2.2, "engine ÷ make_heap+sort_heap, 1M 32-bit ints"),
    ("engine/int32/1000000/own_vs_inlined_heap", "≤", 0.6,
     "engine with its own comparator ÷ make_heap+sort_heap inlined, 1M 32-bit ints"),
    ("engine/int32/4000000/own_vs_inlined_heap", "≤", 0.8,
     "engine with its own comparator ÷ make_heap+sort_heap inlined, 4M 32-bit ints"),
    ("engine/record64/250000/vs_heap", "≤", 0.7, "engine ÷ make_heap+sort_heap, 250k 64-B items"),
    ("engine/record256/100000/vs_heap", "≤", 0.5, "engine ÷ make_heap+sort_heap, 100k 256-B items"),
]
SUITE = "^(calls/)?(int32|int16|record64|record256|strings)/.*"
# "sizes" narrows the suite to its sizes; "panel_lines" the numbers the panel's cost is taken at.
FULL = {"sizes": "", "panel_lines": 1_000_000}
QUICK = {"sizes": "/(10000|100000)(/|$)", "panel_lines": 100_000}


def measure(run):
    """{"engine": {run name: median row}, "panel": {run name: median row}, "o3": compare.py's
    lines, or ""}."""
    log("engine suite")
    sizes = run.pick(FULL, QUICK)
    suite = SUITE + sizes["sizes"]
    engine = run_gbench(run.programs / "heapsort_benchmark", run.work / "engine-O2.json", suite, 3)
    compared = compare_o3(run, suite) if run.o3 else ""
    log("progress panel")
    panel = run_gbench(run.programs / "window_benchmark", run.work / "panel.json",
                       f"^BM_ProgressPanel/.*/{sizes['panel_lines']}/", 5)
    return {"engine": engine, "panel": panel, "o3": compared}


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


def compare_o3(run, suite):
    """The -O3 build's suite against the shipped one's: compare.py's header and the medians'
    relative changes (-0.10: -O3 is 10 % faster)."""
    run_gbench(Path(f"{run.build}-O3") / "benchmarks/heapsort_benchmark",
               run.work / "engine-O3.json", suite, 3)
    compared = subprocess.run(
        [sys.executable, "/usr/share/benchmark/compare.py", "--no-color", "-a", "benchmarks",
         str(run.work / "engine-O2.json"), str(run.work / "engine-O3.json")],
        capture_output=True, text=True, check=True).stdout.splitlines()
    return "\n".join(compared[1:3] + [line for line in compared if "_median" in line
                                      and not line.startswith("calls/")])


def figures(results, figs, run):
    """"panel/lines/cost", and "engine/family/n/vs_heap" and "…/own_vs_inlined_heap"."""
    out = {}
    panel, engine = results["panel"], results["engine"]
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


def sections(results, figs, run):
    lines = run.pick(FULL, QUICK)["panel_lines"]
    blocks = [("Window commands", f"Shown progress panel over none, HeapSortArray on {lines:,} "
               f"numbers:\n{fmt(figs.get(f'panel/{lines}/cost'), 'cost')}."),
              ("Engine", engine_table(results["engine"]))]
    if results["o3"]:
        blocks.append(("-O3 against -O2 (compare.py: medians' relative change)",
                       f"```\n{results['o3']}\n```"))
    return blocks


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
