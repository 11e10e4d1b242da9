#!/usr/bin/python3
"""Press to result in wall-clock time, side by side in one run: for each of
the six modes, rounds that each time the bare loop (bench_long_calculation
--bare), the window with nobody reading it, and the window while a client
reads the result box over the accessibility bus every 20 ms, in an order
that turns with the round. Prints each one's median and the ratios, of the
wall clock and, beside them, of the processor time (the program's, all of
its threads; the bare loop's), which leaves out the time nothing of it ran.

The inputs are set over the accessibility bus, each text set and read back
and each period chosen by its radio button's action and its state checked,
before anything is pressed: a call there is answered once it is done, so an
input cannot land anywhere but in its own box. "Výpočet" is pressed with the
mouse through XTest, and the run ends when the screen shows the result the
first run of the mode left in the result box; the box's text is then read
back to be sure it is that number.

Run under bench/side-by-side.sh, which provides the X server and the buses.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

import pyatspi

# The modes, the inputs, the screen and the bare loop as the press-to-result
# bench has them, so that both time the same thing.
from wait_for_result import (DEPOSIT, MAX_YEARS, MODES, RATE, Screen, bare_run, cpu_ms, find,
                             now_ms)

KINDS = ("bare", "window", "window+reader")


def wait_until(what, condition, timeout_s=20, pause_s=0.02):
    end = time.monotonic() + timeout_s
    while time.monotonic() < end:
        found = condition()
        if found:
            return found
        time.sleep(pause_s)
    raise RuntimeError(f"{what}: not within {timeout_s} s")


def settled(screen, rect, quiet_ms=300):
    """The picture of `rect` once it has not changed for `quiet_ms`."""
    last, since = screen.grab(rect), now_ms()
    while now_ms() - since < quiet_ms:
        time.sleep(0.02)
        image = screen.grab(rect)
        if image != last:
            last, since = image, now_ms()
    return last


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


class Window:
    """The program's window, reached over the accessibility bus."""

    def __init__(self, program):
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        path = os.path.abspath(program)
        self.name = os.path.basename(path)
        self.proc = subprocess.Popen([path], cwd=os.path.dirname(path), env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        app = wait_until("the program on the bus", lambda: application(self.name))
        self.form = wait_until("its window", lambda: find(app, "frame", "Výpočet úrokování"), pause_s=0.2)
        self.press = find(self.form, "push button", "Výpočet")
        self.texts = {key: find(self.form, "text", name) for key, name in (
            ("deposit", "Vklad"), ("rate", "Výše ročního úroku v %"), ("length", "Délka spoření"),
            ("result", "Vypočítaná cílová částka:"))}
        self.radios = {}
        for label in ("Jednorázově", "Ročně", "Měsíčně"):
            self.radios[("deposit", label)] = find(self.form, "radio button", label, "Perioda vkladu")
        for label in ("Ročně", "Měsíčně"):
            self.radios[("crediting", label)] = find(self.form, "radio button", label, "Perioda připisování úroků")
        for label in ("Měsících", "Rocích"):
            self.radios[("unit", label)] = find(self.form, "radio button", label, "Délka spoření v:")

    def place(self, acc):
        e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return (e.x, e.y, e.width, e.height)

    def set_text(self, key, text):
        acc = self.texts[key]
        acc.queryEditableText().setTextContents(text)
        got = acc.queryText().getText(0, -1)
        if got != text:
            raise RuntimeError(f"{acc.name} shows {got!r} after setting {text!r}")

    def choose(self, key):
        acc = self.radios[key]
        checked = lambda: acc.getState().contains(pyatspi.STATE_CHECKED)  # noqa: E731
        if not checked():
            action = acc.queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
            action.doAction(names.index("Toggle"))
            wait_until(f"{acc.name} checked", checked, timeout_s=5)

    def set_inputs(self, mode, length, unit):
        deposit, crediting, _ = mode
        self.set_text("deposit", DEPOSIT)
        self.set_text("rate", RATE)
        self.set_text("length", str(length))
        self.choose(("deposit", deposit))
        self.choose(("crediting", crediting))
        self.choose(("unit", unit))

    def result(self):
        return self.texts["result"].queryText().getText(0, -1)

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


class Reader:
    """A client of the bus reading the result box every `every_ms`, in a
    process of its own, as a screen reader would."""

    def __init__(self, client, name, every_ms):
        self.log = tempfile.NamedTemporaryFile(prefix="side_by_side_reader.", delete=False).name
        self.proc = subprocess.Popen([sys.executable, client, name, self.log, str(every_ms)])
        wait_until("the reader's first read", lambda: os.path.getsize(self.log) > 0, timeout_s=60)

    def reads(self):
        with open(self.log) as f:
            return sum(1 for _ in f)

    def stop(self):
        self.proc.terminate()
        self.proc.wait()
        os.unlink(self.log)


def press_to_result(screen, window, press_at, result_rect, shown, poll_s):
    """Presses "Výpočet" and waits for `shown` in the result box: the
    milliseconds between, of the wall clock and of the program's processor
    time."""
    cpu = cpu_ms(window.proc.pid)
    start = now_ms()
    screen.click(press_at)
    while screen.grab(result_rect) != shown:
        if now_ms() - start > 600000:
            raise RuntimeError("no result within 10 minutes")
        time.sleep(poll_s)
    return now_ms() - start, cpu_ms(window.proc.pid) - cpu


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("bare")
    ap.add_argument("--steps", type=int, default=300000000)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--modes", default="0,1,2,3,4,5")
    ap.add_argument("--reader-ms", type=float, default=20)
    ap.add_argument("--poll-ms", type=float, default=2)
    ap.add_argument("--client", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                     "query_during_run.py"))
    args = ap.parse_args()

    screen = Screen()
    window = Window(args.program)
    failed = False
    try:
        x, y, w, h = window.place(window.press)
        press_at = (x + w // 2, y + h // 2)
        result_rect = window.place(window.texts["result"])
        print(f"{args.steps} steps a run (yearly crediting: as many years, at most {MAX_YEARS}), "
              f"median of {args.runs} rounds; press to result, wall ms", flush=True)
        print("%-36s %9s %9s %9s %8s %8s   processor ms: %s, ratios" % (
            "mode", *KINDS, "win/bare", "rdr/win", ", ".join(KINDS)), flush=True)
        for m in (int(i) for i in args.modes.split(",")):
            mode = MODES[m]
            yearly = mode[1] == "Ročně"
            length = min(args.steps, MAX_YEARS) if yearly else args.steps
            unit = "Rocích" if yearly else "Měsících"
            # A run of one step leaves another number in the box, so that the
            # long run's number shows when it is there; the first long run
            # gives the picture and the text of that number.
            window.set_inputs(mode, 1, "Rocích")
            screen.click(press_at)
            # The box may show the same number before as after: a step is
            # done long before this look.
            time.sleep(1)
            short_text = window.result()
            short = settled(screen, result_rect)
            window.set_inputs(mode, length, unit)
            screen.click(press_at)
            wait_until("the first long run's result", lambda: window.result() not in ("", short_text),
                       timeout_s=600, pause_s=0.05)
            expected_text = window.result()
            expected = settled(screen, result_rect)
            if expected == short:
                raise RuntimeError("the result box looks the same after one step and after all")
            times = {kind: [] for kind in KINDS}
            cpu = {kind: [] for kind in KINDS}
            for run in range(args.runs):
                order = KINDS[run % 3:] + KINDS[:run % 3]
                for kind in order:
                    if kind == "bare":
                        wall, used = bare_run(args.bare, m, length)
                        times[kind].append(wall)
                        cpu[kind].append(used)
                        continue
                    window.set_inputs(mode, 1, "Rocích")
                    screen.click(press_at)
                    wait_until("the short run's result", lambda: window.result() == short_text, timeout_s=60)
                    settled(screen, result_rect)
                    window.set_inputs(mode, length, unit)
                    reader = Reader(args.client, window.name, args.reader_ms) if kind == "window+reader" else None
                    try:
                        before = reader.reads() if reader else 0
                        took, used = press_to_result(screen, window, press_at, result_rect, expected,
                                                     args.poll_ms / 1000)
                        read = reader.reads() - before if reader else 0
                        if reader and took > 1000 and read < took / (args.reader_ms * 10):
                            raise RuntimeError(f"the reader read {read} times in {took:.0f} ms")
                    finally:
                        if reader:
                            reader.stop()
                    got = window.result()
                    if got != expected_text:
                        raise RuntimeError(f"{mode[2]}: the result box shows {got!r}, not {expected_text!r}")
                    times[kind].append(took)
                    cpu[kind].append(used)
            med = {kind: statistics.median(times[kind]) for kind in KINDS}
            mc = {kind: statistics.median(cpu[kind]) for kind in KINDS}
            print("%-36s %9.0f %9.0f %9.0f %8.3f %8.3f   %6.0f %6.0f %6.0f %6.3f %6.3f" % (
                mode[2], med["bare"], med["window"], med["window+reader"], med["window"] / med["bare"],
                med["window+reader"] / med["window"], mc["bare"], mc["window"], mc["window+reader"],
                mc["window"] / max(mc["bare"], 1), mc["window+reader"] / max(mc["window"], 1)), flush=True)
    except RuntimeError as error:
        print(f"FAIL: {error}", file=sys.stderr)
        failed = True
    finally:
        window.stop()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
