# SPDX-License-Identifier: GPL-3.0-or-later
"""One long line in the memo, of a million and of ten million characters, on Xvfb with openbox,
each step watched from outside by window_probe: its paste, a key at its end, at its start and in
its middle, and "Strings排序" of the rich edit holding it among short lines. A step's "longest
wait" is the larger of the probe's figure and the driver's own longest stretch without event
processing."""

from yardsticks.common import fmt, log
from yardsticks.x11 import XSession, run_watched, watched_figures

STEPS = {"paste_line": "Paste of the line", "key_at_end": "A key at its end",
         "key_in_middle": "A key in its middle", "key_at_start": "A key at its start",
         "strings_click": '"Strings排序" of a text holding it'}
FULL, QUICK = [1_000_000, 10_000_000], [100_000]  # characters

WAIT = "longest wait seen from outside on X"
WHERE = {"key_at_end": "at the end", "key_in_middle": "in the middle", "key_at_start": "at the start"}
TARGETS = [
    *[(f"longline/1000000/{step}_longest_wait_ms", "≤", 50,
       f"a key {where} of a 1M-character line: {WAIT}, ms") for step, where in WHERE.items()],
    *[(f"longline/10000000/{step}_longest_wait_ms", "≤", 200,
       f"a key {where} of a 10M-character line: {WAIT}, ms") for step, where in WHERE.items()],
    ("longline/1000000/paste_line_longest_wait_ms", "≤", 100,
     f"paste of a 1M-character line: {WAIT}, ms"),
    ("longline/10000000/paste_line_longest_wait_ms", "≤", 200,
     f"paste of a 10M-character line: {WAIT}, ms"),
    ("longline/1000000/strings_click_longest_wait_ms", "≤", 100,
     f'"Strings排序" of a text holding a 1M-character line: {WAIT}, ms'),
]


def measure(run):
    """{characters: window_driver's "longline" result, with "probe" added}, one run each."""
    results = {}
    with XSession(run.work) as session:
        for characters in run.pick(FULL, QUICK):
            log(f"a line of {characters:,} characters on X")
            results[characters] = run_watched(run, session, "longline", characters)
    return results


def figures(results, figs, run):
    """"longline/N/step_probe_wait_ms", "…/step_longest_wait_ms" and "longline/N/done"."""
    out = {}
    for characters, result in results.items():
        watched_figures(out, figs, f"longline/{characters}", result, STEPS)
        out[f"longline/{characters}/done"] = "1/1" if result["ok"] else "0/1"
    return out


def sections(results, figs, run):
    sizes = run.pick(FULL, QUICK)
    rows = ["| Step, one long line | " + " | ".join(f"{n:,} characters" for n in sizes) + " |",
            "| --- |" + " --- |" * len(sizes)]
    for step, caption in STEPS.items():
        rows.append(f"| {caption} | " + " | ".join(
            fmt(figs.get(f"longline/{n}/{step}_longest_wait_ms")) for n in sizes) + " |")
    return [("One long line", "The longest wait of each step, in ms, seen from outside on X "
             "(the probe) or within (the longest stretch without event processing).\n\n"
             + "\n".join(rows))]
