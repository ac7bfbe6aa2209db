# SPDX-License-Identifier: GPL-3.0-or-later
"""What a person waits for on Wayland, seen from outside: the program as a native client of Weston
(its X11 backend inside an Xvfb; its headless backend has no seat), input as XTEST events Weston
passes on, and every 50 ms a pointer move over the window, whose wait is the time the program's
GUI thread dispatched it (WAYLAND_DEBUG=client) minus Weston's own time stamp of it. At the large
size, with the input method on (Weston's text-input, Qt's default) and off (QT_IM_MODULE=compose):
Ctrl+A, Ctrl+V of numbers and of text lines wl-copy offers, Ctrl+A, Ctrl+C of them, wl-paste
reading the program's clipboard (and the focus coming back after it), and a sort click. With
HEAPSORT_WAYLAND_BEFORE naming another build of the program, that one is measured in the same run
too, as "before". The tools (xt, lat, locate, idle) are in benchmarks/wayland/."""

import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from yardsticks.common import end_processes, log, start_xvfb

KIT = Path(__file__).resolve().parent.parent / "wayland"
WAIT = "longest wait seen from outside on Wayland (Weston)"
TARGETS = [
    ("wayland/10000000/paste_ints_on_ms", "≤", 200,
     f"{WAIT}, paste of 10M numbers, input method on, ms"),
    ("wayland/10000000/paste_ints_off_ms", "≤", 200, f"{WAIT}, the same, input method off, ms"),
    ("wayland/10000000/paste_strings_on_ms", "≤", 200,
     f"{WAIT}, paste of 10M text lines, input method on, ms"),
    ("wayland/10000000/copy_ints_on_ms", "≤", 100, f"{WAIT}, Ctrl+C of 10M numbers, ms"),
    ("wayland/10000000/copy_strings_on_ms", "≤", 100, f"{WAIT}, Ctrl+C of 10M text lines, ms"),
    ("wayland/10000000/read_ints_on_ms", "≤", 100,
     f"{WAIT}, wl-paste reads the 10M-number clipboard, ms"),
    ("wayland/10000000/read_strings_on_ms", "≤", 100,
     f"{WAIT}, wl-paste reads the 10M-text-line clipboard, ms"),
    ("wayland/10000000/click_ints_on_ms", "≤", 200,
     f'{WAIT}, "Integer排序" at 10M lines, input method on, ms'),
]

# How long a step's end may stay quiet before it counts as ended, and the longest a step may run.
QUIET_S, STEP_MAX_S = 1.5, 300
INPUT_METHODS = {"on": None, "off": "compose"}


def kit(tool, *args, env, **kwargs):
    """One of the kit's tools, run to its end: its standard output."""
    return subprocess.run([sys.executable, str(KIT / f"{tool}.py"), *map(str, args)], env=env,
                          capture_output=True, text=True, check=True, **kwargs).stdout.strip()


class WestonSession:
    """Xvfb, Weston on it, and the environment of a Wayland client there; closed with the block."""

    def __init__(self, work):
        self.work, self.processes = work, []

    def __enter__(self):
        self.runtime = tempfile.mkdtemp(dir=self.work)
        display = start_xvfb(self.processes, "1600x1000x24")
        self.x_env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=self.runtime)
        self.x_env.pop("WAYLAND_DISPLAY", None)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY="wayland-bench",
                        QT_QPA_PLATFORM="wayland", DISPLAY=display)
        self.processes.append(subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--socket=wayland-bench", "--use-pixman",
             "--no-config", "--idle-time=0"], env=self.x_env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        socket = Path(self.runtime) / "wayland-bench"
        for _ in range(300):
            if socket.exists():
                break
            time.sleep(0.1)
        time.sleep(1)  # the shell is up
        return self

    def __exit__(self, *_):
        end_processes(self.processes)

    def client_env(self, input_method):
        env = {k: v for k, v in self.env.items() if k not in ("DISPLAY", "QT_IM_MODULE")}
        if input_method:
            env["QT_IM_MODULE"] = input_method
        return env


class Program:
    """The program on the session, its every dispatched event in its stderr; ended with the block.
    Finds its window, and measures steps by the pointer probe."""

    def __init__(self, session, app, input_method, name):
        self.session, self.name = session, name
        self.err = session.work / f"wayland-{name}.err"
        env = dict(session.client_env(input_method), WAYLAND_DEBUG="client")
        with self.err.open("w") as err:
            self.process = subprocess.Popen([str(app)], env=env, stdout=subprocess.DEVNULL,
                                            stderr=err)
        time.sleep(3)  # mapped and shown
        ex, ey, bx, by = kit("locate", self.err, env=session.x_env).split()
        self.editor, self.button = (int(ex), int(ey)), (int(bx), int(by))

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.process.terminate()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def xt(self, *args):
        kit("xt", *args, env=self.session.x_env)

    def focus_editor(self):
        self.xt("resync", *self.editor)
        self.xt("click", *self.editor)
        time.sleep(0.5)

    def measure(self, act, over=None):
        """act() runs while the probe moves the pointer over the editor (or over, where act
        clicks); the longest wait, in ms, from act's start until the program has been quiet for
        QUIET_S, or the whole step when the program dispatched no move meanwhile. Nothing when the
        program has ended meanwhile."""
        over = over or self.editor
        stop = self.session.work / f"{self.name}.stop"
        stop.unlink(missing_ok=True)
        self.xt("resync", *over)
        probe = subprocess.Popen([sys.executable, str(KIT / "xt.py"), "probe", *map(str, over),
                                  str(self.session.work / f"{self.name}.probe"), str(stop)],
                                 env=self.session.x_env)
        time.sleep(0.5)
        start = time.time()
        act()
        if self.process.poll() is None:
            kit("idle", self.process.pid, "all", QUIET_S, STEP_MAX_S, env=self.session.x_env)
        end = time.time()
        stop.touch()
        probe.wait()
        seen = kit("lat", self.err, start, end, env=self.session.x_env)
        log(f"wayland {self.name}: {seen}")
        if self.process.poll() is not None:
            log(f"wayland {self.name}: the program ended with status {self.process.returncode}")
            return None
        words = seen.split()
        if words[:2] == ["longest", "wait"]:
            return float(words[2])
        # Not one move dispatched while the step ran: the window waited at least that long.
        return (end - start) * 1e3


def offered(session, path):
    """wl-copy offering path's bytes as UTF-8 text until terminated, once it has read them."""
    with path.open("rb") as bytes_in:
        offer = subprocess.Popen(["wl-copy", "--foreground", "--type", "text/plain;charset=utf-8"],
                                 stdin=bytes_in, env=session.client_env(None),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(3)
    return offer


def measure_program(run, session, app, input_method, name):
    """{step: longest wait in ms} for one program with the input method on or off."""
    waits = {}
    large = run.large
    with Program(session, app, INPUT_METHODS[input_method], name) as program:
        for kind in ("ints", "strings"):
            offer = offered(session, run.input(kind, large))
            program.focus_editor()
            program.xt("key", "ctrl+a")
            waits[f"paste_{kind}"] = program.measure(lambda: program.xt("key", "ctrl+v"))
            offer.terminate()
            offer.wait()
            program.focus_editor()
            program.xt("key", "ctrl+a")
            waits[f"copy_{kind}"] = program.measure(lambda: program.xt("key", "ctrl+c"))

            def read_and_come_back():
                subprocess.run(["sh", "-c", "wl-paste --no-newline | wc -c"],
                               env=session.client_env(None), capture_output=True, check=True)
                program.xt("click", *program.editor)

            waits[f"read_{kind}"] = program.measure(read_and_come_back)
            if kind == "ints":
                waits["click_ints"] = program.measure(
                    lambda: program.xt("click", *program.button), over=program.button)
    return waits


def measure(run):
    """{"after"|"before": {"on"|"off": {step: ms}}} at the large size."""
    apps = {"after": run.build / "src" / "heapsort-demo"}
    if os.environ.get("HEAPSORT_WAYLAND_BEFORE"):
        apps["before"] = Path(os.environ["HEAPSORT_WAYLAND_BEFORE"])
    results = {}
    with WestonSession(run.work) as session:
        for build, app in apps.items():
            results[build] = {}
            for input_method in INPUT_METHODS:
                results[build][input_method] = measure_program(
                    run, session, app, input_method, f"{build}-{input_method}")
    return results


def figures(results, figs, run):
    """"wayland/lines/step_kind_im_ms", and "…_before_ms" for the build measured before."""
    out = {}
    for build, by_method in results.items():
        suffix = "_ms" if build == "after" else "_before_ms"
        for input_method, waits in by_method.items():
            for step, wait in waits.items():
                out[f"wayland/{run.large}/{step}_{input_method}{suffix}"] = wait
    return out


def sections(results, figs, run):
    """One table: each step's longest wait, the input method on and off, before and after."""
    steps = ["paste_ints", "paste_strings", "copy_ints", "copy_strings", "read_ints",
             "read_strings", "click_ints"]
    builds = [b for b in ("before", "after") if b in results]
    header = "| step | " + " | ".join(f"{b}, IM {m}" for b in builds for m in INPUT_METHODS)
    rows = [header + " |", "|---" * (1 + len(builds) * len(INPUT_METHODS)) + "|"]
    for step in steps:
        cells = []
        for build in builds:
            for method in INPUT_METHODS:
                wait = results[build][method].get(step)
                cells.append("–" if wait is None else f"{wait:,.0f} ms")
        rows.append(f"| {step} | " + " | ".join(cells) + " |")
    return [("On Wayland (Weston, seen from outside)", "\n".join(rows))]
