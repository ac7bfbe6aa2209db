#!/usr/bin/python3
"""Runs the benchmarks and writes docs/BENCHMARKS.md and docs/benchmarks.png from that run.

scripts/bench builds the programs and calls this under Xvfb. It runs the engine suite of each
build, then every window command at each size alternately with GNU sort on the same lines, then
the visible-panel comparison, and writes one Markdown report with every figure it measured.
Nothing in the report comes from anywhere but this run.
"""

import argparse
import datetime
import json
import math
import os
import platform
import random
import resource
import shlex
import statistics
import subprocess
import sys
import time
from pathlib import Path

SEED = 20240607

# What the full run measures; --quick shrinks it to check that the whole chain works.
FULL = {
    "window_sizes": [10_000, 100_000, 1_000_000],
    "engine_repetitions": 3,
    "engine_min_time": 0.1,
    "engine_sizes": "",
    "panel_lines": 1_000_000,
    "panel_pairs": 5,
}
QUICK = {
    "window_sizes": [10_000, 100_000],
    "engine_repetitions": 1,
    "engine_min_time": 0.05,
    "engine_sizes": "/(10000|100000)(/|$)",
    "panel_lines": 100_000,
    "panel_pairs": 2,
}


def repetitions_at(lines):
    """Driver and GNU sort runs per size: fewer where one run takes many seconds."""
    return 3 if lines >= 1_000_000 else 5


COMMANDS = {
    # command: (button caption, input file kind, GNU sort arguments)
    "integer": ("Integer排序", "ints", ["sort", "-n"]),
    "short": ("Short排序", "ints", ["sort", "-n"]),
    "strings": ("Strings排序", "strings", ["sort"]),
}

ENGINE_FAMILIES = {
    "int32": "32-bit integers, ascending",
    "int16": "16-bit integers, descending (as the Short command sorts)",
    "record64": "64-byte records with an int key, ascending",
    "record256": "256-byte records with an int key, ascending",
    "strings": "strings of 8 to 20 printable ASCII characters, by UTF-16 code units",
}
# The engine's targets: at most this many times make_heap+sort_heap's CPU time, at -O2.
ENGINE_TARGETS = [("int32", 1_000_000, 2.2, "1M random 32-bit integers"),
                  ("record64", 250_000, 0.7, "250k 64-byte records"),
                  ("record256", 100_000, 0.5, "100k 256-byte records")]
ARRAY_CONTENDERS = ["HeapSortArray", "make_heap+sort_heap", "std::sort", "qsort"]
STRING_CONTENDERS = ["HeapSortList", "std::sort"]


def log(message):
    print(f"bench: {message}", file=sys.stderr, flush=True)


def median(values):
    return statistics.median(values) if values else None


# ---------------------------------------------------------------- inputs


def write_inputs(work, sizes):
    """Random 32-bit integers and random strings, one a line, from a fixed seed."""
    files = {}
    alphabet = [chr(c) for c in range(0x21, 0x7F)]  # printable ASCII without space, both cases
    for lines in sizes:
        rng = random.Random(SEED + lines)
        ints = work / f"ints_{lines}.txt"
        if not ints.exists():
            ints.write_text("".join(f"{rng.getrandbits(32) - 2**31}\n" for _ in range(lines)))
        strings = work / f"strings_{lines}.txt"
        if not strings.exists():
            strings.write_text(
                "".join("".join(rng.choices(alphabet, k=rng.randint(8, 20))) + "\n"
                        for _ in range(lines)))
        files[("ints", lines)] = ints
        files[("strings", lines)] = strings
    return files


# ---------------------------------------------------------------- engine suite


TIMED = "^(int32|int16|record64|record256|strings)/"
COUNTED = "^calls/"


def run_engine_suite(binary, out_json, config, pattern):
    """Runs once each benchmark whose name matches pattern, at the configured sizes, in random
    order; returns the rows of its JSON output."""
    args = [
        str(binary),
        f"--benchmark_out={out_json}",
        "--benchmark_out_format=json",
        f"--benchmark_min_time={config['engine_min_time']}",
        "--benchmark_enable_random_interleaving=true",
        f"--benchmark_filter={pattern}.*{config['engine_sizes']}",
    ]
    log("running " + " ".join(shlex.quote(a) for a in args))
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
    return json.loads(Path(out_json).read_text())["benchmarks"]


def run_engines(binaries, work, config):
    """{build: {(family, contender, n): figures}}. The builds take turns, one round of the whole
    suite each, so a change in the machine's load falls on both; the call counts, the same in
    every build, come from one untimed pass of the first."""
    rows = {build: [] for build in binaries}
    for round_number in range(config["engine_repetitions"]):
        for build, binary in binaries.items():
            rows[build] += run_engine_suite(binary, work / f"engine{build}-{round_number}.json",
                                            config, TIMED)
    first = next(iter(binaries))
    rows[first] += run_engine_suite(binaries[first], work / f"calls{first}.json", config, COUNTED)
    return {build: engine_figures(build_rows) for build, build_rows in rows.items()}


def engine_figures(rows):
    """{(family, contender, n): {"cpu_ms", "real_ms", "calls", "error", "repetitions"}}: medians
    over the rounds, and the call count of the counting pass."""
    runs = {}
    for row in rows:
        if row.get("run_type") != "iteration":
            continue
        counting = row["run_name"].startswith("calls/")
        family, contender, n = row["run_name"].removeprefix("calls/").split("/")[:3]
        entry = runs.setdefault((family, contender, int(n)),
                                {"cpu": [], "real": [], "calls": None, "error": None})
        if row.get("error_occurred"):
            entry["error"] = row.get("error_message", "error")
        elif counting:
            entry["calls"] = row.get("calls_per_log2_n_factorial")
        else:
            scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[row.get("time_unit", "ns")]
            entry["cpu"].append(row["cpu_time"] * scale)
            entry["real"].append(row["real_time"] * scale)
    return {
        key: {
            "cpu_ms": median(entry["cpu"]),
            "real_ms": median(entry["real"]),
            "calls": entry["calls"],
            "error": entry["error"],
            "repetitions": len(entry["cpu"]),
        }
        for key, entry in runs.items()
    }


# ---------------------------------------------------------------- window commands


def child_environment(work):
    """The environment for the programs run; Qt wants a private runtime directory."""
    env = dict(os.environ)
    if not env.get("XDG_RUNTIME_DIR"):
        runtime = work / "runtime"
        runtime.mkdir(mode=0o700, exist_ok=True)
        env["XDG_RUNTIME_DIR"] = str(runtime)
    return env


def children_cpu_ms():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (usage.ru_utime + usage.ru_stime) * 1e3


def timed_process(args, env, stdout=subprocess.PIPE, timeout=1800):
    """Runs args to its end. Returns wall ms, CPU ms of the process and all its threads, the exit
    status ("timeout" when it had to be killed), and its output and error output."""
    cpu_before = children_cpu_ms()
    start = time.perf_counter()
    process = subprocess.Popen(args, env=env, stdout=stdout, stderr=subprocess.PIPE)
    try:
        output, errors = process.communicate(timeout=timeout)
        status = process.returncode
    except subprocess.TimeoutExpired:
        process.kill()
        output, errors = process.communicate()
        status = "timeout"
    wall = (time.perf_counter() - start) * 1e3
    # communicate() has reaped the child, so its usage is now in RUSAGE_CHILDREN.
    return wall, children_cpu_ms() - cpu_before, status, output or b"", errors or b""


def run_driver(driver, command, path, env):
    wall, cpu, status, output, errors = timed_process(
        [str(driver), "click", command, str(path)], env)
    try:
        result = json.loads(output.decode().strip().splitlines()[-1])
    except (IndexError, ValueError):
        return {"error": f"no result (exit {status}): {errors.decode()[-300:]}", "sorted": False}
    result["process_wall_ms"] = wall
    result["process_cpu_ms"] = cpu
    if status != 0:
        result["error"] = f"exit {status}"
    return result


def run_gnu_sort(arguments, path, env):
    with open(os.devnull, "wb") as sink:
        wall, cpu, status, _, errors = timed_process(arguments + [str(path)],
                                                     dict(env, LC_ALL="C"), stdout=sink)
    if status != 0:
        raise RuntimeError(f"{' '.join(arguments)} {path} failed ({status}): {errors.decode()}")
    return {"wall_ms": wall, "cpu_ms": cpu}


def run_window_commands(driver, files, config, env):
    results = {}
    for lines in config["window_sizes"]:
        for command, (_, kind, sort_arguments) in COMMANDS.items():
            path = files[(kind, lines)]
            runs = []
            for rep in range(repetitions_at(lines)):
                # Alternating which runs first, so neither always meets a warmer machine.
                if rep % 2 == 0:
                    click = run_driver(driver, command, path, env)
                    sort = run_gnu_sort(sort_arguments, path, env)
                else:
                    sort = run_gnu_sort(sort_arguments, path, env)
                    click = run_driver(driver, command, path, env)
                runs.append({"click": click, "gnu_sort": sort})
                log(f"{command} {lines}: click {click.get('click_ms', float('nan')):.0f} ms, "
                    f"GNU sort {sort['wall_ms']:.0f} ms, sorted {click.get('sorted')}")
            results[(command, lines)] = runs
    return results


def run_panel_cost(driver, path, pairs, env):
    _, _, status, output, errors = timed_process(
        [str(driver), "panel-cost", str(path), str(pairs)], env)
    if status != 0:
        return {"error": f"exit {status}: {errors.decode()[-300:]}"}
    return json.loads(output.decode().strip().splitlines()[-1])


# ---------------------------------------------------------------- summaries


def summarize_window(runs):
    """Medians over the runs of one command at one size; ratios are medians of per-pair ratios."""
    clicks = [r["click"] for r in runs]
    good = [c for c in clicks if c.get("sorted") and "error" not in c]

    def med(field, source=good):
        values = [c[field] for c in source if c.get(field) is not None]
        return median(values)

    pairs = [(r["click"], r["gnu_sort"]) for r in runs
             if r["click"].get("sorted") and "error" not in r["click"]]
    summary = {
        "runs": len(runs),
        "sorted_runs": len(good),
        "errors": sorted({c.get("error") for c in clicks if c.get("error")}),
        "click_ms": med("click_ms"),
        "click_cpu_ms": med("click_cpu_ms"),
        "readout_ms": med("readout_ms", [c for c in good if c.get("phases_seen")]),
        "sort_ms": med("sort_ms", [c for c in good if c.get("phases_seen")]),
        "writeback_ms": med("writeback_ms", [c for c in good if c.get("phases_seen")]),
        "repaint_after_ms": med("repaint_after_ms"),
        "longest_gap_ms": med("longest_gap_ms"),
        "longest_gap_max_ms": max((c["longest_gap_ms"] for c in good), default=None),
        "longest_gap_sort_ms": med("longest_gap_sort_ms",
                                   [c for c in good if c.get("phases_seen")]),
        "longest_gap_sort_max_ms": max(
            (c["longest_gap_sort_ms"] for c in good if c.get("phases_seen")), default=None),
        "phases_seen": any(c.get("phases_seen") for c in good),
        "passes": med("passes"),
        "rss_before_mib": (med("rss_before_click_kib") or 0) / 1024,
        "peak_click_mib": (med("peak_click_kib") or 0) / 1024,
        "peak_reset": all(c.get("peak_reset") for c in good),
        "gnu_sort_ms": median([r["gnu_sort"]["wall_ms"] for r in runs]),
        "gnu_sort_cpu_ms": median([r["gnu_sort"]["cpu_ms"] for r in runs]),
        "ratio": median([c["click_ms"] / s["wall_ms"] for c, s in pairs]),
        "cpu_ratio": median([c["click_cpu_ms"] / s["cpu_ms"] for c, s in pairs
                             if s["cpu_ms"] > 0]),
        "platform": next((c.get("platform") for c in good), None),
    }
    return summary


def summarize_panel(panel):
    if "error" in panel:
        return panel
    with_panel, without = panel["panel_ms"], panel["null_panel_ms"]
    costs = [w / n - 1 for w, n in zip(with_panel, without)]
    return {
        "numbers": panel["numbers"],
        "platform": panel["platform"],
        "pairs": len(costs),
        "panel_ms": median(with_panel),
        "null_panel_ms": median(without),
        "cost": median(costs),
    }


# ---------------------------------------------------------------- machine and build facts


def first_line(args):
    try:
        out = subprocess.run(args, capture_output=True, text=True, check=False).stdout
        return out.strip().splitlines()[0] if out.strip() else "unknown"
    except OSError:
        return "unknown"


def package_version(name):
    return first_line(["dpkg-query", "-W", "-f=${Version}\n", name])


def cpu_model():
    for line in Path("/proc/cpuinfo").read_text().splitlines():
        if line.startswith("model name"):
            return line.split(":", 1)[1].strip()
    return platform.processor() or "unknown"


def engine_flags(build):
    """The flags the engine was compiled with, from the build's compile_commands.json."""
    try:
        commands = json.loads((Path(build) / "compile_commands.json").read_text())
    except (OSError, ValueError):
        return "unknown"
    for entry in commands:
        if entry["file"].endswith("engine/Myheapsort.cpp"):
            words = shlex.split(entry["command"])
            kept, skip = [], False
            for word in words[1:]:
                if skip:
                    skip = False
                    continue
                if word in ("-o", "-c", "-isystem"):
                    skip = True
                    continue
                if word.startswith(("-I", "-D", "@")) and word != "-DNDEBUG":
                    continue
                if word.endswith(".cpp"):
                    continue
                kept.append(word)
            return " ".join(kept)
    return "unknown"


def compiler(build):
    cache = Path(build) / "CMakeCache.txt"
    try:
        for line in cache.read_text().splitlines():
            if line.startswith("CMAKE_CXX_COMPILER:"):
                return first_line([line.split("=", 1)[1], "--version"])
    except OSError:
        pass
    return "unknown"


def source_revision(root):
    revision = first_line(["git", "-C", str(root), "rev-parse", "--short", "HEAD"])
    dirty = subprocess.run(["git", "-C", str(root), "status", "--porcelain", "--", "src"],
                           capture_output=True, text=True, check=False).stdout.strip()
    return revision + (" with uncommitted changes in src/" if dirty else "")


def load_average():
    return " ".join(f"{x:.1f}" for x in os.getloadavg())


# ---------------------------------------------------------------- report


def fmt_ms(value):
    if value is None:
        return "–"
    if value >= 100:
        return f"{value:,.0f}"
    if value >= 10:
        return f"{value:.1f}"
    return f"{value:.2f}"


def fmt_ratio(value, digits=2):
    return "–" if value is None else f"{value:.{digits}f}"


def fmt_lines(n):
    return f"{n // 1_000_000}M" if n % 1_000_000 == 0 else f"{n // 1000}k"


def engine_ratio(engine, family, n, contender="HeapSortArray", base="make_heap+sort_heap"):
    a, b = engine.get((family, contender, n)), engine.get((family, base, n))
    if not a or not b or a["cpu_ms"] is None or not b["cpu_ms"]:
        return None
    return a["cpu_ms"] / b["cpu_ms"]


def verdict(value, limit):
    if value is None:
        return "not measured"
    return "met" if value <= limit else "**not met**"


def targets_table(facts):
    engines, window, panel = facts["engine"], facts["window"], facts["panel"]
    o2, o3 = engines.get("-O2", {}), engines.get("-O3", {})
    rows = []

    def window_ratio(command, lines):
        s = window.get((command, lines))
        return s["ratio"] if s else None

    for command, lines, limit in [("integer", 1_000_000, 2.5), ("integer", 100_000, 3.0),
                                  ("strings", 1_000_000, 3.0)]:
        value = window_ratio(command, lines)
        sort_name = "`LC_ALL=C sort`" if command == "strings" else "`sort -n`"
        rows.append((f"\"{COMMANDS[command][0]}\", {fmt_lines(lines)} lines, ÷ GNU {sort_name} "
                     "(wall time, median of pairs)", f"≤ {limit} ×", fmt_ratio(value), "",
                     verdict(value, limit)))
    for command in COMMANDS:
        s = window.get((command, 1_000_000))
        value = s["longest_gap_ms"] if s else None
        rows.append((f"Longest stretch without event processing, \"{COMMANDS[command][0]}\" "
                     "1M-line click (median)", "≤ 1,000 ms", fmt_ms(value), "",
                     verdict(value, 1000)))
    for command in COMMANDS:
        s = window.get((command, 1_000_000))
        value = s["longest_gap_sort_ms"] if s else None
        rows.append((f"… during its sort phase, \"{COMMANDS[command][0]}\"", "≤ 50 ms",
                     fmt_ms(value), "", verdict(value, 50)))
    cost = panel.get("cost") if panel.get("numbers") == 1_000_000 else None
    rows.append(("Visible progress panel over a null panel, HeapSortArray 1M ints (median of "
                 "pairs)", "≤ +10 %", "–" if cost is None else f"{cost * 100:+.0f} %", "",
                 verdict(cost, 0.10)))
    for family, n, limit, label in ENGINE_TARGETS:
        value = engine_ratio(o2, family, n)
        rows.append((f"Engine ÷ make_heap+sort_heap, {label} (CPU time, -O2 as shipped)",
                     f"≤ {limit} ×", fmt_ratio(value), fmt_ratio(engine_ratio(o3, family, n)),
                     verdict(value, limit)))
    lines = ["| Target | Limit | Measured | At -O3 | Result |", "| --- | --- | --- | --- | --- |"]
    lines += [f"| {a} | {b} | {c} | {d or '–'} | {e} |" for a, b, c, d, e in rows]
    return "\n".join(lines)


def engine_tables(engines):
    out = []
    builds = [b for b in ("-O2", "-O3") if b in engines]
    for family, title in ENGINE_FAMILIES.items():
        contenders = STRING_CONTENDERS if family == "strings" else ARRAY_CONTENDERS
        sizes = sorted({n for build in builds for (f, _, n) in engines[build] if f == family})
        if not sizes:
            continue
        engine_name, base = contenders[0], contenders[1]
        out.append(f"### {title}\n")
        header = ["n", "flags"] + [f"{c} ms" for c in contenders]
        header += [f"{engine_name} ÷ {c}" for c in contenders[1:]]
        out.append("| " + " | ".join(header) + " |")
        out.append("|" + " --- |" * len(header))
        for n in sizes:
            for build in builds:
                runs = engines[build]
                cells = [f"{n:,}", build]
                for c in contenders:
                    r = runs.get((family, c, n))
                    cells.append("–" if not r else (r["error"] or fmt_ms(r["cpu_ms"])))
                for c in contenders[1:]:
                    cells.append(fmt_ratio(engine_ratio(runs, family, n, engine_name, c)))
                out.append("| " + " | ".join(cells) + " |")
        out.append("")
        runs = engines[builds[0]]
        out.append("Comparator calls ÷ log2(n!):\n")
        out.append("| n | " + " | ".join(contenders) + " |")
        out.append("|" + " --- |" * (len(contenders) + 1))
        for n in sizes:
            cells = [f"{n:,}"]
            for c in contenders:
                r = runs.get((family, c, n))
                cells.append(fmt_ratio(r["calls"] if r else None, 3))
            out.append("| " + " | ".join(cells) + " |")
        out.append("")
    return "\n".join(out)


def window_tables(window, sizes):
    timing = ["| Command | Lines | Click ms | Read-out ms | Sort ms | Write-back ms | "
              "Repaint after ms | Longest stretch ms (max) | In sort phase ms (max) | "
              "Event passes | Sorted runs |",
              "|" + " --- |" * 11]
    versus = ["| Command | Lines | Click ms | GNU sort | GNU sort ms | Click ÷ GNU sort | "
              "CPU-time ratio | RSS before click MiB | Peak during click MiB |",
              "|" + " --- |" * 9]
    for command, (caption, _, sort_arguments) in COMMANDS.items():
        for lines in sizes:
            s = window.get((command, lines))
            if not s:
                continue
            phases = s["phases_seen"]
            timing.append(
                f"| {caption} | {lines:,} | {fmt_ms(s['click_ms'])} | "
                f"{fmt_ms(s['readout_ms']) if phases else 'not seen'} | "
                f"{fmt_ms(s['sort_ms']) if phases else 'not seen'} | "
                f"{fmt_ms(s['writeback_ms']) if phases else 'not seen'} | "
                f"{fmt_ms(s['repaint_after_ms'])} | "
                f"{fmt_ms(s['longest_gap_ms'])} ({fmt_ms(s['longest_gap_max_ms'])}) | "
                f"{fmt_ms(s['longest_gap_sort_ms'])} ({fmt_ms(s['longest_gap_sort_max_ms'])}) | "
                f"{s['passes'] if s['passes'] is not None else '–'} | "
                f"{s['sorted_runs']}/{s['runs']}"
                f"{' (' + '; '.join(s['errors']) + ')' if s['errors'] else ''} |")
            sort_name = "LC_ALL=C " + " ".join(sort_arguments)
            versus.append(
                f"| {caption} | {lines:,} | {fmt_ms(s['click_ms'])} | `{sort_name}` | "
                f"{fmt_ms(s['gnu_sort_ms'])} | {fmt_ratio(s['ratio'])} | "
                f"{fmt_ratio(s['cpu_ratio'])} | {s['rss_before_mib']:.0f} | "
                f"{s['peak_click_mib']:.0f} |")
    return "\n".join(timing), "\n".join(versus)


def write_report(path, plot_name, facts):
    engines, window, panel = facts["engine"], facts["window"], facts["panel"]
    timing, versus = window_tables(window, facts["config"]["window_sizes"])
    reps = facts["config"]["engine_repetitions"]
    quick_note = ("\n> **Quick mode**: small sizes and single runs, for checking the command; "
                  "not figures to quote.\n" if facts["quick"] else "")
    flags = "\n".join(f"| Engine and benchmark flags, {build} | `{text}` |"
                      for build, text in facts["flags"].items())
    panel_line = ("not measured: " + panel["error"]) if "error" in panel else (
        f"{panel['numbers']:,} random 32-bit integers, HeapSortArray with the window's "
        f"comparator, {panel['pairs']} pairs on the `{panel['platform']}` platform: "
        f"{fmt_ms(panel['panel_ms'])} ms with the shown form's third panel, "
        f"{fmt_ms(panel['null_panel_ms'])} ms with a null panel, median cost "
        f"**{panel['cost'] * 100:+.0f} %** (median of the per-pair ratios).")
    platform_name = next((s["platform"] for s in window.values() if s.get("platform")), "?")
    text = f"""# Benchmarks

Generated by `scripts/bench` on {facts['date']} from commit {facts['revision']}, in
{facts['elapsed_min']:.0f} minutes. Every figure below comes from that one run; rerun the command
instead of editing this file.
{quick_note}
## Machine and build

| | |
| --- | --- |
| Processors | {facts['nproc']} × {facts['cpu']} |
| Load average at start / end | {facts['load_start']} / {facts['load_end']} (the machine is shared, so times are noisy; ratios compare runs made side by side) |
| Compiler | {facts['compiler']} |
{flags}
| Window program | the shipped RelWithDebInfo build, -O2 |
| Qt / Google Benchmark / GNU coreutils | {facts['qt']} / {facts['gbench']} / {facts['coreutils']} |
| Display | `{platform_name}` platform{' under Xvfb' if platform_name == 'xcb' else ''}, window shown |

## Targets

{targets_table(facts)}

![Engine and window figures]({plot_name})

## Engine

CPU time of one sort, in milliseconds: the median of {reps} round(s) of the whole suite, the
builds taking turns round by round and the benchmarks of a round running in random order; in a
round, each benchmark is the mean of as many sorts as fill {facts['config']['engine_min_time']} s
of CPU time, each sort on a fresh copy of the input made outside the timing. Every row names the
build it ran in: -O2 is the RelWithDebInfo build as the project ships it, -O3 a second build
directory with the same flags but `-O3`. Every contender gets its comparison through a function
pointer it cannot inline: the engine's comparators are its API's plain function pointers;
`std::make_heap`+`std::sort_heap` and `std::sort` get a small comparator object holding a
qsort-style `int (*)(const void*, const void*)` that is passed through
`benchmark::DoNotOptimize`, so the compiler must call it indirectly; `qsort` gets the same
function. Comparator calls are counted in a separate, untimed pass on the same input and divided
by log2(n!) (from `lgamma`), the average least number of comparisons of any comparison sort.

{engine_tables(engines)}
## Window commands

Each run is a fresh `window_driver` process: it shows the window, fills the memo (numbers) or the
rich edit (strings) with the lines of a file, clicks the command's button and watches the click
from outside, through an event of its own that stays posted and is re-posted at every pass of the
event loop, which records the time and the third panel's text. Read-out runs from the click to the
first pass showing a build report (`1:…`), the sort phase from there to the pass where the last
apply report (`3:…`) first shows, the write-back from there to the click's end; passes before or
after those belong to read-out and write-back. The longest stretch is the longest time between
consecutive passes, counting the click's start and end; "in sort phase" only counts passes within
the sort phase. "Repaint after" is the first event pass after the click returns. Peak memory is
the process's resident high-water mark (`VmHWM`) during the click, reset to the resident size
just before it{'' if all(s['peak_reset'] for s in window.values()) else ' (where the reset failed, the peak of the whole process)'};
not `ru_maxrss`, which also counts the memory of the parent that started the process.
Every run checks that the editor then holds the same lines (count and an order-independent
checksum) in the command's order; a run that fails that counts as not sorted and is left out.
GNU sort reads the same file, writes to /dev/null and runs with `LC_ALL=C` at its default
parallelism; a click and a GNU sort run alternate, starting with either in turn, {repetitions_at(1_000_000)}
pairs at 1M lines and {repetitions_at(1)} below; times are medians of wall-clock time, and
"Click ÷ GNU sort" is the median of the per-pair ratios (the CPU-time ratio counts all threads of
both). With under 256 lines the engine makes no progress reports, so phases are not seen.

{timing}

{versus}

## Visible progress panel

{panel_line}

## How to rerun

`scripts/bench` (builds `build/` as shipped and `build-O3/`, runs everything under Xvfb, writes
this file and `docs/{plot_name}`); `BUILD_DIR` picks another build directory.
`scripts/bench --quick` runs small sizes only and writes to the build directory instead of docs/.
"""
    Path(path).write_text(text)


# ---------------------------------------------------------------- plot


def write_plot(path, facts):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    # The captions are Chinese; scripts/setup installs this face for the window already.
    plt.rcParams["font.family"] = ["DejaVu Sans", "WenQuanYi Micro Hei"]

    engines, window = facts["engine"], facts["window"]
    o2 = engines.get("-O2", {})
    fig, axes = plt.subplots(2, 2, figsize=(13, 9.5))
    fig.suptitle(f"heapsort-demo benchmarks, {facts['date']}"
                 f"{' (quick mode)' if facts['quick'] else ''}")

    ax = axes[0][0]
    for contender in ARRAY_CONTENDERS:
        points = sorted((n, r["cpu_ms"]) for (f, c, n), r in o2.items()
                        if f == "int32" and c == contender and r["cpu_ms"])
        if points:
            ax.plot([n for n, _ in points],
                    [ms * 1e6 / n / max(1.0, math.log2(n)) for n, ms in points],
                    marker="o", label=contender)
    ax.set_xscale("log")
    ax.set_xlabel("n (32-bit integers)")
    ax.set_ylabel("CPU ns per element per log2 n")
    ax.set_title("Engine vs standard sorts, -O2, comparator via pointer")
    ax.legend()
    ax.grid(True, alpha=0.3)

    ax = axes[0][1]
    families = [f for f in ENGINE_FAMILIES if f != "strings"]
    width = 0.38
    for offset, build in ((-width / 2, "-O2"), (width / 2, "-O3")):
        runs = engines.get(build, {})
        labels, values = [], []
        for family in families:
            for n in sorted({n for (f, _, n) in runs if f == family}):
                labels.append(f"{family}\n{fmt_lines(n)}")
                values.append(engine_ratio(runs, family, n) or 0)
        if values:
            ax.bar([k + offset for k in range(len(values))], values, width, label=build)
            ax.set_xticks(range(len(labels)), labels, fontsize=7)
    ax.axhline(1.0, color="grey", linewidth=0.8)
    limits = {f"{family}\n{fmt_lines(n)}": limit for family, n, limit, _ in ENGINE_TARGETS}
    for k, label in enumerate(labels):
        limit = limits.get(label)
        if limit:
            ax.plot([k - width, k + width], [limit, limit], color="red", linewidth=2)
    ax.plot([], [], color="red", linewidth=2, label="target (-O2)")
    ax.set_ylabel("engine ÷ make_heap+sort_heap (CPU)")
    ax.set_title("Engine relative to std heap sort (lower is better)")
    ax.legend()
    ax.grid(True, axis="y", alpha=0.3)

    ax = axes[1][0]
    largest = max(facts["config"]["window_sizes"])
    names = [COMMANDS[c][0] for c in COMMANDS]
    bottoms = [0.0] * len(COMMANDS)
    for phase, color in (("readout_ms", "#8fb3d9"), ("sort_ms", "#2a6db0"),
                         ("writeback_ms", "#f0a050")):
        values = []
        for command in COMMANDS:
            s = window.get((command, largest), {})
            values.append((s.get(phase) or 0) / 1e3)
        ax.barh(names, values, left=bottoms, color=color, label=phase.split("_")[0])
        bottoms = [b + v for b, v in zip(bottoms, values)]
    sorts = [(window.get((c, largest), {}).get("gnu_sort_ms") or 0) / 1e3 for c in COMMANDS]
    ax.scatter(sorts, names, color="black", marker="|", s=400, zorder=3, label="GNU sort")
    ax.set_xlabel("seconds (median wall time)")
    ax.set_title(f"One click on {largest:,} lines: where the time goes")
    ax.legend(loc="best", fontsize=8)
    ax.grid(True, axis="x", alpha=0.3)

    ax = axes[1][1]
    sizes = facts["config"]["window_sizes"]
    for command in COMMANDS:
        overall = [(n, window[(command, n)]["longest_gap_ms"]) for n in sizes
                   if (command, n) in window and window[(command, n)]["longest_gap_ms"]]
        in_sort = [(n, window[(command, n)]["longest_gap_sort_ms"]) for n in sizes
                   if (command, n) in window and window[(command, n)]["longest_gap_sort_ms"]]
        line, = ax.plot([n for n, _ in overall], [v for _, v in overall], marker="o",
                        label=f"{COMMANDS[command][0]} click")
        ax.plot([n for n, _ in in_sort], [v for _, v in in_sort], marker="x", linestyle="--",
                color=line.get_color(), label=f"{COMMANDS[command][0]} sort phase")
    ax.axhline(1000, color="red", linewidth=0.8, label="1 s limit (click)")
    ax.axhline(50, color="red", linestyle=":", linewidth=0.8, label="50 ms limit (sort phase)")
    ax.set_xscale("log")
    ax.set_yscale("log")
    ax.set_xlabel("lines")
    ax.set_ylabel("ms")
    ax.set_title("Longest stretch without event processing (median)")
    ax.legend(fontsize=7)
    ax.grid(True, alpha=0.3)

    fig.tight_layout()
    fig.savefig(path, dpi=90)
    plt.close(fig)


# ---------------------------------------------------------------- main


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", required=True, type=Path)
    parser.add_argument("--build", required=True, type=Path)
    parser.add_argument("--build-o3", type=Path)
    parser.add_argument("--out", type=Path, help="where BENCHMARKS.md and the plot go")
    parser.add_argument("--quick", action="store_true")
    args = parser.parse_args()

    config = QUICK if args.quick else FULL
    out = args.out or (args.build / "bench-quick" if args.quick else args.root / "docs")
    out.mkdir(parents=True, exist_ok=True)
    work = args.build / "bench-work"
    work.mkdir(parents=True, exist_ok=True)
    for stale in list(work.glob("engine*.json")) + list(work.glob("calls*.json")):
        stale.unlink()
    env = child_environment(work)
    started = time.time()
    facts = {
        "quick": args.quick,
        "config": config,
        "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
        "revision": source_revision(args.root),
        "nproc": os.cpu_count(),
        "cpu": cpu_model(),
        "load_start": load_average(),
        "compiler": compiler(args.build),
        "qt": package_version("libqt6core6"),
        "gbench": package_version("libbenchmark-dev"),
        "coreutils": package_version("coreutils"),
        "flags": {"-O2": engine_flags(args.build)},
    }

    sizes = sorted(set(config["window_sizes"]) | {config["panel_lines"]})
    files = write_inputs(work, sizes)

    suite = "benchmarks/heapsort_benchmark"
    binaries = {"-O2": args.build / suite}
    if args.build_o3:
        facts["flags"]["-O3"] = engine_flags(args.build_o3)
        binaries["-O3"] = args.build_o3 / suite
    facts["engine"] = run_engines(binaries, work, config)

    driver = args.build / "benchmarks/window_driver"
    raw = run_window_commands(driver, files, config, env)
    facts["window"] = {key: summarize_window(runs) for key, runs in raw.items()}
    log("visible panel against a null panel")
    facts["panel"] = summarize_panel(
        run_panel_cost(driver, files[("ints", config["panel_lines"])], config["panel_pairs"],
                       env))

    facts["load_end"] = load_average()
    facts["elapsed_min"] = (time.time() - started) / 60
    (work / "results.json").write_text(json.dumps(
        {"facts": {k: v for k, v in facts.items() if k not in ("engine", "window")},
         "window_runs": {f"{c}/{n}": runs for (c, n), runs in raw.items()}},
        indent=1, default=str))
    write_plot(out / "benchmarks.png", facts)
    write_report(out / "BENCHMARKS.md", "benchmarks.png", facts)
    log(f"wrote {out / 'BENCHMARKS.md'} and {out / 'benchmarks.png'} "
        f"in {facts['elapsed_min']:.1f} min")


if __name__ == "__main__":
    main()
