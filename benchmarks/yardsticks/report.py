# SPDX-License-Identifier: GPL-3.0-or-later
"""The run's figures written out: the part of docs/BENCHMARKS.md between its two figure markers
(the run's facts, the targets table, then each yardstick's blocks under their headings) and the
plot of every target against its limit."""

import os
import subprocess
from pathlib import Path

from yardsticks.common import fmt

BEGIN, END = "<!-- figures: begin -->", "<!-- figures: end -->"


def met(value, comparison, limit):
    if value is None:
        return None
    return value <= limit if comparison == "≤" else value < limit


def targets_table(targets, figs):
    rows = ["| Target | Limit | Measured | Result |", "| --- | --- | --- | --- |"]
    for name, comparison, limit, label in targets:
        verdict = {None: "not measured", True: "met", False: "**not met**"}[
            met(figs.get(name), comparison, limit)]
        rows.append(f"| {label} | {comparison} {fmt(limit, name)} | {fmt(figs.get(name), name)} | "
                    f"{verdict} |")
    return "\n".join(rows)


def write_plot(path, targets, figs, title):
    """One chart: every measured target as a fraction of its limit, 1 being the limit."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from matplotlib.ticker import FuncFormatter
    plt.rcParams["font.family"] = ["DejaVu Sans", "WenQuanYi Micro Hei"]  # for the captions
    shown = [(label.replace("`", ""), figs[name], limit, met(figs[name], comparison, limit), name)
             for name, comparison, limit, label in targets if figs.get(name) is not None]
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


def merged(blocks):
    """[(heading, [markdown])]: the blocks under each heading in the order given, the headings in
    the order they first come."""
    by_heading = {}
    for heading, text in blocks:
        by_heading.setdefault(heading, []).append(text)
    return list(by_heading.items())


def figures_section(run, facts, targets, figs, blocks):
    """From BEGIN to END: the run's facts, the targets table, the plot, then the blocks."""
    revision = subprocess.run(["git", "-C", str(run.root), "describe", "--always", "--dirty"],
                              capture_output=True, text=True, check=False).stdout.strip()
    quick = ("\n> **Quick run** (`--quick`): small sizes and few runs, to check the command; "
             "not figures to quote.\n" if run.quick else "")
    cpus = len(os.sched_getaffinity(0))  # those the run may use, as under taskset
    text = f"""{BEGIN}
Run by `scripts/bench{' --quick' if run.quick else ''}` on {facts['date']} from commit
{revision}, in {facts['minutes']:.1f} minutes, on {cpus} × {facts['cpu']}, load average
{facts['load_start']} at the start and {facts['load_end']} at the end. Build flags
`{build_flags(run.build)}`; Qt {version('libqt6core6')}, Google Benchmark
{version('libbenchmark-dev')}, GNU coreutils {version('coreutils')}, vim {version('vim')};
Qt platform `offscreen`.
{quick}
{targets_table(targets, figs)}

![Each target's figure as a fraction of its limit](benchmarks.png)
"""
    for heading, texts in merged(blocks):
        text += f"\n### {heading}\n\n" + "\n\n".join(texts) + "\n"
    return text + END


def replace_figures(template, section):
    """template's text with its part from BEGIN to END replaced by section."""
    text = template.read_text()
    if BEGIN not in text or END not in text:
        raise SystemExit(f"bench: {template} has lost its figure markers")
    head, rest = text.split(BEGIN, 1)
    return head + section + rest.split(END, 1)[1]
