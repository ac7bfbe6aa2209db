# SPDX-License-Identifier: GPL-3.0-or-later
"""Resident memory after a burst of queued clicks, against before it; measured with --burst only."""

from yardsticks.common import fmt, log, run_driver

TARGETS = [
    ("burst/growth_mib", "≤", 100, "resident memory after a burst of clicks, minus before, MiB"),
]
FULL, QUICK = (200_000, 180), (20_000, 20)  # (lines, clicks)


def measure(run):
    """window_driver's result of one burst, or None without --burst."""
    if not run.burst:
        return None
    log("burst")
    lines, clicks = run.pick(FULL, QUICK)
    return run_driver(run, "burst", run.input("ints", lines), clicks)


def figures(burst, figs, run):
    """"burst/before_mib", "burst/after_mib" and "burst/growth_mib", when the burst ran well."""
    if not burst or not burst["ok"]:
        return {}
    before, after = burst["rss_before_kib"] / 1024, burst["rss_after_kib"] / 1024
    return {"burst/before_mib": before, "burst/after_mib": after,
            "burst/growth_mib": after - before}


def sections(results, figs, run):
    lines, clicks = run.pick(FULL, QUICK)
    burst = ("not measured (`scripts/bench --burst` measures it)" if "burst/growth_mib" not in figs
             else f"{clicks} queued clicks at {lines:,} lines: {fmt(figs['burst/before_mib'])} MiB "
             f"before, {fmt(figs['burst/after_mib'])} MiB after the last command ended")
    return [("Window commands", f"Memory after a burst:\n{burst}.")]
