# SPDX-License-Identifier: GPL-3.0-or-later
"""What a person waits for, seen from outside on a real X server (Xvfb with openbox): the clicks
at the probed sizes, a paste of numbers another program (xclip) offers and the steps around a
click at the large size run once more, each step watched by window_probe (every 50 ms a
_NET_WM_PING, which only the GUI thread answers, and a width change whose repaint is awaited
through X DAMAGE); and, for comparison, xclip reading the large text that xclip itself serves.
A step's "longest wait" is the largest of the probe's figure, the run's own longest stretch and
the offscreen median."""

import contextlib
import os
import shutil
import subprocess
import tempfile
import threading
import time
from pathlib import Path

from yardsticks.clicks import COMMANDS, INT, STR
from yardsticks.common import (driver_result, end_processes, larger, log, run_peer,
                                start_xvfb)
from yardsticks.steps import EDIT_STEPS

WAIT = "longest wait, in-process or seen from outside on X"
TARGETS = [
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
]

# "probed" the sizes where every command's click runs once on X.
FULL = {"probed": [1_000_000, 10_000_000]}
QUICK = {"probed": [100_000]}
PROBE_PERIOD_MS = 50


class XSession:
    """Xvfb with openbox, for the runs watched from outside; closed with the with block."""

    def __init__(self, work):
        self.processes = []
        self.work = work

    def __enter__(self):
        display = start_xvfb(self.processes, "1600x1200x24")
        self.env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        self.processes.append(subprocess.Popen(["openbox"], env=self.env,
                                               stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        time.sleep(1)  # openbox takes the screen
        return self

    def __exit__(self, *_):
        end_processes(self.processes)

    def offer_clipboard(self, path):
        """Another program (xclip) offering path's bytes on the clipboard, until terminated."""
        offer = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i", str(path)],
                                 env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1)  # it owns the selection once it has read the file
        return offer


def measure(run):
    """{"clicks": {"command/lines": result}, "pastes": {lines: result}, "edits": {lines: result},
    "xclip_read_ms": {lines: ms}}, each result window_driver's with "probe" added."""
    watched = {"clicks": {}, "pastes": {}, "edits": {}, "xclip_read_ms": {}}
    large = run.large
    with XSession(run.work) as session:
        for lines in run.pick(FULL, QUICK)["probed"]:
            for command, (_, kind, _, _) in COMMANDS.items():
                result = run_watched(run, session, "click", command, run.input(kind, lines))
                watched["clicks"][f"{command}/{lines}"] = result
                log(f"{command} {lines} on X: probe {probe_wait(result, 'click')} ms")
        with offered(session, run.input("ints", large)):
            watched["pastes"][large] = run_watched(run, session, "paste",
                                                   run.input("ints", large), "outside")
        log(f"paste {large} on X: probe {probe_wait(watched['pastes'][large], 'paste')} ms")
        watched["edits"][large] = run_watched(run, session, "edits", "strings",
                                              run.input("strings", large))
        with offered(session, run.input("strings", large)):
            watched["xclip_read_ms"][large] = run_peer(
                ["sh", "-c", "xclip -o -selection clipboard | wc -c"], env=session.env)
        log(f"edits {large} on X: done")
    return watched


@contextlib.contextmanager
def offered(session, path):
    """path's bytes on the session's clipboard, offered by xclip for the with block."""
    offer = session.offer_clipboard(path)
    try:
        yield
    finally:
        offer.terminate()
        offer.wait()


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


def run_watched(run, session, *args):
    """window_driver on the X server, each of its steps watched by window_probe: its JSON result
    with "probe": {step: {"ping_ms", "repaint_ms"}} added."""
    with tempfile.TemporaryDirectory(dir=session.work) as folder:
        env = dict(session.env, HEAPSORT_PROBE_DIR=folder)
        probes = {}
        start = time.perf_counter()
        process = subprocess.Popen([str(run.programs / "window_driver"), *map(str, args)],
                                   env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        watcher = threading.Thread(target=watch_steps, args=(
            run.programs / "window_probe", env, Path(folder), probes, process))
        watcher.start()
        stdout, stderr = process.communicate(timeout=1800)
        watcher.join()
        kept = session.work / "probe-logs"  # each probe's every ping and repaint, to look into
        kept.mkdir(exist_ok=True)
        name = "-".join(Path(str(arg)).stem for arg in args)
        for step_log in Path(folder).glob("*.log"):
            shutil.copyfile(step_log, kept / f"{name}-{step_log.name}")
    result = driver_result(args, process.returncode, stdout, stderr,
                           f" on X after {time.perf_counter() - start:.0f} s")
    result["probe"] = probes
    return result


def probe_wait(result, step):
    """The longest time the window left a person waiting in step, as the probe saw it."""
    seen = result.get("probe", {}).get(step, {})
    waits = [seen.get("ping_ms"), seen.get("repaint_ms")]
    return max((w for w in waits if w is not None), default=None)


def watched_figures(out, figs, prefix, result, steps):
    """From one run watched on X: "prefix/step_probe_wait_ms" and "prefix/step_longest_wait_ms",
    the larger of the probe's figure, the run's own longest stretch and the offscreen one."""
    for step in steps:
        probed = probe_wait(result, step) if result.get("ok") else None
        out[f"{prefix}/{step}_probe_wait_ms"] = probed
        out[f"{prefix}/{step}_longest_wait_ms"] = larger(
            probed, result.get(f"{step}_longest_gap_ms") if result.get("ok") else None,
            figs.get(f"{prefix}/{step}_longest_gap_ms"))


def figures(watched, figs, run):
    """"command/lines/probe_wait_ms" and "…/longest_wait_ms" for the clicks, the same for each
    step of the paste and the edits, the reads by another program and that read over xclip's."""
    out = {}
    for key, result in watched["clicks"].items():
        key += "/"
        out[key + "probe_wait_ms"] = probe_wait(result, "click") if result["ok"] else None
        out[key + "longest_wait_ms"] = larger(
            out[key + "probe_wait_ms"], result.get("longest_gap_ms") if result["ok"] else None,
            figs.get(key + "longest_gap_ms"))
    for lines, result in watched["pastes"].items():
        watched_figures(out, figs, f"paste/{lines}", result, ["paste"])
    for lines, result in watched["edits"].items():
        watched_figures(out, figs, f"edits/{lines}", result, EDIT_STEPS)
        for step in ("read_primary", "read_clipboard"):  # only on X: there is no offscreen run
            out[f"edits/{lines}/{step}_ms"] = result.get(f"{step}_ms") if result["ok"] else None
        reference = watched["xclip_read_ms"].get(lines)
        if reference and out[f"edits/{lines}/read_clipboard_ms"]:
            out[f"edits/{lines}/read_clipboard_vs_xclip"] = (
                out[f"edits/{lines}/read_clipboard_ms"] / reference)
            out[f"edits/{lines}/xclip_read_ms"] = reference
    return out


def sections(results, figs, run):
    """None of its own: its figures are columns of the clicks' and the steps' tables."""
    return []
