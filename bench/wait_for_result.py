#!/usr/bin/python3
"""What a user waits for: from the press of "Výpočet" to the result shown.

Starts the real program on an X server, finds its controls by their
accessible names, types the inputs, presses "Výpočet" through XTest and polls
the screen until the result box shows the result of the run; between two
such runs the same arithmetic runs as a bare loop in another process. While
a run goes on it measures how long the program keeps the user waiting for
the credit line's next letter, for a repaint of an uncovered part of the
window, and (with the accessibility bridge on) for a request of a client
over the accessibility bus; separate runs measure how soon "Přerušit" and
Esc end a run.

Run under bench/wait-for-result.sh, which provides the X server and the
session and accessibility buses.
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

import pyatspi
from Xlib import X, display
from Xlib.ext import xtest

DEPOSIT = "10"
RATE = "0.0000001"  # 1E-7 %, far from any error even after 2^31 steps; C locale
MODES = [  # deposit button, crediting button, name
    ("Jednorázově", "Ročně", "once, yearly crediting"),
    ("Jednorázově", "Měsíčně", "once, monthly crediting"),
    ("Ročně", "Ročně", "yearly deposits, yearly crediting"),
    ("Ročně", "Měsíčně", "yearly deposits, monthly crediting"),
    ("Měsíčně", "Ročně", "monthly deposits, yearly crediting"),
    ("Měsíčně", "Měsíčně", "monthly deposits, monthly crediting"),
]
MAX_YEARS = 178956970


def now_ms():
    return time.monotonic() * 1000


class Screen:
    def __init__(self):
        self.d = display.Display()
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.d.sync()

    def grab(self, rect):
        x, y, w, h = rect
        return self.root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data

    def click(self, point):
        xtest.fake_input(self.d, X.MotionNotify, x=point[0], y=point[1])
        xtest.fake_input(self.d, X.ButtonPress, 1)
        xtest.fake_input(self.d, X.ButtonRelease, 1)
        self.d.sync()

    def key(self, keysym_name):
        from Xlib import XK
        code = self.d.keysym_to_keycode(XK.string_to_keysym(keysym_name))
        xtest.fake_input(self.d, X.KeyPress, code)
        xtest.fake_input(self.d, X.KeyRelease, code)
        self.d.sync()

    def mapped_windows(self, events):
        """Drains the root's structure events into `events` as (ms, kind, id)."""
        while self.d.pending_events():
            e = self.d.next_event()
            if e.type in (X.MapNotify, X.UnmapNotify, X.DestroyNotify):
                events.append((now_ms(), e.type, e.window.id))

    def overlay(self, rect):
        x, y, w, h = rect
        win = self.root.create_window(x, y, w, h, 0, self.d.screen().root_depth,
                                      background_pixel=0xFF00FF, override_redirect=True)
        return win


def cpu_ms(pid):
    """Processor time of the process so far, all its threads, those that
    have ended included (the run's thread ends with each run)."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000 / os.sysconf("SC_CLK_TCK")


def find(node, role, name, under=None):
    """The first accessible below `node` with `role` and `name` (inside a
    group named `under`, if given)."""
    stack = [(node, None)]
    while stack:
        acc, group = stack.pop()
        try:
            r, n = acc.getRoleName(), acc.name
        except Exception:
            continue
        if r == role and n == name and (under is None or group == under):
            return acc
        inner = n if r in ("panel", "grouping") else group
        for i in range(acc.childCount - 1, -1, -1):
            stack.append((acc.getChildAtIndex(i), inner))
    return None


def centre(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x + e.width // 2, e.y + e.height // 2)


def rect_of(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def app_named(name, timeout=20):
    end = time.time() + timeout
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        time.sleep(0.1)
    raise RuntimeError("the program did not appear on the accessibility bus")


class Program:
    def __init__(self, path, bridge):
        env = dict(os.environ)
        env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        if bridge:
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["QT_QPA_PLATFORM"] = "xcb"
        path = os.path.abspath(path)
        self.proc = subprocess.Popen([path], cwd=os.path.dirname(path), env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


def discover(program_path):
    """Where the controls are, found by name over the accessibility bus.
    The window opens centred, so a later start puts them at the same place."""
    prog = Program(program_path, True)
    try:
        app = app_named(os.path.basename(program_path))
        time.sleep(1)
        form = find(app, "frame", "Výpočet úrokování")
        # The positions the bus gives can be off by the same amount for all
        # of a window's controls; taken relative to the window, they hold.
        ox, oy = rect_of(form)[:2]
        places = {
            "press": centre(find(form, "push button", "Výpočet")),
            "deposit": centre(find(form, "text", "Vklad")),
            "rate": centre(find(form, "text", "Výše ročního úroku v %")),
            "length": centre(find(form, "text", "Délka spoření")),
            "result": rect_of(find(form, "text", "Vypočítaná cílová částka:")),
            "panel": rect_of(find(form, "text", "Zadání a výpis programu")),
            "form": rect_of(form),
        }
        for label in ("Jednorázově", "Ročně", "Měsíčně"):
            places[("deposit", label)] = centre(find(form, "radio button", label, "Perioda vkladu"))
        for label in ("Ročně", "Měsíčně"):
            places[("crediting", label)] = centre(find(form, "radio button", label, "Perioda připisování úroků"))
        for label in ("Měsících", "Rocích"):
            places[("unit", label)] = centre(find(form, "radio button", label, "Délka spoření v:"))
        return {key: relative(value, ox, oy) for key, value in places.items()}
    finally:
        prog.stop()


def relative(place, ox, oy):
    return (place[0] - ox, place[1] - oy) + tuple(place[2:])


def window_origin(title, timeout=20):
    """The X window of that exact title: its id and where it is on the screen."""
    end = time.time() + timeout
    while time.time() < end:
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                             capture_output=True, text=True).stdout.split()
        if ids:
            shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", ids[0]],
                                   capture_output=True, text=True, check=True).stdout
            geometry = dict(line.split("=", 1) for line in shell.split())
            return int(ids[0]), int(geometry["X"]), int(geometry["Y"])
        time.sleep(0.05)
    raise RuntimeError("no window '%s'" % title)


def placed(places, ox, oy):
    return {key: relative(value, -ox, -oy) for key, value in places.items()}


def paste(screen, point, text):
    subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode(), check=True)
    screen.click(point)
    screen.key("End")
    subprocess.run(["xdotool", "key", "ctrl+a", "ctrl+v"], check=True)


def settle(screen, rect, quiet_ms=300, timeout_ms=5000, other_than=None):
    """Waits until `rect` differs from `other_than`, if given, and has then
    not changed for `quiet_ms`; its last image."""
    last, since, end = screen.grab(rect), now_ms(), now_ms() + timeout_ms
    while last == other_than and now_ms() < end:
        time.sleep(0.02)
        last, since = screen.grab(rect), now_ms()
    while now_ms() < end:
        time.sleep(0.02)
        image = screen.grab(rect)
        if image != last:
            last, since = image, now_ms()
        elif now_ms() - since >= quiet_ms:
            break
    return last


def set_inputs(screen, places, mode, length, unit):
    deposit, crediting, _ = mode
    paste(screen, places["deposit"], DEPOSIT)
    paste(screen, places["rate"], RATE)
    paste(screen, places["length"], str(length))
    screen.click(places[("deposit", deposit)])
    screen.click(places[("crediting", crediting)])
    screen.click(places[("unit", unit)])


def lateness(changes, period):
    """How late each change of the credit line came against its schedule.
    A letter that is a blank changes nothing, so changes are matched to the
    schedule by their phase: the schedule's phase is the one that makes the
    changes least late."""
    if len(changes) < 3:
        return []
    phases = [(t - changes[0]) % period for t in changes]
    best = min(phases, key=lambda base: statistics.median((p - base) % period for p in phases))
    # A letter found up to half a period before the schedule came on time
    # (the timer may fire a few per cent early and the screen is polled).
    late = [max(0.0, d - period if d > period / 2 else d) for d in ((p - best) % period for p in phases)]
    # No two blanks follow each other: a gap beyond two periods means a
    # letter late by more than a period, which the phase alone cannot show.
    for k in range(1, len(changes)):
        gap = changes[k] - changes[k - 1]
        if gap > 2 * period:
            late[k] = max(late[k], gap - 2 * period)
    return late


def timed_run(screen, places, expected, watch_repaints, pid):
    """Presses "Výpočet" and waits for `expected` in the result box. Returns
    the time and the delays of the credit line and of repaints meanwhile."""
    form = places["form"]
    credit = (form[0] + form[2] // 2 - 160, form[1] + form[3] - 52, 330, 22)
    panel = places["panel"]
    patch = (panel[0] + 20, panel[1] + 20, 60, 30)
    patch_image = screen.grab(patch)
    events = []
    screen.mapped_windows(events)
    credit_changes, repaints = [], []
    last_credit = screen.grab(credit)
    overlay, overlay_since, next_overlay = None, None, None
    cpu_start = cpu_ms(pid)
    start = now_ms()
    screen.click(places["press"])
    while True:
        t = now_ms()
        if screen.grab(places["result"]) == expected:
            break
        if t - start > 600000:
            raise RuntimeError("no result after 10 minutes")
        image = screen.grab(credit)
        if image != last_credit:
            credit_changes.append(t)
            last_credit = image
        if watch_repaints:
            if next_overlay is None and t - start > 500:
                next_overlay = t
            if overlay is None and next_overlay is not None and t >= next_overlay:
                overlay = screen.overlay(patch)
                overlay.map()
                screen.d.sync()
                time.sleep(0.005)
                overlay.unmap()
                overlay.destroy()
                screen.d.sync()
                overlay_since = now_ms()
            elif overlay is not None:
                if screen.grab(patch) == patch_image:
                    repaints.append(t - overlay_since)
                    overlay, next_overlay = None, t + 150
        time.sleep(0.0005)
    elapsed = now_ms() - start
    cpu = cpu_ms(pid) - cpu_start
    if overlay is not None:  # the run ended before the repaint was seen
        repaints.append(now_ms() - overlay_since)
    return elapsed, cpu, lateness(credit_changes, 100.0)[1:], repaints


def bare_run(bare_path, mode_index, steps):
    out = subprocess.run([bare_path, "--bare", str(mode_index), str(steps)], check=True,
                         capture_output=True, text=True).stdout
    wall, cpu = out.split()[:2]
    return float(wall), float(cpu)


def stop_run(screen, places, how, progress_place):
    """Starts a run, and once the progress window has been up for a while,
    stops it; the time from the stop until the progress window is gone."""
    events = []
    screen.mapped_windows(events)
    screen.click(places["press"])
    opened, px, py = window_origin("Průběh výpočtu")
    time.sleep(0.7)
    # A window manager would give the new window the focus.
    subprocess.run(["xdotool", "windowfocus", "--sync", str(opened)], check=True)
    events.clear()
    screen.mapped_windows(events)
    t0 = now_ms()
    if how == "Esc":
        screen.key("Escape")
    else:
        screen.click(relative(progress_place, -px, -py))
    while True:
        screen.mapped_windows(events)
        for t, kind, wid in events:
            if wid == opened and kind in (X.UnmapNotify, X.DestroyNotify):
                return t - t0
        if now_ms() - t0 > 10000:
            raise RuntimeError("the run did not stop")
        time.sleep(0.0005)


def summary(values):
    if not values:
        return "-"
    return "%.1f / %.1f (%d)" % (statistics.median(values), max(values), len(values))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("bare")
    ap.add_argument("--steps", default="100000000,300000000")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--bridge", default="off,on")
    ap.add_argument("--modes", default="0,1,2,3,4,5")
    ap.add_argument("--stops", type=int, default=5)
    ap.add_argument("--client", default=os.path.join(os.path.dirname(__file__), "query_during_run.py"))
    args = ap.parse_args()
    steps_list = [int(s) for s in args.steps.split(",")]
    modes = [int(m) for m in args.modes.split(",")]

    print("mode, bridge, steps; wall ms: window, bare, ratio, difference; processor ms (the program's"
          " threads, the bare loop's): window, bare, ratio, difference; delays in ms, median / worst (count)",
          flush=True)
    screen = Screen()
    found = discover(args.program)
    rows = []
    for bridge in args.bridge.split(","):
        prog = Program(args.program, bridge == "on")
        client = None
        try:
            time.sleep(1.5)
            _, ox, oy = window_origin("Výpočet úrokování")
            places = placed(found, ox, oy)
            if bridge == "on":
                client_log = "/tmp/wait_for_result_client.%d" % os.getpid()
                client = subprocess.Popen([sys.executable, args.client, os.path.basename(args.program), client_log])
                time.sleep(2)
            for steps in steps_list:
                for m in modes:
                    mode = MODES[m]
                    yearly = mode[1] == "Ročně"
                    length = min(steps, MAX_YEARS) if yearly else steps
                    mode_steps = length
                    # A short run first, so that the result box shows
                    # something else when the long one starts.
                    set_inputs(screen, places, mode, 1, "Rocích")
                    screen.click(places["press"])
                    before = settle(screen, places["result"])
                    set_inputs(screen, places, mode, length, "Rocích" if yearly else "Měsících")
                    screen.click(places["press"])
                    expected = settle(screen, places["result"], quiet_ms=500, timeout_ms=600000,
                                      other_than=before)
                    if expected == before:
                        raise RuntimeError("the result box did not change")
                    window, bare, credit, repaint, marks = [], [], [], [], []
                    window_cpu, bare_cpu = [], []
                    for run in range(args.runs):
                        set_inputs(screen, places, mode, 1, "Rocích")
                        screen.click(places["press"])
                        settle(screen, places["result"], other_than=expected)
                        set_inputs(screen, places, mode, length, "Rocích" if yearly else "Měsících")
                        time.sleep(0.3)
                        order = [0, 1] if run % 2 == 0 else [1, 0]
                        for which in order:
                            if which == 0:
                                marks.append(now_ms())
                                w, wc, c, r = timed_run(screen, places, expected, True, prog.proc.pid)
                                marks.append(now_ms())
                                window.append(w)
                                window_cpu.append(wc)
                                credit += c
                                repaint += r
                            else:
                                b, bc = bare_run(args.bare, m, mode_steps)
                                bare.append(b)
                                bare_cpu.append(bc)
                    wm, bm = statistics.median(window), statistics.median(bare)
                    wc, bc = statistics.median(window_cpu), statistics.median(bare_cpu)
                    row = (mode[2], bridge, mode_steps, wm, bm, wm / bm, wm - bm, wc, bc, wc / bc, wc - bc,
                           summary(credit), summary(repaint), marks)
                    rows.append(row)
                    print("%-36s %-3s %10d wall %6.0f %6.0f %6.3f %+6.0f  cpu %6.0f %6.0f %6.3f %+6.0f"
                          "  credit late %s  repaint %s" % row[:13], flush=True)
            stops = {"Esc": [], "Přerušit": []}
            if args.stops:
                mode = MODES[1]
                set_inputs(screen, places, mode, 2000000000, "Měsících")
                # The stop button's place, from a run that is then stopped.
                events = []
                screen.mapped_windows(events)
                progress_place = None
                if bridge == "on":
                    screen.click(places["press"])
                    time.sleep(1)
                    app = app_named(os.path.basename(args.program))
                    frame = find(app, "dialog", "Průběh výpočtu") or find(app, "frame", "Průběh výpočtu")
                    fx, fy = rect_of(frame)[:2]
                    found["stop"] = relative(centre(find(frame, "push button", "Přerušit")), fx, fy)
                    _, px, py = window_origin("Průběh výpočtu")
                    screen.click(relative(found["stop"], -px, -py))
                    time.sleep(1)
                progress_place = found.get("stop")
                for _ in range(args.stops):
                    for how in ("Esc", "Přerušit"):
                        if how == "Přerušit" and progress_place is None:
                            continue
                        stops[how].append(stop_run(screen, places, how, progress_place))
                        time.sleep(0.5)
                print("bridge %s: stop by Esc %s ms, by Přerušit %s ms (median / worst (n))"
                      % (bridge, summary(stops["Esc"]), summary(stops["Přerušit"])), flush=True)
        finally:
            if client is not None:
                client.terminate()
                client.wait()
                latencies = []
                with open(client_log) as f:
                    for line in f:
                        t, lat = map(float, line.split())
                        if any(a <= t <= b for r in rows if r[1] == bridge for a, b in zip(r[13][::2], r[13][1::2])):
                            latencies.append(lat)
                os.unlink(client_log)
                print("bridge on: accessibility requests during the runs: %s ms (median / worst (n))"
                      % summary(latencies), flush=True)
            prog.stop()


if __name__ == "__main__":
    main()
