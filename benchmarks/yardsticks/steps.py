# SPDX-License-Identifier: GPL-3.0-or-later
"""What a user does besides a click, offscreen, each a fresh window_driver process: a paste of
numbers into the memo, the steps around a "Strings排序" click in the rich edit at the large size
(select all, copy, the click, undo, redo), and one long line in the memo."""

from yardsticks.common import fmt, good_count, log, median, run_driver

STR = '"Strings排序"'
TARGETS = [
    ("paste/1000000/paste_ms", "≤", 500, "paste 1M lines into the memo until it answers, ms"),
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
]

# The steps as window_driver's "edits" and "line" time them: step: caption. Reads by another
# program run only on X (see x11.py).
EDIT_STEPS = {"select_all": "Ctrl+A", "read_primary": "Another program reads PRIMARY",
              "copy": "Ctrl+C", "read_clipboard": "Another program reads the clipboard",
              "click": f"{STR} click", "undo": "Ctrl+Z of the click",
              "redo": "Ctrl+Y of the click"}
LINE_STEPS = {"first_paint": "One line: first paint", "type_at_end": "One line: a key at its end",
              "type_at_start": "One line: a key at its start"}
PASTE_REPETITIONS = 3
# "paste_lines" the lines of the repeated paste; "line" the lengths of the one line.
FULL = {"paste_lines": 1_000_000, "line": [1_000_000, 10_000_000]}
QUICK = {"paste_lines": 100_000, "line": [100_000]}


def measure(run):
    """{"pastes": {lines: [result]}, "edits": {lines: [result]}, "line": {characters: [result]}}."""
    sizes = run.pick(FULL, QUICK)
    log("paste")
    paste_file = run.input("ints", sizes["paste_lines"])
    pastes = {sizes["paste_lines"]: [run_driver(run, "paste", paste_file)
                                     for _ in range(PASTE_REPETITIONS)],
              run.large: [run_driver(run, "paste", run.input("ints", run.large))]}
    log("edits and long lines")
    edits = {run.large: [run_driver(run, "edits", "strings", run.input("strings", run.large))]}
    line = {n: [run_driver(run, "line", n)] for n in sizes["line"]}
    return {"pastes": pastes, "edits": edits, "line": line}


def step_figures(prefix, results, steps):
    """Each step's medians over the good results: "prefix/step_ms", "prefix/step_longest_gap_ms"."""
    good = [r for r in results if r["ok"]]
    return {f"{prefix}/{step}_{what}": median([r.get(f"{step}_{what}") for r in good])
            for step in steps for what in ("ms", "longest_gap_ms")}


def figures(results, figs, run):
    """"paste/lines/what", "edits/lines/what", "line/characters/what", and how many runs went
    well ("pasted", "done")."""
    out = {}
    for lines, pastes in results["pastes"].items():
        out |= step_figures(f"paste/{lines}", pastes, ["paste"])
        out[f"paste/{lines}/pasted"] = good_count(pastes)
    for lines, edits in results["edits"].items():
        out |= step_figures(f"edits/{lines}", edits, EDIT_STEPS)
        out[f"edits/{lines}/done"] = good_count(edits)
    for characters, line in results["line"].items():
        out |= step_figures(f"line/{characters}", line, LINE_STEPS)
        out[f"line/{characters}/done"] = good_count(line)
    return out


def sections(results, figs, run):
    lines = run.pick(FULL, QUICK)["paste_lines"]
    return [("Window commands",
             f"Paste of {lines:,} lines: {fmt(figs.get(f'paste/{lines}/paste_ms'))} ms\n"
             f"({figs.get(f'paste/{lines}/pasted', '0/0')} runs pasted every line)."),
            (f"At {run.large:,} lines", steps_table(figs, run))]


def steps_table(figs, run):
    """The large edits, the large paste and the long lines: each step's time and longest stretch,
    and, where it ran on X too, the wait seen from outside."""
    lines = run.large
    steps = [(f"edits/{lines}/{step}", caption, f"{lines:,} lines", f"edits/{lines}/done")
             for step, caption in EDIT_STEPS.items()]
    steps.append((f"paste/{lines}/paste", "Ctrl+V of numbers into the memo (on X: offered by "
                  "another program)", f"{lines:,} lines", f"paste/{lines}/pasted"))
    steps += [(f"line/{n}/{step}", caption, f"{n:,} characters", f"line/{n}/done")
              for n in run.pick(FULL, QUICK)["line"] for step, caption in LINE_STEPS.items()]
    rows = ["| Step | Size | ms | Longest stretch ms | Probe on X ms | Longest wait ms | Good runs |",
            "| --- | --- | --- | --- | --- | --- | --- |"]
    for prefix, caption, size, done in steps:
        rows.append(f"| {caption} | {size} | {fmt(figs.get(prefix + '_ms'))} | "
                    f"{fmt(figs.get(prefix + '_longest_gap_ms'))} | "
                    f"{fmt(figs.get(prefix + '_probe_wait_ms'))} | "
                    f"{fmt(figs.get(prefix + '_longest_wait_ms'))} | {fmt(figs.get(done))} |")
    return "\n".join(rows)
