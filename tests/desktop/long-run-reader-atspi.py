#!/usr/bin/python3
"""A long calculation while an assistive tool keeps reading the result box
over the AT-SPI bus, as a screen reader may while the user waits: the run
gets as much done for each second of the program's processor time as a run
read only now and then, and the program keeps working as much of the time,
both within a wide margin, and the run ends with the same result. A window
that answered the reader in place of the calculation would sit idle between
its questions. A press of "Výpočet" by the client while a run goes on is
answered with a refusal at once, and starts no second run.

  long-run-reader-atspi.py APPLICATION

Exits 0 when that holds, 1 with the reason otherwise."""
import os
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from atspi_tree import walk  # noqa: E402

# A reader that asks this often, against one that asks twice a second.
EAGER_READS_S = 0.015
SPARSE_READS_S = 0.5
# What the eager reader may cost the run at most, in steps per processor
# second: wide, for a machine whose other core is busy.
MARGIN = 2.0
# The runs aim at about this much processor time each.
RUN_CPU_MS = 1500


def application(name):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and app.get_name() == name:
            return app
    return None


def wait_for(what, find, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            found = find()
        except GLib.Error:
            found = None
        if found is not None:
            return found
        time.sleep(0.2)
    raise SystemExit(f"FAIL: {what} did not appear within {seconds} s")


def node(app_name, role, name, parent_name=None):
    def find():
        for n in walk(application(app_name)):
            if n.get_role() == role and n.get_name() == name and (
                    parent_name is None or n.get_parent().get_name() == parent_name):
                return n
        return None
    return wait_for(name, find)


def do_action(target, wanted):
    names = [target.get_action_name(i) for i in range(target.get_n_actions())]
    for index, name in enumerate(names):
        if name.lower() == wanted.lower():
            target.do_action(index)
            return
    raise SystemExit(f"FAIL: {target.get_name()!r} has no action {wanted!r}, only {names}")


def check(condition, message):
    if not condition:
        raise SystemExit(f"FAIL: {message}")


def cpu_ms(pid):
    """The processor time of all of the program's threads."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000 / os.sysconf("SC_CLK_TCK")


class Window:
    def __init__(self, app_name):
        self.app = wait_for("the program", lambda: application(app_name))
        self.pid = self.app.get_process_id()
        self.deposit = node(app_name, Atspi.Role.TEXT, "Vklad")
        self.rate = node(app_name, Atspi.Role.TEXT, "Výše ročního úroku v %")
        self.length = node(app_name, Atspi.Role.TEXT, "Délka spoření")
        self.result = node(app_name, Atspi.Role.TEXT, "Vypočítaná cílová částka:")
        self.press = node(app_name, Atspi.Role.PUSH_BUTTON, "Výpočet")
        # Monthly deposits and crediting, a length in months: a deposit of 1
        # at no interest gives the number of steps.
        for parent in ("Perioda vkladu", "Perioda připisování úroků"):
            button = node(app_name, Atspi.Role.RADIO_BUTTON, "Měsíčně", parent)
            if not button.get_state_set().contains(Atspi.StateType.CHECKED):
                do_action(button, "toggle")
        months = node(app_name, Atspi.Role.RADIO_BUTTON, "Měsících")
        if not months.get_state_set().contains(Atspi.StateType.CHECKED):
            do_action(months, "toggle")
        self.deposit.set_text_contents("1")
        self.rate.set_text_contents("0")

    def run(self, steps, read_every_s):
        """The program's processor milliseconds and the wall-clock ones from
        the press to the result, read every `read_every_s` all along."""
        self.length.set_text_contents(str(steps))
        self.result.get_text(0, -1)
        start = cpu_ms(self.pid)
        wall = time.monotonic()
        do_action(self.press, "press")
        deadline = wall + 600
        while self.result.get_text(0, -1) != str(steps):
            check(time.monotonic() < deadline, f"no result of {steps} steps")
            time.sleep(read_every_s)
        return cpu_ms(self.pid) - start, (time.monotonic() - wall) * 1000


def progress_window(app_name):
    for n in walk(application(app_name)):
        if n.get_role() in (Atspi.Role.DIALOG, Atspi.Role.FRAME) and n.get_name() == "Průběh výpočtu":
            return n
    return None


def press_refused_during_run(window, app_name, steps):
    """Presses "Výpočet" over the bus while a run goes on, by the action a
    client learnt before the run: the call is refused, and once the run's
    result shows no second run follows."""
    names = [window.press.get_action_name(i) for i in range(window.press.get_n_actions())]
    check("Press" in names, f"'Výpočet' offers no press before the run, only {names}")
    press = names.index("Press")
    window.run(1000, SPARSE_READS_S)
    window.length.set_text_contents(str(steps))
    window.press.do_action(press)
    wait_for("the progress window", lambda: progress_window(app_name))
    asked = time.monotonic()
    try:
        accepted = window.press.do_action(press)
    except GLib.Error:
        accepted = False
    answered_s = time.monotonic() - asked
    check(not accepted, "a press during the run was accepted")
    check(answered_s < 2, f"the refused press took {answered_s:.1f} s to answer")
    check(window.press.get_n_actions() == 0, "'Výpočet' offers an action during the run")
    deadline = time.monotonic() + 600
    while window.result.get_text(0, -1) != str(steps):
        check(time.monotonic() < deadline, f"no result of {steps} steps")
        time.sleep(SPARSE_READS_S)
    # A second run would open its window again and keep the program busy.
    start, wall = cpu_ms(window.pid), time.monotonic()
    while time.monotonic() - wall < 2:
        check(progress_window(app_name) is None, "a second run followed the refused press")
        time.sleep(0.1)
    busy = (cpu_ms(window.pid) - start) / ((time.monotonic() - wall) * 1000)
    check(busy < 0.5, f"the program kept {busy:.0%} of a processor busy after the run")
    check(window.result.get_text(0, -1) == str(steps), "the result changed after the run")
    check(window.press.get_n_actions() > press and window.press.get_action_name(press) == "Press",
          "'Výpočet' offers no press after the run")


def main():
    window = Window(sys.argv[1])
    # A short run first, so that the result box shows something else.
    window.run(1000, SPARSE_READS_S)
    steps = 30_000_000
    took, _ = window.run(steps, SPARSE_READS_S)
    steps = min(2_000_000_000, int(steps * RUN_CPU_MS / max(took, 10)))
    rates = {}
    busy = {}
    for read_every_s in (SPARSE_READS_S, EAGER_READS_S, SPARSE_READS_S, EAGER_READS_S):
        window.run(1000, SPARSE_READS_S)
        ms, wall_ms = window.run(steps, read_every_s)
        rates.setdefault(read_every_s, []).append(steps / max(ms, 10) * 1000)
        busy.setdefault(read_every_s, []).append(ms / max(wall_ms, 1))
    # The best of two, each against the other's best: a machine busy with
    # something else slows down one run, never speeds one up.
    sparse, eager = max(rates[SPARSE_READS_S]), max(rates[EAGER_READS_S])
    sparse_busy, eager_busy = max(busy[SPARSE_READS_S]), max(busy[EAGER_READS_S])
    print(f"{steps} steps read every {SPARSE_READS_S * 1000:.0f} ms: {sparse:.3g} steps per processor second,"
          f" {sparse_busy:.2f} processor s per s; every {EAGER_READS_S * 1000:.0f} ms: {eager:.3g},"
          f" {eager_busy:.2f}")
    check(eager * MARGIN >= sparse, "the reader took the run's processor time")
    check(eager_busy * MARGIN >= sparse_busy, "the run stood still while the reader asked")
    press_refused_during_run(window, sys.argv[1], steps)
    return 0


if __name__ == "__main__":
    sys.exit(main())
