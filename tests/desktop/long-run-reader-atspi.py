#!/usr/bin/python3
"""A long calculation while an assistive tool keeps reading the result box
over the AT-SPI bus, as a screen reader may while the user waits: the run
gets as much done for each second of the program's processor time as a run
read only now and then, and the program keeps working as much of the time,
both within a wide margin, and the run ends with the same result. A window
that answered the reader in place of the calculation would sit idle between
its questions. A press, toggle or edit by the client while a run goes on is
answered with a refusal at once and the bell, and starts no second run.

  SPORENI_BELL_LISTENER=other-client long-run-reader-atspi.py APPLICATION

Without SPORENI_BELL_LISTENER (on Wayland) the bell is not counted.

Exits 0 when that holds, 1 with the reason otherwise."""
import os
import subprocess
import sys
import threading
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


class Bell:
    """The display's bell as the user hears it, counted by a listener of its
    own (other-client's bell role). A Wayland compositor has no bell a client
    could hear; there the listener is None and nothing is counted."""

    def __init__(self, listener):
        self.heard = listener is not None
        self.count = 0
        if not self.heard:
            return
        self.process = subprocess.Popen([listener, "bell", "listen"], stdout=subprocess.PIPE, text=True)
        check(self.process.stdout.readline().strip() == "ready", "the bell's listener did not start")
        self.lock = threading.Lock()
        threading.Thread(target=self.listen, daemon=True).start()

    def listen(self):
        for line in self.process.stdout:
            if line.strip() == "bell":
                with self.lock:
                    self.count += 1

    def rung(self):
        if not self.heard:
            return 0
        with self.lock:
            return self.count

    def stop(self):
        if not self.heard:
            return
        self.process.kill()
        self.process.wait()


def reply_of(call):
    """What a client is told: True, False or the D-Bus error's text."""
    try:
        return bool(call())
    except GLib.Error as error:
        return f"error {error.message}"


def action_names(target):
    return [target.get_action_name(i) for i in range(target.get_n_actions())]


def checked(target):
    return target.get_state_set().contains(Atspi.StateType.CHECKED)


def refused_during_run(window, app_name, bell):
    """While a run goes on, every press, toggle and edit a client asks of the
    main window is refused at the call, as a modal window refuses a click:
    the call is answered "no" at once, the bell rings once, and nothing
    changes. The controls offer the same actions as before the run, so that
    a client can tell what it would do. "Přerušit" still stops the run, and
    no second run follows the refused press."""
    paid_once = node(app_name, Atspi.Role.RADIO_BUTTON, "Ročně", "Perioda vkladu")
    whole_program = node(app_name, Atspi.Role.CHECK_BOX, "Celý program")
    controls = {"Výpočet": window.press, "Ročně": paid_once, "Celý program": whole_program}
    offered = {name: action_names(control) for name, control in controls.items()}
    check("Press" in offered["Výpočet"], f"'Výpočet' offers no press before the run, only {offered['Výpočet']}")
    for name in ("Ročně", "Celý program"):
        check("Toggle" in offered[name], f"{name!r} offers no toggle before the run, only {offered[name]}")
    window.run(1000, SPARSE_READS_S)
    states = {name: checked(control) for name, control in controls.items()}
    deposit = window.deposit.get_text(0, -1)
    # Far longer than the calls below take, and stopped by the user at the end.
    window.length.set_text_contents("2000000000")
    do_action(window.press, "press")
    wait_for("the progress window", lambda: progress_window(app_name))

    def act(name, action):
        return lambda: controls[name].do_action(offered[name].index(action))

    edit = Atspi.EditableText
    rows = [
        ("a press of 'Výpočet'", act("Výpočet", "Press")),
        ("a toggle of the radio button 'Ročně'", act("Ročně", "Toggle")),
        ("a toggle of the check box 'Celý program'", act("Celý program", "Toggle")),
        ("'Vklad' set to 77", lambda: edit.set_text_contents(window.deposit, "77")),
        ("7 inserted into 'Vklad'", lambda: edit.insert_text(window.deposit, 0, "7", 1)),
        ("'Vklad' emptied", lambda: edit.delete_text(window.deposit, 0, len(deposit))),
    ]
    # Every row is tried, and what went wrong with each told, before failing.
    wrong = []
    for what, call in rows:
        rung = bell.rung()
        asked = time.monotonic()
        reply = reply_of(call)
        answered_s = time.monotonic() - asked
        deadline = time.monotonic() + (5 if bell.heard else 0)
        while bell.rung() == rung and time.monotonic() < deadline:
            time.sleep(0.05)
        time.sleep(0.5)
        rang = bell.rung() - rung
        heard = f", the bell rang {rang} times" if bell.heard else ""
        print(f"{what} during the run: answered {reply} after {answered_s * 1000:.0f} ms{heard}")
        if reply is not False:
            wrong.append(f"{what} was answered {reply!r}, not refused")
        if answered_s >= 2:
            wrong.append(f"{what} took {answered_s:.1f} s to answer")
        if bell.heard and rang != 1:
            wrong.append(f"{what} rang the bell {rang} times, not once")
        check(progress_window(app_name) is not None, f"{what} ended the run")
        for name, control in controls.items():
            if checked(control) != states[name]:
                wrong.append(f"{what} changed whether {name!r} is checked")
        if window.deposit.get_text(0, -1) != deposit:
            wrong.append(f"{what} changed 'Vklad' to {window.deposit.get_text(0, -1)!r}")
    for name, control in controls.items():
        if action_names(control) != offered[name]:
            wrong.append(f"{name!r} offers {action_names(control)}")
    check(not wrong, "during the run " + "; ".join(wrong))

    stop = node(app_name, Atspi.Role.PUSH_BUTTON, "Přerušit")
    rung = bell.rung()
    check(reply_of(lambda: stop.do_action(action_names(stop).index("Press"))) is True,
          "'Přerušit' refused the press")
    wait_for("the run's end", lambda: None if progress_window(app_name) else True)
    check(bell.rung() == rung, "the bell rang as 'Přerušit' was pressed")
    check(window.result.get_text(0, -1) == "1000", "the stopped run changed the result")
    # A second run would open its window again and keep the program busy.
    start, wall = cpu_ms(window.pid), time.monotonic()
    while time.monotonic() - wall < 2:
        check(progress_window(app_name) is None, "a second run followed the refused press")
        time.sleep(0.1)
    busy = (cpu_ms(window.pid) - start) / ((time.monotonic() - wall) * 1000)
    check(busy < 0.5, f"the program kept {busy:.0%} of a processor busy after the run")
    check(window.result.get_text(0, -1) == "1000", "the result changed after the run")
    for name, control in controls.items():
        check(action_names(control) == offered[name], f"{name!r} offers {action_names(control)} after the run")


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
    bell = Bell(os.environ.get("SPORENI_BELL_LISTENER") or None)
    if not bell.heard:
        print("no bell to hear here: the refusals are checked by their answers and the controls alone")
    try:
        refused_during_run(window, sys.argv[1], bell)
    finally:
        bell.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
